#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/project/EkFilterDrawingOrder.h"
#include "engine/project/EkProjObject.h"
#include "engine/project/EkProjTimelineFilterList.h"
#include "engine/project/EkProjVolumeGain.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/EkTimelineCallback.h"
#include "engine/project/EkTimelineSettings.h"

#include <atomic>
#include <climits>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class CEkAudioClipCallbackForThemeMusicTrack;
class CEkProjAudioTrack;
class CEkProjTheme;
class IEkEngineTimelineBuilder;
class CEkProjTimelineFilter;
class CEkProjTimelineCaption;
class CEkProjTimelineVideoFx;
class CEkProjVideoTrack;

// The root of one editable project: its output formats, its video tracks
// (track 0 is the main track) and audio tracks, and its duration. Created by
// the streaming context after EkCheckTimelineParameters accepted the settings.
// The engine reads the timeline-level filters through the second base.
class CEkProjTimeline : public CEkProjObject, public SEkTimelineCallback {
public:
    // The four timeline filter lists, in the order the timeline keeps them.
    enum FilterListKind {
        VideoFxList,
        AnimatedStickerList,
        CaptionList,
        CompoundCaptionList,
        FilterListCount
    };

    // Creation flag bits.
    enum Flags { DurationCountsAudio = 0x1, CrossFadesOnlyAtVideoTransitions = 0x2 };
    // The engine audio tracks that carry the sound of one video track.
    static constexpr int kAudioTracksPerVideoTrack = 1;

    CEkProjTimeline(IEkProjectContext* context, const SEkVideoResolution& video,
                    const SEkRational& frameRate, const SEkAudioResolution& audio, int32_t flags);

    void detach(IEkProjectContext* context) override;

    // Track operations answer the index, or -1 / false / null when detached.
    int appendVideoTrack(CEkProjVideoTrack** track = nullptr);
    int insertVideoTrack(int index, CEkProjVideoTrack** track = nullptr);
    bool removeVideoTrack(int index);
    int appendAudioTrack(CEkProjAudioTrack** track = nullptr);
    int insertAudioTrack(int index, CEkProjAudioTrack** track = nullptr);
    bool removeAudioTrack(int index);

    CEkProjVideoTrack* getVideoTrackByIndex(int index) const;
    CEkProjAudioTrack* getAudioTrackByIndex(int index) const;
    int getVideoTrackCount() const { return int(m_videoTracks.size()); }
    int getAudioTrackCount() const { return int(m_audioTracks.size()); }
    int64_t getDuration() const { return m_duration; }
    int64_t getMainContentDuration() const { return m_mainContentDuration; }
    const SEkVideoResolution& getVideoResolution() const { return m_videoResolution; }
    const SEkRational& getFrameRate() const { return m_frameRate; }
    const SEkAudioResolution& getAudioResolution() const { return m_audioResolution; }
    uint32_t getAspectRatioFlag() const { return m_aspectRatioFlag; }
    int32_t getFlags() const { return m_flags; }

    void getTimelineFilterIds(std::vector<int64_t>* ids) override;
    bool getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info) override;
    bool setupTimelineFilterSettings(int64_t id, IEkEffectSettings* settings) override;
    int64_t queryCachedEngineObject(int64_t* value1, int64_t* value2, IUnknown** object) override;
    void storeCachedEngineObject(int64_t key, IUnknown* object) override;

    // Appends the timelines the clips play, each once, each after the
    // timelines it plays itself, so that they can be compiled in that order.
    // The walk stops at a timeline already on its path.
    void collectNestedTimelines(std::vector<CEkProjTimeline*>* timelines) const;
    // Describes the tracks to the engine; the ids name the compiled nested
    // timelines. False when detached.
    bool createEngineTimeline(IEkEngineTimelineBuilder* engineTimeline,
                              const EkEngineTimelineIds& ids);

    // Timeline video effects over [in, in + duration); the in point must lie
    // inside the timeline, the out point may not. The out pointer receives
    // the effect with a reference for the caller.
    bool addBuiltinTimelineVideoFx(const CEkString& name, int64_t inPoint, int64_t duration,
                                   CEkProjTimelineVideoFx** fx = nullptr);
    bool addPackagedTimelineVideoFx(const CEkString& packageId, int64_t inPoint, int64_t duration,
                                    CEkProjTimelineVideoFx** fx = nullptr);
    // Answers the next effect in list order, or null.
    CEkProjTimelineVideoFx* removeTimelineVideoFx(CEkProjTimelineVideoFx* fx);
    CEkProjTimelineVideoFx* getFirstTimelineVideoFx() const;
    CEkProjTimelineVideoFx* getNextTimelineVideoFx(const CEkProjTimelineVideoFx* fx) const;

    // A theme's caption over [in, in + duration) with its role (1 title, 2
    // trailer); a style caption takes the style package when one is given.
    // The out pointer receives the caption with a reference.
    bool addTimelineCaption(const CEkString& text, int64_t inPoint, int64_t duration, int32_t role,
                            const CEkString* styleId, bool modular, bool panoramic,
                            CEkProjTimelineCaption** caption = nullptr);

    // Under the filter-list mutex, for the kind of filter the caller holds.
    std::mutex& filterListLock() const { return m_filterListLock; }
    CEkProjTimelineFilterList* filterList(FilterListKind kind) const
    {
        return m_filterLists[kind].get();
    }
    // The engine-side id of the next timeline-level effect instance.
    int64_t takeFilterId() { return m_filterIdCounter++; }

    // Called by a track after it made room for length at the position, or
    // closed [start, start + length): captions and stickers follow.
    void shiftFiltersForInsert(int64_t position, int64_t length);
    void shiftFiltersForRemove(int64_t start, int64_t length);

    // Whether tracks and the timeline hand the engine their filters ordered by
    // z across the kinds of filter.
    bool isGlobalFilterZOrder() const { return m_globalFilterZOrder; }
    void setGlobalFilterZOrder(bool global) { m_globalFilterZOrder = global; }

    // Themes. The applied theme is named by its package id (empty for none);
    // everything it adds carries a role or sits in a theme list, so that it
    // can be removed and applied again when the timeline changes.
    const CEkString& getThemePackageId() const { return m_themePackageId; }
    // The theme package loaded for the timeline's aspect ratio; null for an
    // empty id, and after a critical line for a package that is not
    // installed, not usable or cannot be loaded.
    std::unique_ptr<CEkProjTheme> findThemePackage(const CEkString& packageId) const;
    // Takes the current theme off and dresses the timeline with the theme of
    // the id (an empty id leaves none); with the refresh flag the title and
    // trailer captions take the saved styles. False, with nothing changed,
    // without a video track or when the theme cannot be found.
    bool applyThemeInternal(const CEkString& packageId, bool refreshCaptions);
    void removeThemeInternal();
    // Saves the title and trailer captions' styles for a re-application.
    void updateThemeCaptions();
    // The theme trailer caption follows its clip by the offset.
    void shiftThemeTrailerCaption(int64_t offset);
    bool hasThemeTrailerCaption() const;
    // Texts the title and trailer captions show in place of the theme's own
    // (empty keeps the theme's).
    void setThemeCaptionTexts(const CEkString& title, const CEkString& trailer);
    // The applied theme's caption look for captions styled "theme", with the
    // theme's directory; false when it has none.
    bool getThemeCaptionStyle(CEkString* description, CEkString* directory) const;
    // The engine filter id of the theme's title caption; -1 without one.
    int64_t getThemeTitleCaptionId() const { return m_themeTitleCaptionId; }
    // For a track applying a theme: the title (role 1) or trailer (role 2)
    // caption over [in, out) in the theme's look, with the saved style when
    // refreshing.
    void addThemeCaption(const CEkProjTheme& theme, int32_t role, int64_t inPoint, int64_t outPoint,
                         bool refreshCaptions);
    // Gains of the theme music.
    void getMusicVolumeGain(float* left, float* right) const;
    void setMusicVolumeGain(float left, float right);

    // Checks the size through the context; the same size is a no-op.
    bool changeVideoSize(uint32_t width, uint32_t height, bool refreshThemeCaptions);

    // Called by a track whenever its duration changed.
    void onTrackDurationChanged(int32_t trackType, int trackIndex, int64_t duration);
    // Full recompute; answers the duration.
    int64_t updateDuration();

    // The end fade: the audio gain factor at a timeline time, easing out
    // (in-out quadratic) over the last fade-out duration of the timeline.
    float getMusicVolumeAtTime(int64_t time) const;
    int64_t getMusicFadeOutDuration() const;
    void setMusicFadeOutDuration(int64_t duration);

protected:
    ~CEkProjTimeline() override;

private:
    // Notifies the context first when the effect reads auxiliary files, then
    // lists it; on failure detaches it. Adopts the caller's reference.
    bool listTimelineVideoFx(CEkProjTimelineVideoFx* fx, CEkProjTimelineVideoFx** out);
    bool checkTimelineVideoFxRange(int64_t inPoint, int64_t duration) const;
    CEkProjTimelineVideoFx* makeTimelineVideoFx(CEkAppFxInstance* instance, int64_t inPoint,
                                                int64_t duration, const CEkString& packageId);
    EkFilterOrder drawingEntries(FilterListKind kind) const;
    // The captions of the tracks and of the timeline follow a new video size.
    void refitCaptionsToVideoSize();
    // Under the filter-list mutex: the list holding a filter of the id
    // (FilterListCount when none does).
    FilterListKind findFilterList(int64_t id, std::unique_lock<std::mutex>* lock,
                                  CEkProjTimelineFilter** filter) const;
    void clearEngineObjectCache();
    void collectNestedTimelines(std::vector<CEkProjTimeline*>* timelines,
                                std::vector<const CEkProjTimeline*>* path) const;

    template <typename Track>
    int insertTrack(std::vector<Track*>& tracks, int index, Track** out);
    template <typename Track>
    bool removeTrack(std::vector<Track*>& tracks, int index);

    SEkVideoResolution m_videoResolution;
    uint32_t m_aspectRatioFlag;
    SEkRational m_frameRate;
    SEkAudioResolution m_audioResolution;
    int64_t m_duration = 0;
    int64_t m_mainContentDuration = 0;
    std::vector<CEkProjVideoTrack*> m_videoTracks;
    std::vector<CEkProjAudioTrack*> m_audioTracks;
    int32_t m_flags;
    std::atomic<bool> m_globalFilterZOrder{false};

    int64_t m_filterIdCounter = 0;
    int64_t m_creationSequence = 0;

    mutable std::mutex m_filterListLock;
    std::unique_ptr<CEkProjTimelineFilterList> m_filterLists[FilterListCount];

    std::mutex m_cacheLock;
    int64_t m_cacheKey = -1;
    int64_t m_cacheValue1 = -1;
    int64_t m_cacheValue2 = INT64_MIN;
    IUnknown* m_cachedObject = nullptr;

    mutable std::shared_mutex m_musicLock;
    int64_t m_musicFadeOutDuration = 0;
    SEkProjVolumeGain m_musicGain;

    // Theme state.
    struct SEkSavedCaptionStyle {
        bool saved = false;
        CEkString text;
        float fontSize = 0.0f;
        CEkString fontFamily;
        SEkColor textColor;
    };
    // An effect drawn over a span of the whole timeline in the engine build.
    struct SEkTimelineEffectSpan {
        CEkAppFxInstance* instance;
        int64_t inPoint;
        int64_t outPoint;
    };
    // Removes the applied theme and applies it again, saving the title and
    // trailer caption styles first when refreshing.
    void reapplyTheme(bool refreshCaptions);
    // The timeline captions in list order, taken under the filter-list mutex.
    std::vector<CEkProjTimelineCaption*> timelineCaptions() const;
    void applyThemeToTracks(const CEkProjTheme& theme, bool refreshCaptions);
    void createThemeEffects(const CEkProjTheme& theme);
    // Releases the engine effects of the theme's instances and drops them.
    void releaseThemeEffects(IEkProjectContext* context);
    void removeThemeCaptions();
    void deleteThemeMusic();
    void buildThemeMusicTrack(IEkEngineTimelineBuilder* engineTimeline);
    void addThemeEndingSpan();
    // Under the filter-list mutex: the theme instance or span of the id.
    CEkAppFxInstance* findThemeEffect(int64_t id, int64_t* inPoint, int64_t* outPoint) const;

    CEkString m_themePackageId;
    CEkString m_themeTitleText;
    CEkString m_themeTrailerText;
    SEkSavedCaptionStyle m_savedTitleStyle;
    SEkSavedCaptionStyle m_savedTrailerStyle;
    std::vector<CEkAppFxInstance*> m_themeFx;
    CEkAppFxInstance* m_themeEnding = nullptr;
    std::vector<std::unique_ptr<CEkAudioClipCallbackForThemeMusicTrack>> m_themeMusic;
    int64_t m_themeTitleCaptionId = -1;
    std::vector<SEkTimelineEffectSpan> m_timelineEffectSpans;
};
