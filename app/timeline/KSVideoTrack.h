#pragma once

#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackObjectList.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"

#include <vector>

class CEkProjTrackAnimatedSticker;
class CEkProjVideoTrack;
class CKSVideoTransition;

// The model of a video track: on top of its clips and transitions, the
// models of the animated stickers the engine track holds, added and removed
// through the engine track. GUI thread only; times in microseconds.
class CKSVideoTrack : public CKSTrack {
public:
    CKSVideoTrack();
    ~CKSVideoTrack() override;

    // The transition on the cut after the clip, built in by name or from an
    // installed package by id; an empty name or id removes it. The new
    // transition's model, which replaces the cut's old one, or null when the
    // engine refuses or removed the transition.
    CKSVideoTransition* setBuiltinTransition(int sourceClipIndex, const QString& name);
    CKSVideoTransition* setPackagedTransition(int sourceClipIndex, const QString& packageId);

    // A sticker of an installed package over [in point, in point + duration);
    // a custom one shows the image at the path. The new sticker's model, or
    // null when the engine refuses (an in point below 0 or at or past the
    // timeline's end, a duration of 0 or less, a package not installed or
    // not usable).
    CKSTrackSticker* addAnimatedSticker(int64_t inPoint, int64_t duration,
                                        const QString& packageId, bool custom,
                                        const QString& customImagePath, bool panoramic);
    // Appends to the vector the models of the stickers the engine track has
    // at the position, in the engine's order; the vector is never cleared.
    void getStickersByTimelinePosition(int64_t position,
                                       std::vector<CKSTrackSticker*>& stickers) const;
    // Removes the sticker from the engine track and its model from the
    // list; the model that now follows it, or null.
    CKSTrackSticker* removeAnimatedSticker(CKSTrackSticker* sticker);
    int stickerCount() const { return m_stickers.size(); }

    // A modular caption with the text over [in point, in point + duration),
    // or a compound caption of an installed package there. The new model, or
    // null when the engine refuses.
    CKSTrackCaption* addModularCaption(const QString& text, int64_t inPoint, int64_t duration);
    // A caption of the caption style package (the engine's default look for
    // the empty id) with the text over [in point, in point + duration).
    CKSTrackCaption* addCaption(const QString& text, int64_t inPoint, int64_t duration,
                                const QString& styleId = QString(), bool panoramic = false);
    CKSTrackCompoundCaption* addCompoundCaption(int64_t inPoint, int64_t duration,
                                                const QString& packageId);
    // Append the models of the captions or compound captions the engine
    // track has at the position, in the engine's order; the vector is never
    // cleared.
    void getCaptionsByTimelinePosition(int64_t position,
                                       std::vector<CKSTrackCaption*>& captions) const;
    void getCompoundCaptionsByTimelinePosition(
        int64_t position, std::vector<CKSTrackCompoundCaption*>& captions) const;
    // The first model one of the three collectors above gives at the
    // position, or null.
    template <class Object>
    Object* firstAt(int64_t position,
                    void (CKSVideoTrack::*collect)(int64_t, std::vector<Object*>&) const) const
    {
        std::vector<Object*> found;
        (this->*collect)(position, found);
        return found.empty() ? nullptr : found.front();
    }
    // The models of the engine track's compound captions in in-point order:
    // the first, and the one after the given one; null past the last, for a
    // null or foreign model, or on a detached track.
    CKSTrackCompoundCaption* getFirstCompoundCaption() const;
    CKSTrackCompoundCaption* getNextCompoundCaption(const CKSTrackCompoundCaption* caption) const;
    // Remove the object from the engine track and its model from the list
    // (also when the engine no longer had it); the model that now follows
    // it in the list, or null.
    CKSTrackCaption* removeCaption(CKSTrackCaption* caption);
    CKSTrackCompoundCaption* removeCompoundCaption(CKSTrackCompoundCaption* caption);
    int captionCount() const { return m_captions.size(); }
    int compoundCaptionCount() const { return m_compoundCaptions.size(); }
    CKSTrackCompoundCaption* compoundCaptionAt(int index) const
    {
        return m_compoundCaptions.at(index);
    }

    // Freezes the frame the clip at the index shows at the timeline position:
    // splits the clip there and inserts after the first part a silent
    // four-second clip of the same file showing that frame, with the clip's
    // look. Where no split is possible the freeze clip goes before the clip.
    // False, with nothing changed, when there is no clip at the index; a
    // failure after the split leaves the track split.
    bool insertFreezeFrameClip(int clipIndex, int64_t position);

private:
    CEkProjVideoTrack* engineVideoTrack() const;
    // A model over the caption the engine just added, in the caption list;
    // null when the engine refused.
    CKSTrackCaption* adoptCaption(bool added, CEkProjTrackCaption* caption, const QString& text,
                                  int64_t inPoint, int64_t duration);

    using StickerList = CKSTrackObjectList<CKSTrackSticker, CEkProjTrackAnimatedSticker,
                                           &CKSTrackSticker::engineSticker>;
    StickerList m_stickers;
    using CaptionList = CKSTrackObjectList<CKSTrackCaption, CEkProjTrackCaption,
                                           &CKSTrackCaption::engineCaption>;
    CaptionList m_captions;
    using CompoundCaptionList =
        CKSTrackObjectList<CKSTrackCompoundCaption, CEkProjTrackCompoundCaption,
                           &CKSTrackCompoundCaption::engineCompoundCaption>;
    CompoundCaptionList m_compoundCaptions;
};
