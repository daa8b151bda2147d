// What an applied theme adds to the engine build: its music and its ending.
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/project/EkAudioClipCallbackForThemeMusicTrack.h"
#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkProjTheme.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <algorithm>
#include <mutex>

namespace {

// The ending fades over the last second.
constexpr int64_t kThemeEndingDuration = 1000000;

} // namespace

void CEkProjTimeline::deleteThemeMusic()
{
    m_themeMusic.clear();
}

// The music files play back to back from 0 to the end of the main content,
// the last one cut there; after the last file the first (or, looping the
// last, the last) comes again.
void CEkProjTimeline::buildThemeMusicTrack(IEkEngineTimelineBuilder* engineTimeline)
{
    deleteThemeMusic();
    if (m_themePackageId.isEmpty() || m_mainContentDuration <= 0)
        return;
    const std::unique_ptr<CEkProjTheme> theme = findThemePackage(m_themePackageId);
    if (!theme)
        return;
    std::vector<int64_t> durations;
    for (const CEkString& path : theme->musicFiles()) {
        SEkAVFileInfo info;
        if (!context()->getAVFileInfo(path, &info) || info.audioStreamCount <= 0 ||
            info.duration <= 0)
            continue;
        m_themeMusic.push_back(
            std::make_unique<CEkAudioClipCallbackForThemeMusicTrack>(this, path));
        durations.push_back(info.duration);
    }
    if (m_themeMusic.empty())
        return;
    const uint32_t track = engineTimeline->appendAudioTrack();
    size_t file = 0;
    for (int64_t start = 0; start < m_mainContentDuration;) {
        const int64_t length = std::min(durations[file], m_mainContentDuration - start);
        CEkAudioClipCallbackForThemeMusicTrack* music = m_themeMusic[file].get();
        engineTimeline->addAudioClip(track, music->getFilePath(), start, start + length, 0, length,
                                     -1, false, false, music);
        start += length;
        if (++file == m_themeMusic.size())
            file = theme->loopsLastMusicFile() ? file - 1 : 0;
    }
}

void CEkProjTimeline::addThemeEndingSpan()
{
    std::vector<SEkTimelineEffectSpan> old;
    {
        std::lock_guard<std::mutex> lock(m_filterListLock);
        old.swap(m_timelineEffectSpans);
    }
    for (const SEkTimelineEffectSpan& span : old)
        span.instance->release();
    if (!m_themeEnding || m_duration == 0 || !context()->isThemeEndingEnabled())
        return;
    const int64_t end = m_themePackageId.isEmpty() ? m_duration : m_mainContentDuration;
    m_themeEnding->addRef();
    std::lock_guard<std::mutex> lock(m_filterListLock);
    m_timelineEffectSpans.push_back(
        {m_themeEnding, std::max<int64_t>(end - kThemeEndingDuration, 0), end});
}
