#pragma once

#include "engine/project/EkAudioTransitionCallbackForVideoTrack.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkStickerAudio.h"
#include "engine/project/EkTimelineSettings.h"

#include <memory>
#include <shared_mutex>
#include <vector>

class CEkProjTheme;
class CEkProjTrackAnimatedSticker;
class CEkProjTrackCaption;
class CEkProjTrackCompoundCaption;
class CEkProjVideoTransition;
class IEkEngineTimelineBuilder;

// A track of video and image clips; it refuses audio-only files.
class CEkProjVideoTrack : public CEkProjTrack {
public:
    CEkProjVideoTrack(CEkProjTimeline* timeline, int32_t index, IEkProjectContext* context)
        : CEkProjTrack(timeline, VideoTrack, EkProjVideoTrackType, index, context)
    {
    }
    void detach(IEkProjectContext* context) override;

    // The video transition on the cut after the clip at the index, by
    // built-in effect name or installed package id; an empty name or id
    // removes it. The next clip must start where this one ends ("This is not
    // a valid cut point!"). False, keeping the old transition, when there is
    // no clip after the index or the effect cannot be made. The out pointer
    // receives the transition with a reference.
    bool setBuiltinTransition(int sourceClipIndex, const CEkString& name,
                              CEkProjVideoTransition** transition = nullptr);
    bool setPackagedTransition(int sourceClipIndex, const CEkString& packageId,
                               CEkProjVideoTransition** transition = nullptr);

    // A caption over [in, in + duration) with the caption style package (an
    // empty id gives the engine's default description); the in point must
    // lie inside the timeline. The out pointer receives the caption with a
    // reference.
    bool addCaption(const CEkString& text, int64_t inPoint, int64_t duration, bool panoramic,
                    const CEkString& styleId, CEkProjTrackCaption** caption = nullptr);
    // A modular caption, assembled from no packages yet.
    bool addModularCaption(const CEkString& text, int64_t inPoint, int64_t duration,
                           CEkProjTrackCaption** caption = nullptr);
    // Answers the next caption in list order, or null.
    CEkProjTrackCaption* removeCaption(CEkProjTrackCaption* caption);
    // List order: in point, then insertion order; null when detached or when
    // the caption is not in this track's list.
    CEkProjTrackCaption* getFirstCaption() const;
    CEkProjTrackCaption* getNextCaption(const CEkProjTrackCaption* caption) const;
    // Appends the captions whose range contains the position, in list order.
    void getCaptionsByTimelinePosition(int64_t position,
                                       std::vector<CEkProjTrackCaption*>* captions) const;

    // Compound captions and animated stickers, from installed packages, over
    // [in, in + duration); the in point must lie inside the timeline. The out
    // pointers receive the object with a reference. Removals answer the next
    // object in list order; lookups work as for captions.
    bool addCompoundCaption(int64_t inPoint, int64_t duration, const CEkString& packageId,
                            CEkProjTrackCompoundCaption** caption = nullptr);
    CEkProjTrackCompoundCaption* removeCompoundCaption(CEkProjTrackCompoundCaption* caption);
    CEkProjTrackCompoundCaption* getFirstCompoundCaption() const;
    CEkProjTrackCompoundCaption*
    getNextCompoundCaption(const CEkProjTrackCompoundCaption* caption) const;
    void getCompoundCaptionsByTimelinePosition(
        int64_t position, std::vector<CEkProjTrackCompoundCaption*>* captions) const;
    // A custom sticker shows the image (or CAF sequence) at the path in the
    // package's frame, its height following the image's aspect.
    bool addAnimatedSticker(int64_t inPoint, int64_t duration, const CEkString& packageId,
                            bool panoramic, bool custom, const CEkString& customImagePath,
                            CEkProjTrackAnimatedSticker** sticker = nullptr);
    CEkProjTrackAnimatedSticker* removeAnimatedSticker(CEkProjTrackAnimatedSticker* sticker);
    CEkProjTrackAnimatedSticker* getFirstAnimatedSticker() const;
    CEkProjTrackAnimatedSticker*
    getNextAnimatedSticker(const CEkProjTrackAnimatedSticker* sticker) const;
    void getAnimatedStickersByTimelinePosition(
        int64_t position, std::vector<CEkProjTrackAnimatedSticker*>* stickers) const;

    // Describes the clips, their sound, the transitions and the automatic
    // audio cross-fades to the engine tracks. With the flag, cross-fades go
    // only where a video transition is; the ids name compiled timelines that
    // clips play.
    void addToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline, uint32_t videoTrack,
                             bool crossFadesOnlyAtVideoTransitions,
                             const std::vector<uint32_t>& audioTracks,
                             const EkEngineTimelineIds& ids);

    // Whether the track counts for the main-content duration and receives themes.
    bool isContentTrack() const { return m_content; }

    // Themes (the timeline applies and removes them). The title clip, the
    // title caption through the timeline, the gap that stands for the title
    // on other tracks, the trailer on the last track, the clips' theme
    // effects and the theme's transitions at the cuts.
    void applyThemeToTrack(const CEkProjTheme& theme, bool firstTrack, bool lastTrack,
                           bool refreshCaptions);
    void removeThemeFromTrack();
    // A user's transition stays; else the transition the theme gives cut j
    // of n, none for "None", and the old one where the theme has none.
    void setThemeTransition(int cut, int cuts, const CEkProjTheme& theme);
    // Over the cuts from the first to the last (-1: to the end).
    void applyThemeTransitions(const CEkProjTheme& theme, int fromCut, int toCut);
    // The theme's transitions in the range become default ones.
    void resetThemeTransitions(int fromCut, int toCut);
    bool hasThemeTitle() const;
    bool hasThemeTrailer() const;
    int64_t getThemeTitleGap() const { return m_themeTitleGap; }
    // The in point of the first clip and the out point of the last that are
    // not the theme's; false without such clips.
    bool getOrdinaryClipSpan(int64_t* start, int64_t* end) const;
    // After the timeline's video size changed: the image clips' motion
    // regions and the aspect-ratio variants of the clips' ordinary video
    // effects, of the transitions and of the track video effects.
    void refitToAspectRatio(uint32_t aspectFlag);
    // After clip edits on a themed timeline the cuts and clips around the
    // change are dressed again.
    void onClipsChanged(int firstChangedClip) override;
    void onClipMoved(int from, int to) override;

    // Whether new clips render their source without raw filters; the engine
    // reads it as "videotrack-original-render".
    bool getOriginalRender() const;
    // The factor by which preview frames are smaller than full frames.
    SEkRational getProxyScale() const;
    // The proxy scale as the engine's properties carry it: numerator in the
    // high 32 bits, denominator in the low 32 bits.
    uint64_t getPackedProxyScale() const;

    void getPropertyValue(CEkVariant* value, const CEkString& key) override;

protected:
    ~CEkProjVideoTrack() override;
    CEkProjClip* createClip(bool image) override;
    CEkProjTransition* createDefaultTransition(int sourceClipIndex) override;
    bool acceptsFile(const CEkString& path, int32_t mediaType) const override;

private:
    // A clip's stretch of the timeline as an engine build read it.
    struct ClipSpan {
        int64_t inPoint;
        int64_t outPoint;
    };
    // The clips whose sound went to one engine audio track in the last engine
    // build, by index, and the cross-fades made for them. The next build takes
    // the cross-fades over in order instead of making new ones: a long track
    // has tens of thousands, and freeing them all only to allocate them again
    // made the allocator hand its memory back and fault it in again on every
    // edit. A cross-fade taken over keeps its engine effect, as the track's
    // transitions keep theirs from build to build.
    struct EngineAudioTrack {
        std::vector<int32_t> clips;
        std::vector<std::unique_ptr<CEkAudioTransitionCallbackForVideoTrack>> crossFades;
        // The name of the effect the cross-fades play.
        CEkString crossFadeEffect;
    };

    bool addCaptionInternal(const CEkString& text, int64_t inPoint, int64_t duration, bool modular,
                            bool panoramic, const CEkString& styleId,
                            CEkProjTrackCaption** caption);
    // Whether the cut exists and the clips touch there.
    bool checkCutPoint(int sourceClipIndex) const;
    // Replaces the transition on the cut with one around the instance
    // (adopting the caller's reference) and hands it out.
    CEkProjVideoTransition* replaceTransition(int sourceClipIndex, CEkAppFxInstance* instance,
                                              int32_t sourceKind, int32_t role,
                                              CEkProjVideoTransition** out);
    CEkAppFxInstance* createPackagedTransitionFx(const CEkString& packageId);
    // The applied theme's transition effect for the cut; null without one.
    CEkAppFxInstance* createThemeTransitionFx(int sourceClipIndex);
    void addClipToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline, uint32_t videoTrack,
                                 const std::vector<uint32_t>& audioTracks,
                                 const EkEngineTimelineIds& ids, CEkProjClip* clip);
    // Reads the transition after the clip at the index, when there is one,
    // into the build's records.
    void readTransitionForEngineTimeline(int sourceClipIndex, CEkProjTransition* stored,
                                         CEkByteArray* effect);
    void addTransitionsToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                        uint32_t videoTrack);
    void addCrossFadesToEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                                       uint32_t audioTrack, EngineAudioTrack* record,
                                       bool onlyAtVideoTransitions);
    // Drops the callbacks of the last engine build.
    void releaseEngineRecords();
    // Readies the records for a new engine build with this many audio tracks:
    // the clip lists emptied, the cross-fades kept for reuse.
    void resetEngineAudioTracks(size_t count);
    // The cross-fade at the position among those of the build in progress:
    // the previous build's there when it had one, otherwise a new one of the
    // record's effect, or null when the context has no such effect.
    CEkAudioTransitionCallbackForVideoTrack* nextCrossFade(EngineAudioTrack* record,
                                                           size_t position);
    // Takes a title or trailer out, which no public edit may do.
    void removeThemeClip(int index, bool keepGap);
    // The theme's effects on the clips from the first to the last, as
    // positions among the clips and the title (or the gap in its place).
    void applyThemeFxToClips(const CEkProjTheme& theme, int first, int last);
    // Removes and applies again the theme's dress around changed clips.
    void reapplyTheme(int firstCut, int lastCut, int firstClip, int lastClip);
    // The sound of the stickers, on engine audio tracks of their own.
    void buildStickerAudio(IEkEngineTimelineBuilder* engineTimeline);
    bool listCompoundCaption(CEkProjTrackCompoundCaption* caption);
    // List order lookups of one filter list, under the filter lock.
    template <class Filter>
    Filter* firstFilterOf(FilterListKind kind) const
    {
        if (!isAttached())
            return nullptr;
        std::lock_guard<std::mutex> lock(filterLock());
        return static_cast<Filter*>(filterList(kind)->first());
    }
    template <class Filter>
    Filter* nextFilterOf(FilterListKind kind, const Filter* filter) const
    {
        if (!isAttached() || !filter || filter->list() != filterList(kind))
            return nullptr;
        std::lock_guard<std::mutex> lock(filterLock());
        return static_cast<Filter*>(filterList(kind)->next(filter));
    }
    template <class Filter>
    void filtersOfAt(FilterListKind kind, int64_t position, std::vector<Filter*>* out) const
    {
        if (!isAttached() || !out)
            return;
        std::vector<CEkProjTrackFilter*> filters;
        {
            std::lock_guard<std::mutex> lock(filterLock());
            filterList(kind)->filtersAt(position, &filters);
        }
        for (CEkProjTrackFilter* filter : filters)
            out->push_back(static_cast<Filter*>(filter));
    }

    std::vector<EngineAudioTrack> m_engineAudioTracks;
    // The spans of the clips by index, recorded in an engine build as the
    // clips are read: on a track too long for the cache, its transitions and
    // cross-fades do not fetch every clip again.
    std::vector<ClipSpan> m_engineClipSpans;
    // A transition as an engine build read it, beside its clip: a long
    // track's transitions are not walked again, and their effects' names
    // are kept once for the transitions in a row that share them.
    struct EngineTransition {
        CEkProjVideoTransition* transition;
        int64_t half;
        int32_t sourceClipIndex;
        int32_t subFxCount;
        size_t name;
    };
    std::vector<EngineTransition> m_engineTransitions;
    std::vector<CEkByteArray> m_engineTransitionNames;
    // The sound of the stickers in the last engine build.
    EkStickerAudioCallbacks m_stickerAudio;
    bool m_content = true;
    int64_t m_themeTitleGap = 0;

    mutable std::shared_mutex m_renderLock;
    bool m_originalRender = false;
    SEkRational m_proxyScale{0, 1};
};
