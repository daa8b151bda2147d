/*
 * Keeps the app's models of a video track in step with the engine's track. Each change goes to the
 * engine first, and a model is made or dropped afterwards, so that the engine decides what exists.
 * Adding passes the engine's answer and the new engine object to keepTransition or to a list's
 * adopt, which hand back the model. Lookups run the other way: the engine answers with its own
 * objects, and the lists translate these into models. Without an engine track, these calls do
 * nothing and answer null or leave the vector as it was.
 */
#include "app/timeline/KSVideoTrack.h"

#include "app/timeline/KSBuiltinFxName.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/project/EkProjTransition.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjTrackAnimatedSticker.h"

CKSVideoTrack::CKSVideoTrack() : CKSTrack(VideoKind) {}

CKSVideoTrack::~CKSVideoTrack()
{
    // The lists are emptied while the CKSTrack part of the object still exists, since the base
    // class's destructor runs only after this body.
    m_compoundCaptions.clear();
    m_captions.clear();
    m_stickers.clear();
}

CEkProjVideoTrack* CKSVideoTrack::engineVideoTrack() const
{
    // The cast is not checked at run time; it relies on this class being built as VideoKind and so
    // being attached to a video track. A null engine track stays null through the cast, which the
    // callers test for.
    return static_cast<CEkProjVideoTrack*>(engineTrack());
}

CKSVideoTransition* CKSVideoTrack::setBuiltinTransition(int sourceClipIndex, const QString& name)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track)
        return nullptr;
    CEkProjVideoTransition* added = nullptr;
    // The engine gets the name as KSBuiltinFxName gives it, while the model below keeps the name
    // the caller used.
    const bool accepted = track->setBuiltinTransition(
        sourceClipIndex, KSBuiltinFxName(name), &added);
    // The engine's answer and the transition are passed on separately, because clearing a cut with
    // an empty name can succeed without giving a new transition.
    return keepTransition<CKSVideoTransition>(accepted, added, sourceClipIndex, name,
                                              int32_t(CKSTransition::VideoMedia),
                                              int32_t(CKSVideoTransition::BuiltinKind));
}

CKSVideoTransition* CKSVideoTrack::setPackagedTransition(int sourceClipIndex,
                                                         const QString& packageId)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track)
        return nullptr;
    CEkProjVideoTransition* added = nullptr;
    const bool accepted =
        track->setPackagedTransition(sourceClipIndex, CEkString::fromQString(packageId), &added);
    // The same path as for a built-in transition; the kind passed last tells the two apart, and
    // the package id takes the place of the name.
    return keepTransition<CKSVideoTransition>(accepted, added, sourceClipIndex, packageId,
                                              int32_t(CKSTransition::VideoMedia),
                                              int32_t(CKSVideoTransition::PackagedKind));
}

CKSTrackSticker* CKSVideoTrack::addAnimatedSticker(int64_t inPoint, int64_t duration,
                                                   const QString& packageId, bool custom,
                                                   const QString& customImagePath, bool panoramic)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track)
        return nullptr;
    CEkProjTrackAnimatedSticker* sticker = nullptr;
    // The engine takes panoramic before custom, the reverse of this method's own order. Both are
    // bool, so swapping them would compile without a warning.
    const bool added = track->addAnimatedSticker(inPoint, duration,
                                                 CEkString::fromQString(packageId), panoramic,
                                                 custom, CEkString::fromQString(customImagePath),
                                                 &sticker);
    // The model records the span and package id; the custom image and the panoramic flag go to the
    // engine alone. The lambda holds the arguments by reference, so it must run before this call
    // returns.
    return m_stickers.adopt(added, sticker, [&](CEkProjTrackAnimatedSticker* engineSticker) {
        auto* model = new CKSTrackSticker(inPoint, duration, packageId);
        model->setEngineSticker(engineSticker);
        return model;
    });
}

void CKSVideoTrack::getStickersByTimelinePosition(int64_t position,
                                                  std::vector<CKSTrackSticker*>& stickers) const
{
    const CEkProjVideoTrack* track = engineVideoTrack();
    // With no models in the list no engine sticker could be matched, so the engine isn't asked.
    if (!track || m_stickers.isEmpty())
        return;
    std::vector<CEkProjTrackAnimatedSticker*> engineStickers;
    track->getAnimatedStickersByTimelinePosition(position, &engineStickers);
    m_stickers.collect(engineStickers, stickers);
}

CKSTrackSticker* CKSVideoTrack::removeAnimatedSticker(CKSTrackSticker* sticker)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track || !sticker)
        return nullptr;
    // The engine comes first because its sticker is reached through the model, which must not be
    // used once the list has removed it. The engine's answer isn't looked at, so the model goes in
    // any case. A null result can mean a missing track, a null argument or simply that no model
    // follows.
    track->removeAnimatedSticker(sticker->engineSticker());
    return m_stickers.remove(sticker);
}

CKSTrackCaption* CKSVideoTrack::addModularCaption(const QString& text, int64_t inPoint,
                                                  int64_t duration)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track)
        return nullptr;
    CEkProjTrackCaption* caption = nullptr;
    const bool added =
        track->addModularCaption(CEkString::fromQString(text), inPoint, duration, &caption);
    return adoptCaption(added, caption, text, inPoint, duration);
}

// Shared by addCaption and addModularCaption, so both sorts of caption lie in one list, and
// captionCount, getCaptionsByTimelinePosition and removeCaption cover them alike.
CKSTrackCaption* CKSVideoTrack::adoptCaption(bool added, CEkProjTrackCaption* caption,
                                             const QString& text, int64_t inPoint, int64_t duration)
{
    return m_captions.adopt(added, caption, [&](CEkProjTrackCaption* engineCaption) {
        auto* model = new CKSTrackCaption(text, inPoint, duration);
        model->setEngineCaption(engineCaption);
        return model;
    });
}

CKSTrackCaption* CKSVideoTrack::addCaption(const QString& text, int64_t inPoint, int64_t duration,
                                           const QString& styleId, bool panoramic)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track)
        return nullptr;
    CEkProjTrackCaption* caption = nullptr;
    // Here too the engine's order differs from this method's: panoramic comes before the style id.
    // The style id isn't kept in the model.
    const bool added = track->addCaption(CEkString::fromQString(text), inPoint, duration, panoramic,
                                         CEkString::fromQString(styleId), &caption);
    return adoptCaption(added, caption, text, inPoint, duration);
}

CKSTrackCompoundCaption* CKSVideoTrack::addCompoundCaption(int64_t inPoint, int64_t duration,
                                                           const QString& packageId)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track)
        return nullptr;
    CEkProjTrackCompoundCaption* caption = nullptr;
    const bool added = track->addCompoundCaption(inPoint, duration,
                                                 CEkString::fromQString(packageId), &caption);
    // Compound captions have a list of their own, as their engine type differs; they don't count
    // in captionCount and are not found by getCaptionsByTimelinePosition.
    return m_compoundCaptions.adopt(added, caption, [&](CEkProjTrackCompoundCaption* engine) {
        auto* model = new CKSTrackCompoundCaption(inPoint, duration, packageId);
        model->setEngineCaption(engine);
        return model;
    });
}

void CKSVideoTrack::getCaptionsByTimelinePosition(int64_t position,
                                                  std::vector<CKSTrackCaption*>& captions) const
{
    const CEkProjVideoTrack* track = engineVideoTrack();
    if (!track || m_captions.isEmpty())
        return;
    std::vector<CEkProjTrackCaption*> engineCaptions;
    track->getCaptionsByTimelinePosition(position, &engineCaptions);
    m_captions.collect(engineCaptions, captions);
}

void CKSVideoTrack::getCompoundCaptionsByTimelinePosition(
    int64_t position, std::vector<CKSTrackCompoundCaption*>& captions) const
{
    const CEkProjVideoTrack* track = engineVideoTrack();
    if (!track || m_compoundCaptions.isEmpty())
        return;
    std::vector<CEkProjTrackCompoundCaption*> engineCaptions;
    track->getCompoundCaptionsByTimelinePosition(position, &engineCaptions);
    m_compoundCaptions.collect(engineCaptions, captions);
}

CKSTrackCompoundCaption* CKSVideoTrack::getFirstCompoundCaption() const
{
    const CEkProjVideoTrack* track = engineVideoTrack();
    // The engine chooses the caption and the list only finds its model, so the walk follows the
    // engine's order and not that of the list.
    return track ? m_compoundCaptions.find(track->getFirstCompoundCaption()) : nullptr;
}

CKSTrackCompoundCaption*
CKSVideoTrack::getNextCompoundCaption(const CKSTrackCompoundCaption* caption) const
{
    const CEkProjVideoTrack* track = engineVideoTrack();
    // A model no longer tied to an engine caption has no place in the engine's order, so the walk
    // ends there.
    if (!track || !caption || !caption->engineCompoundCaption())
        return nullptr;
    return m_compoundCaptions.find(track->getNextCompoundCaption(caption->engineCompoundCaption()));
}

CKSTrackCaption* CKSVideoTrack::removeCaption(CKSTrackCaption* caption)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track || !caption)
        return nullptr;
    track->removeCaption(caption->engineCaption());
    return m_captions.remove(caption);
}

CKSTrackCompoundCaption* CKSVideoTrack::removeCompoundCaption(CKSTrackCompoundCaption* caption)
{
    CEkProjVideoTrack* track = engineVideoTrack();
    if (!track || !caption)
        return nullptr;
    track->removeCompoundCaption(caption->engineCompoundCaption());
    // The model handed back is the next in the list, whereas getNextCompoundCaption goes by the
    // engine's order. To remove captions during such a walk, fetch the next one before removing
    // the current one.
    return m_compoundCaptions.remove(caption);
}
