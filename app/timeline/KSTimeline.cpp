/*
 * Keeps lists of track and filter objects in step with the tracks and effects of an engine
 * timeline. An addition or removal goes to the engine first, and the matching list changes only
 * once the engine has accepted it, so a track's place in its list follows the index the engine
 * gave. setEngineTimeline has to come before such calls, which otherwise return null or false and
 * change nothing. The lists own their objects through shared pointers, while callers get raw
 * pointers that must not be used after the entry is removed.
 */
#include "app/timeline/KSTimeline.h"

#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkProjTimelineFilter.h"

#include <QDebug>

#include <algorithm>
#include <climits>

CKSTimeline::CKSTimeline(const SEkVideoResolution& video, const SEkRational& frameRate,
                         const SEkAudioResolution& audio, int flags)
    : m_videoResolution(video), m_frameRate(frameRate), m_audioResolution(audio), m_flags(flags)
{
}

CKSTimeline::~CKSTimeline() = default;

// Takes a reference of its own, so the caller's stays the caller's. The track and filter lists are
// not filled from the new timeline here.
void CKSTimeline::setEngineTimeline(CEkProjTimeline* timeline)
{
    m_engineTimeline = EkRetainCounted(timeline);
}

// The added reference belongs to the caller, who has to release it. Without an engine timeline the
// output is left untouched, so callers should set it to null beforehand and test it afterwards.
void CKSTimeline::getEngineTimeline(CEkProjTimeline** timeline) const
{
    if (!timeline || !m_engineTimeline)
        return;
    m_engineTimeline->addRef();
    *timeline = m_engineTimeline.get();
}

// Shared end of the append and insert calls: wraps the track the engine has just made and stores
// the wrapper. A negative index or a null track counts as the engine's refusal and leaves the list
// as it was.
template <class Model, class EngineTrack>
Model* CKSTimeline::addTrack(QVector<QSharedPointer<Model>>& tracks, int engineIndex,
                             EngineTrack* engineTrack)
{
    // Held before the check, so the early return lets go of the engine track as well.
    const EkCountedPtr<EngineTrack> held(engineTrack);
    if (engineIndex < 0 || !engineTrack)
        return nullptr;
    QSharedPointer<Model> track(new Model);
    track->setEngineTrack(engineTrack);
    // The engine's index is capped at the list's end because QVector cannot insert beyond it: with
    // 2 entries, index 5 becomes 2.
    tracks.insert(std::min(int(tracks.size()), engineIndex), track);
    return track.data();
}

CKSVideoTrack* CKSTimeline::appendVideoTrack()
{
    if (!m_engineTimeline) {
        qDebug() << "appendVideoTrack::EksTimeline is null";
        return nullptr;
    }
    CEkProjVideoTrack* track = nullptr;
    const int index = m_engineTimeline->appendVideoTrack(&track);
    return addTrack(m_videoTracks, index, track);
}

CKSAudioTrack* CKSTimeline::appendAudioTrack()
{
    if (!m_engineTimeline) {
        qDebug() << "appendAudioTrack::EksTimeline is null";
        return nullptr;
    }
    CEkProjAudioTrack* track = nullptr;
    const int index = m_engineTimeline->appendAudioTrack(&track);
    return addTrack(m_audioTracks, index, track);
}

CKSVideoTrack* CKSTimeline::insertVideoTrack(unsigned index)
{
    if (!m_engineTimeline)
        return nullptr;
    // Capped before the cast, as an unsigned value above INT_MAX, such as 4294967295, would
    // otherwise turn into a negative int.
    CEkProjVideoTrack* track = nullptr;
    const int inserted =
        m_engineTimeline->insertVideoTrack(int(std::min(index, unsigned(INT_MAX))), &track);
    return addTrack(m_videoTracks, inserted, track);
}

CKSAudioTrack* CKSTimeline::insertAudioTrack(unsigned index)
{
    if (!m_engineTimeline) {
        qDebug() << "insertAudioTrack::EksTimeline is null";
        return nullptr;
    }
    CEkProjAudioTrack* track = nullptr;
    const int inserted =
        m_engineTimeline->insertAudioTrack(int(std::min(index, unsigned(INT_MAX))), &track);
    return addTrack(m_audioTracks, inserted, track);
}

// True means the engine removed the track, even if the list had no entry at that index. Later
// tracks move down by one, so a loop that removes must look at the same index again.
bool CKSTimeline::removeVideoTrack(unsigned index)
{
    if (!m_engineTimeline || index >= unsigned(INT_MAX) ||
        !m_engineTimeline->removeVideoTrack(int(index)))
        return false;
    if (index < unsigned(m_videoTracks.size()))
        m_videoTracks.remove(int(index));
    return true;
}

bool CKSTimeline::removeAudioTrack(unsigned index)
{
    if (!m_engineTimeline || index >= unsigned(INT_MAX) ||
        !m_engineTimeline->removeAudioTrack(int(index)))
        return false;
    if (index < unsigned(m_audioTracks.size()))
        m_audioTracks.remove(int(index));
    return true;
}

// The engine's count wins over the list's when there is an engine timeline. getVideoTrackByIndex
// reads the list instead, so callers still check its result for null.
int64_t CKSTimeline::videoTrackCount() const
{
    return m_engineTimeline ? m_engineTimeline->getVideoTrackCount() : m_videoTracks.size();
}

int64_t CKSTimeline::audioTrackCount() const
{
    return m_engineTimeline ? m_engineTimeline->getAudioTrackCount() : m_audioTracks.size();
}

CKSVideoTrack* CKSTimeline::getVideoTrackByIndex(unsigned index) const
{
    return index < unsigned(m_videoTracks.size()) ? m_videoTracks[int(index)].data() : nullptr;
}

CKSAudioTrack* CKSTimeline::getAudioTrackByIndex(unsigned index) const
{
    return index < unsigned(m_audioTracks.size()) ? m_audioTracks[int(index)].data() : nullptr;
}

// Sizes are rounded up, never down: 1918 x 1079 becomes 1920 x 1080. The stored resolution takes
// the rounded values, and only after the engine has accepted them, so a refusal keeps the old one.
bool CKSTimeline::changeVideoSize(int width, int height, int third)
{
    if (!m_engineTimeline) {
        qDebug() << "changeVideoSize::EksTimeline is null";
        return false;
    }
    // The engine wants widths in fours and even heights.
    if (width % 4 != 0)
        width += 4 - width % 4;
    if (height % 2 != 0)
        height += 1;
    if (width <= 0 || height <= 0 ||
        !m_engineTimeline->changeVideoSize(uint32_t(width), uint32_t(height), third != 0))
        return false;
    m_videoResolution.imageWidth = uint32_t(width);
    m_videoResolution.imageHeight = uint32_t(height);
    return true;
}

// The latest end among video tracks, audio tracks and timeline effects; 0 when there are none.
// Ends of 8000000, 9500000 and 9000000 give 9500000.
int64_t CKSTimeline::getDuration() const
{
    if (!m_engineTimeline)
        return 0;
    int64_t duration = 0;
    // Starts at 1: video track 0 does not count towards the length, whereas audio track 0 does.
    for (int i = 1; i < m_engineTimeline->getVideoTrackCount(); ++i)
        if (const CEkProjVideoTrack* track = m_engineTimeline->getVideoTrackByIndex(i))
            duration = std::max(duration, track->getDuration());
    for (int i = 0; i < m_engineTimeline->getAudioTrackCount(); ++i)
        if (const CEkProjAudioTrack* track = m_engineTimeline->getAudioTrackByIndex(i))
            duration = std::max(duration, track->getDuration());
    for (const CEkProjTimelineVideoFx* fx = m_engineTimeline->getFirstTimelineVideoFx(); fx;
         fx = m_engineTimeline->getNextTimelineVideoFx(fx))
        duration = std::max(duration, fx->getOutPoint());
    return duration;
}

// Shared end of both add calls. The filter remembers its engine effect, and that pointer is what
// filterOf later matches to get from the engine's effect back to this object.
CKSTimelineFilter* CKSTimeline::keepTimelineFilter(bool added, CEkProjTimelineVideoFx* fx,
                                                   int64_t inPoint, int64_t duration,
                                                   const QString& nameOrPackageId)
{
    const EkCountedPtr<CEkProjTimelineVideoFx> held(fx);
    if (!added || !fx)
        return nullptr;
    QSharedPointer<CKSTimelineFilter> filter(
        new CKSTimelineFilter(inPoint, duration, nameOrPackageId));
    filter->setEngineFx(fx);
    m_timelineFilters.append(filter);
    return filter.data();
}

CKSTimelineFilter* CKSTimeline::addBuiltinTimelineVideoFx(int64_t inPoint, int64_t duration,
                                                          const QString& name)
{
    if (!m_engineTimeline)
        return nullptr;
    CEkProjTimelineVideoFx* fx = nullptr;
    const bool added = m_engineTimeline->addBuiltinTimelineVideoFx(CEkString::fromQString(name),
                                                                   inPoint, duration, &fx);
    return keepTimelineFilter(added, fx, inPoint, duration, name);
}

CKSTimelineFilter* CKSTimeline::addPackagedTimelineVideoFx(int64_t inPoint, int64_t duration,
                                                           const QString& packageId)
{
    if (!m_engineTimeline)
        return nullptr;
    CEkProjTimelineVideoFx* fx = nullptr;
    const bool added = m_engineTimeline->addPackagedTimelineVideoFx(
        CEkString::fromQString(packageId), inPoint, duration, &fx);
    return keepTimelineFilter(added, fx, inPoint, duration, packageId);
}

// Compares effect pointers, not names, so two effects of the same name stay distinct.
CKSTimelineFilter* CKSTimeline::filterOf(const CEkProjTimelineVideoFx* fx) const
{
    if (!fx)
        return nullptr;
    for (const QSharedPointer<CKSTimelineFilter>& filter : m_timelineFilters)
        if (filter->engineFx() == fx)
            return filter.data();
    return nullptr;
}

CKSTimelineFilter* CKSTimeline::getFirstTimelineVideoFx() const
{
    if (m_timelineFilters.isEmpty() || !m_engineTimeline)
        return nullptr;
    return filterOf(m_engineTimeline->getFirstTimelineVideoFx());
}

// Steps in the engine's order, then maps the result back to a filter. Null means the end, or an
// effect that has no filter in the list.
CKSTimelineFilter* CKSTimeline::getNextTimelineVideoFx(const CKSTimelineFilter* filter) const
{
    if (m_timelineFilters.isEmpty() || !m_engineTimeline || !filter)
        return nullptr;
    const auto* fx = static_cast<const CEkProjTimelineVideoFx*>(filter->engineFx());
    return fx ? filterOf(m_engineTimeline->getNextTimelineVideoFx(fx)) : nullptr;
}

// Gives the filters in the order they were added, which need not be the order of the first/next
// walk. The pointers remain owned by this timeline.
void CKSTimeline::getTimelineVideoFxList(std::vector<CKSTimelineFilter*>& filters) const
{
    filters.clear();
    for (const QSharedPointer<CKSTimelineFilter>& filter : m_timelineFilters)
        filters.push_back(filter.data());
}

// Returns the filter that moves into the freed place, so a caller can go on from there: removing B
// from A, B, C returns C, and removing C returns null.
CKSTimelineFilter* CKSTimeline::removeTimelineVideoFx(CKSTimelineFilter* filter)
{
    if (!m_engineTimeline || !filter)
        return nullptr;
    // The engine effect goes first because its pointer is read from the filter, which may be
    // destroyed once its list entry is gone.
    if (auto* fx = static_cast<CEkProjTimelineVideoFx*>(filter->engineFx()))
        m_engineTimeline->removeTimelineVideoFx(fx);
    for (int i = 0; i < m_timelineFilters.size(); ++i) {
        if (m_timelineFilters[i].data() != filter)
            continue;
        m_timelineFilters.remove(i);
        return i < m_timelineFilters.size() ? m_timelineFilters[i].data() : nullptr;
    }
    return nullptr;
}
