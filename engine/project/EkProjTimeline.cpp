/*
 * Manages a timeline's tracks, keeps its cached durations and renews what depends on its format or
 * theme. Track edits first drop the compiled engine timeline, then change the list and renumber
 * the tracks behind the edited position, so that a track's stored index matches its place. Track
 * duration changes come back through onTrackDurationChanged, which updates the totals. Removing a
 * video track or resizing the picture also takes the theme off and applies it again. Filter lists
 * and the music fade are guarded by separate locks.
 */
#include "engine/project/EkProjTimeline.h"

#include "engine/core/geometry/EkEasingCurve.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkAudioClipCallbackForThemeMusicTrack.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

#include <algorithm>
#include <mutex>

namespace {

// The in-out quadratic easing of the end fade.
constexpr int kEndFadeEasing = 3;

} // namespace

CEkProjTimeline::CEkProjTimeline(IEkProjectContext* context, const SEkVideoResolution& video,
                                 const SEkRational& frameRate, const SEkAudioResolution& audio,
                                 int32_t flags)
    : CEkProjObject(EkProjTimelineType, context), m_videoResolution(video),
      m_aspectRatioFlag(EkVideoAspectRatioFlag(video)), m_frameRate(frameRate),
      m_audioResolution(audio), m_flags(flags)
{
    if (m_videoResolution.hdrMode > 2)
        m_videoResolution.hdrMode = 0;
    // All four lists exist from construction on, which lets the code below dereference them
    // without a null test.
    for (auto& list : m_filterLists)
        list = std::make_unique<CEkProjTimelineFilterList>(this);
}

CEkProjTimeline::~CEkProjTimeline()
{
    // No context is passed here. After a detach the track lists are already empty, so the loops
    // below release just the tracks of a timeline that was never detached.
    releaseThemeEffects(nullptr);
    for (CEkProjVideoTrack* track : m_videoTracks)
        track->release();
    for (CEkProjAudioTrack* track : m_audioTracks)
        track->release();
    clearEngineObjectCache();
}

void CEkProjTimeline::detach(IEkProjectContext* context)
{
    clearEngineObjectCache();
    releaseThemeEffects(context);
    deleteThemeMusic();
    for (CEkProjVideoTrack* track : m_videoTracks) {
        track->detach(context);
        track->release();
    }
    // Clearing the list keeps the destructor from releasing the same tracks a second time.
    m_videoTracks.clear();
    for (CEkProjAudioTrack* track : m_audioTracks) {
        track->detach(context);
        track->release();
    }
    m_audioTracks.clear();
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        for (auto& list : m_filterLists)
            list->detachAll();
    }
    // The base call comes last because it clears the context pointer.
    CEkProjObject::detach(context);
}

template <typename Track>
int CEkProjTimeline::insertTrack(std::vector<Track*>& tracks, int index, Track** out)
{
    if (!isAttached())
        return -1;
    // Out-of-range positions are moved to the nearest end rather than refused: with 2 tracks, 99
    // becomes 2 and -4 becomes 0. The returned index is the one really used.
    index = std::clamp(index, 0, int(tracks.size()));
    notifyTimelineChanged(this);
    Track* track = new Track(this, index, context());
    // Later tracks move up before the new one is in the list, so it isn't counted twice: inserting
    // at 1 among 0, 1, 2 leaves 0, 2, 3 and the new track takes 1.
    for (auto later = tracks.begin() + index; later != tracks.end(); ++later)
        ++(*later)->m_index;
    tracks.insert(tracks.begin() + index, track);
    // The list keeps the reference from construction; the caller gets one of its own and must
    // release it.
    if (out) {
        track->addRef();
        *out = track;
    }
    return index;
}

template <typename Track>
bool CEkProjTimeline::removeTrack(std::vector<Track*>& tracks, int index)
{
    if (!isAttached())
        return false;
    if (index < 0 || index >= int(tracks.size())) {
        ekCritical("Track index %d out of range!", index);
        return false;
    }
    notifyTimelineChanged(this);
    Track* track = tracks[size_t(index)];
    // The track is detached while it is still listed under its own index, and released only after
    // the renumbering.
    track->detach(context());
    tracks.erase(tracks.begin() + index);
    for (auto later = tracks.begin() + index; later != tracks.end(); ++later)
        --(*later)->m_index;
    track->release();
    // The removed track may have been the longest, so the durations are computed afresh.
    updateDuration();
    return true;
}

int CEkProjTimeline::appendVideoTrack(CEkProjVideoTrack** track)
{
    return insertVideoTrack(getVideoTrackCount(), track);
}

// A new track takes the applied theme as one that neither starts nor ends
// the timeline.
int CEkProjTimeline::insertVideoTrack(int index, CEkProjVideoTrack** track)
{
    const int inserted = insertTrack(m_videoTracks, index, track);
    if (inserted < 0)
        return inserted;
    // Without an applied theme the id is empty and the lookup gives null, leaving the new track
    // plain.
    if (const std::unique_ptr<CEkProjTheme> theme = findThemePackage(m_themePackageId))
        m_videoTracks[size_t(inserted)]->applyThemeToTrack(*theme, false, false, true);
    return inserted;
}

bool CEkProjTimeline::removeVideoTrack(int index)
{
    if (!removeTrack(m_videoTracks, index))
        return false;
    reapplyTheme(true);
    return true;
}

int CEkProjTimeline::appendAudioTrack(CEkProjAudioTrack** track)
{
    return insertTrack(m_audioTracks, getAudioTrackCount(), track);
}

int CEkProjTimeline::insertAudioTrack(int index, CEkProjAudioTrack** track)
{
    return insertTrack(m_audioTracks, index, track);
}

bool CEkProjTimeline::removeAudioTrack(int index)
{
    return removeTrack(m_audioTracks, index);
}

CEkProjVideoTrack* CEkProjTimeline::getVideoTrackByIndex(int index) const
{
    return index >= 0 && index < getVideoTrackCount() ? m_videoTracks[size_t(index)] : nullptr;
}

CEkProjAudioTrack* CEkProjTimeline::getAudioTrackByIndex(int index) const
{
    return index >= 0 && index < getAudioTrackCount() ? m_audioTracks[size_t(index)] : nullptr;
}

bool CEkProjTimeline::changeVideoSize(uint32_t width, uint32_t height, bool refreshThemeCaptions)
{
    if (!isAttached())
        return false;
    if (width == m_videoResolution.imageWidth && height == m_videoResolution.imageHeight)
        return true;
    if (!context()->checkVideoSize(width, height))
        return false;
    // This waits until the size has been accepted, so a refused or unchanged size leaves the
    // compiled timeline alone.
    notifyTimelineChanged(this);
    m_videoResolution.imageWidth = width;
    m_videoResolution.imageHeight = height;
    m_aspectRatioFlag = EkVideoAspectRatioFlag(m_videoResolution);
    for (CEkProjVideoTrack* track : m_videoTracks)
        track->refitToAspectRatio(m_aspectRatioFlag);
    // Timeline video effects take their package's files for the new ratio.
    {
        // The lock covers just this block: std::mutex can't be taken twice by one thread, and the
        // caption and theme steps below work on filters as well.
        std::lock_guard<std::mutex> lock(m_filterListLock);
        const CEkProjTimelineFilterList& effects = *m_filterLists[VideoFxList];
        for (CEkProjTimelineFilter* fx = effects.first(); fx; fx = effects.next(fx))
            fx->onTimelineAspectRatioChanged(m_aspectRatioFlag);
    }
    refitCaptionsToVideoSize();
    // The theme comes last because its package is loaded for the aspect ratio flag set above.
    reapplyTheme(refreshThemeCaptions);
    return true;
}

void CEkProjTimeline::reapplyTheme(bool refreshCaptions)
{
    if (m_themePackageId.isEmpty())
        return;
    // Styles must be saved while the theme's captions still exist, that is before the removal.
    if (refreshCaptions)
        updateThemeCaptions();
    // A copy is taken so that the id survives whatever the removal does to the member.
    const CEkString packageId = m_themePackageId;
    removeThemeInternal();
    applyThemeInternal(packageId, refreshCaptions);
    updateDuration();
}

void CEkProjTimeline::onTrackDurationChanged(int32_t trackType, int trackIndex, int64_t duration)
{
    if (trackType == CEkProjTrack::VideoTrack) {
        if (duration >= m_mainContentDuration) {
            if (trackIndex < 0 || trackIndex >= getVideoTrackCount()) {
                ekCritical("Video track index is out of range, size: %d, index: %d",
                           getVideoTrackCount(), trackIndex);
                return;
            }
            if (m_videoTracks[size_t(trackIndex)]->isContentTrack())
                m_mainContentDuration = duration;
        }
        // A video track at least as long as the timeline sets the total directly: 10 s becomes 12
        // s when a track grows to 12 s. A track that ends up shorter may have been the longest
        // before, so that case falls through to the full recompute.
        if (duration >= m_duration) {
            m_duration = duration;
            return;
        }
    }
    updateDuration();
}

int64_t CEkProjTimeline::updateDuration()
{
    int64_t duration = 0;
    int64_t mainContent = 0;
    for (const CEkProjVideoTrack* track : m_videoTracks) {
        duration = std::max(duration, track->getDuration());
        if (track->isContentTrack())
            mainContent = std::max(mainContent, track->getDuration());
    }
    // Audio counts with the flag or when the video tracks are empty. With 5 s of video and 30 s of
    // audio the duration is 5 s without the flag and 30 s with it; the main content duration
    // ignores audio either way.
    if ((m_flags & DurationCountsAudio) || duration == 0) {
        for (const CEkProjAudioTrack* track : m_audioTracks)
            duration = std::max(duration, track->getDuration());
    }
    m_duration = duration;
    m_mainContentDuration = mainContent;
    return duration;
}

int64_t CEkProjTimeline::getMusicFadeOutDuration() const
{
    std::shared_lock<std::shared_mutex> lock(m_musicLock);
    return m_musicFadeOutDuration;
}

void CEkProjTimeline::setMusicFadeOutDuration(int64_t duration)
{
    std::unique_lock<std::shared_mutex> lock(m_musicLock);
    m_musicFadeOutDuration = duration;
}

float CEkProjTimeline::getMusicVolumeAtTime(int64_t time) const
{
    // The getter copies the value under the shared lock, so the whole calculation uses one fade
    // length.
    const int64_t fadeOut = getMusicFadeOutDuration();
    if (fadeOut <= 0)
        return 1.0f;
    // A fade longer than the timeline starts at 0: a 5 s fade on a 3 s timeline runs over all 3 s.
    const int64_t start = std::max<int64_t>(m_duration - fadeOut, 0);
    if (time <= start)
        return 1.0f;
    // For a 10 s timeline with a 2 s fade, 8.5 s gives progress 0.25, eased 0.125 and gain 0.875;
    // 9 s gives 0.5 for all three.
    const float progress = float(double(time - start) / double(m_duration - start));
    const float eased = CEkEasingCurve(kEndFadeEasing).valueForProgress(progress);
    return std::clamp(1.0f - eased, 0.0f, 1.0f);
}
