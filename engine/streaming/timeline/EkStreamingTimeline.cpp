/*
 * Answers which clips and sections are in force at a time, and which section comes next, by binary
 * search in maps ordered by start time. Picture and sound share the same helpers and differ only
 * in the section map passed in. The lookups take no lock, since the maps are fixed once the
 * timeline is built; only the current stream time changes during playback and has its own lock.
 * Clip pointers handed out are borrowed, as the tracks own the clips.
 */
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/audio/EkAudioSampleFormat.h"

#include <iterator>
#include <mutex>

namespace {

// Finds the entry whose half-open range holds the time, or end(). An exact start matches at once;
// otherwise only the entry before can reach over the time. With ranges [0, 100) and [150, 200),
// time 50 finds the first, while 100 and 120 find nothing. This relies on entries that don't
// overlap.
template <typename Map>
typename Map::const_iterator entryHolding(const Map& map, int64_t time,
                                          int64_t (*endOf)(const typename Map::mapped_type&))
{
    const auto next = map.lower_bound(time);
    if (next != map.end() && next->first == time)
        return next;
    if (next == map.begin())
        return map.end();
    const auto before = std::prev(next);
    return time < endOf(before->second) ? before : map.end();
}

int64_t sectionEnd(const CEkStreamingSection& section)
{
    return section.end;
}

// Uses the effective end, not sequenceOut, so that a clip is still found while its outgoing
// transition runs past its sequence range.
int64_t clipEnd(const std::unique_ptr<CEkStreamingClip>& clip)
{
    return clip->effectiveOut;
}

const CEkStreamingSection* sectionHolding(const CEkStreamingTimeline::SectionMap& sections,
                                          int64_t time)
{
    const auto section = entryHolding(sections, time, sectionEnd);
    return section == sections.end() ? nullptr : &section->second;
}

void copySectionClips(const CEkStreamingTimeline::SectionMap& sections, int64_t time,
                      std::vector<CEkStreamingClip*>* clips, uint8_t* pairMode)
{
    clips->clear();
    const CEkStreamingSection* section = sectionHolding(sections, time);
    if (section)
        *clips = section->clips;
    // In a gap the flag is reset to 0, so a caller never keeps the value of an earlier section.
    if (pairMode)
        *pairMode = section ? section->pairMode : 0;
}

// The section playback reaches after the time. Its clips are handed out only
// when it follows on without a gap from where the time lies.
int64_t nextSection(const CEkStreamingTimeline::SectionMap& sections, int64_t time,
                    std::vector<CEkStreamingClip*>* clips)
{
    clips->clear();
    const auto next = sections.lower_bound(time);
    if (next == sections.end())
        return -1;
    // On an exact start, lower_bound has found the section the time lies in, so the one after it
    // is wanted.
    if (next->first == time) {
        const auto after = std::next(next);
        if (after == sections.end() || after->first != next->second.end)
            return -1;
        *clips = after->second.clips;
        return after->first;
    }
    bool follows = next == sections.begin();
    // Before the first section nothing lies between, so its clips are given. Otherwise they are
    // given if the two sections touch, or if the time is already in the gap. With [0, 100) and
    // [150, 200), time 120 yields 150 with clips, but time 50 yields 150 with none, because a gap
    // still has to be played first.
    if (!follows) {
        const CEkStreamingSection& before = std::prev(next)->second;
        follows = before.end == next->first || time >= before.end;
    }
    if (follows)
        *clips = next->second.clips;
    return next->first;
}

} // namespace

CEkStreamingTimeline::CEkStreamingTimeline()
{
    m_videoResolution.imageWidth = 1280;
    m_videoResolution.imageHeight = 720;
    m_outputAudioResolution = {44100, EK_SAMPLE_FMT_S16, 2};
    m_timelineAudioResolution = m_outputAudioResolution;
}

CEkStreamingTimeline::~CEkStreamingTimeline()
{
    if (m_callbackObject)
        m_callbackObject->release();
}

int64_t CEkStreamingTimeline::getCurrentStreamTime() const
{
    std::shared_lock<std::shared_mutex> lock(m_streamTimeLock);
    return m_currentStreamTime;
}

void CEkStreamingTimeline::setCurrentStreamTime(int64_t time)
{
    // The duration is fixed after the build, so it can be read before taking the lock. Only the
    // upper bound is enforced; a negative time is stored as given.
    if (time > m_duration) {
        ekCritical("streamTime out of bound!");
        time = m_duration;
    }
    std::unique_lock<std::shared_mutex> lock(m_streamTimeLock);
    m_currentStreamTime = time;
}

void CEkStreamingTimeline::attachCallbackObject(CEkRefCountedObjBase* object)
{
    // The new reference is taken before the old one is dropped, so attaching the same object again
    // can't destroy it in between. Null just drops the current one.
    if (object)
        object->addRef();
    if (m_callbackObject)
        m_callbackObject->release();
    m_callbackObject = object;
}

CEkStreamingTrack* CEkStreamingTimeline::getVideoTrack(int index) const
{
    // The sign is tested first, because a negative index cast to size_t would become a huge value.
    if (index < 0 || size_t(index) >= m_videoTracks.size())
        return nullptr;
    return m_videoTracks[size_t(index)].get();
}

CEkStreamingClip* CEkStreamingTimeline::findClipAtTime(int trackIndex, int64_t time) const
{
    const CEkStreamingTrack* track = getVideoTrack(trackIndex);
    if (!track)
        return nullptr;
    const auto clip = entryHolding(track->clips, time, clipEnd);
    return clip == track->clips.end() ? nullptr : clip->second.get();
}

void CEkStreamingTimeline::getVideoSectionClips(int64_t time, std::vector<CEkStreamingClip*>* clips,
                                                uint8_t* pairMode) const
{
    copySectionClips(m_videoSections, time, clips, pairMode);
}

const CEkStreamingSection* CEkStreamingTimeline::videoSectionAt(int64_t time) const
{
    return sectionHolding(m_videoSections, time);
}

void CEkStreamingTimeline::getAudioSectionClips(int64_t time,
                                                std::vector<CEkStreamingClip*>* clips) const
{
    copySectionClips(m_audioSections, time, clips, nullptr);
}

int64_t CEkStreamingTimeline::getNextVideoSection(int64_t time,
                                                  std::vector<CEkStreamingClip*>* clips) const
{
    return nextSection(m_videoSections, time, clips);
}

int64_t CEkStreamingTimeline::getNextAudioSection(int64_t time,
                                                  std::vector<CEkStreamingClip*>* clips) const
{
    return nextSection(m_audioSections, time, clips);
}

CEkStreamingClip* CEkStreamingTimeline::findClipByPath(const CEkString& path, bool video) const
{
    // An empty path would otherwise match the first clip that has no file, such as a nested
    // timeline.
    if (path.isEmpty())
        return nullptr;
    for (const std::unique_ptr<CEkStreamingTrack>& track : video ? m_videoTracks : m_audioTracks) {
        for (const auto& entry : track->clips) {
            if (entry.second->filePath == path)
                return entry.second.get();
        }
    }
    return nullptr;
}
