// The streaming context's timeline table: the timelines created through the
// context and the engine timelines compiled from them.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/output/EkLiveWindowContainer.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <vector>

// Hands out a pointer into the table itself, so callers update an entry through it; null for a
// timeline the table does not hold.
CEkStreamingContext::TimelineEntry* CEkStreamingContext::findEntry(CEkProjTimeline* timeline)
{
    const auto found = m_timelines.find(timeline);
    return found == m_timelines.end() ? nullptr : &found->second;
}

CEkProjTimeline* CEkStreamingContext::findTimelineOfEngineId(uint32_t timelineId) const
{
    for (const auto& entry : m_timelines) {
        // Zero marks an entry without an engine timeline. The sign test comes before the cast, so
        // asking for id 0 gives null instead of the first uncompiled timeline, and a negative
        // value cannot wrap into a match.
        if (entry.second.engineTimelineId > 0 &&
            uint32_t(entry.second.engineTimelineId) == timelineId)
            return entry.first;
    }
    return nullptr;
}

int32_t CEkStreamingContext::engineTimelineId(CEkProjTimeline* timeline) const
{
    const auto found = m_timelines.find(timeline);
    // -1 means the timeline is not in the table, 0 that it is there but has no engine timeline.
    return found == m_timelines.end() ? -1 : found->second.engineTimelineId;
}

bool CEkStreamingContext::createTimeline(const SEkVideoResolution& video,
                                         const SEkRational& frameRate,
                                         const SEkAudioResolution& audio,
                                         CEkProjTimeline** timeline, int32_t timelineFlags)
{
    if (timeline)
        *timeline = nullptr;
    CEkProjTimeline* created =
        getPrivate()->checkTimelineParameters(video, frameRate, audio, timelineFlags);
    if (!created)
        return false;
    // The creation reference belongs to the caller, so the table takes a second one, which
    // removeTimeline or destroyRemainingTimelines drops.
    created->addRef();
    m_timelines.emplace(created, TimelineEntry());
    if (timeline)
        *timeline = created;
    else
        created->release();
    // With no out pointer the creation reference has been released, and the table's reference
    // keeps the timeline alive.
    return true;
}

bool CEkStreamingContext::removeTimeline(CEkProjTimeline* timeline)
{
    const auto found = m_timelines.find(timeline);
    if (found == m_timelines.end())
        return false;
    // Playback stops before the window and the engine timeline that it may be using are taken
    // away.
    if (m_engine)
        m_engine->stop(0);
    if (found->second.container)
        removeLiveWindow(found->second.container->widget());
    // A timeline another one plays stays alive in the private part.
    getPrivate()->destroyTimeline(timeline, true);
    // The entry goes only now because destroyEngineTimeline looks it up to find the engine id. The
    // result of destroyTimeline is not consulted: a timeline kept for its nesting leaves this
    // table too. The release comes last, since it may drop the final reference.
    m_timelines.erase(found);
    timeline->release();
    return true;
}

void CEkStreamingContext::destroyRemainingTimelines()
{
    if (m_timelines.empty())
        return;
    ekCritical("There are still %d timeline object(s) undestroyed!", int(m_timelines.size()));
    for (const auto& entry : m_timelines) {
        if (entry.second.container)
            removeLiveWindow(entry.second.container->widget());
    }
    // Entries are read while their engine timelines go, so the table is
    // emptied only afterwards.
    for (const auto& entry : m_timelines)
        getPrivate()->destroyTimeline(entry.first, false);
    // References are dropped in a pass of their own, after every timeline has been through
    // destroyTimeline, so no key of the table dangles while that work runs. The nesting check is
    // off there, so the order of the table does not matter.
    for (const auto& entry : m_timelines)
        entry.first->release();
    m_timelines.clear();
}

int64_t CEkStreamingContext::getTimelineCurrentPosition(CEkProjTimeline* timeline)
{
    TimelineEntry* entry = findEntry(timeline);
    if (!entry) {
        ekCritical("failed to get timelineInfo");
        return 0;
    }
    // Without an engine timeline the last saved position answers, and no engine is started for the
    // question.
    if (entry->engineTimelineId == 0)
        return entry->cachedPosition;
    if (!EnsureStreamingEngine()) {
        ekCritical("failed to EnsureStreamingEngine");
        return 0;
    }
    CEkStreamingTimeline* engineTimeline = m_engine->findEngineTimeline(entry->engineTimelineId);
    if (!engineTimeline) {
        ekCritical("Invalid engine timeline id(%d)!", entry->engineTimelineId);
        return 0;
    }
    // Saving each reading keeps the cached value current for the time when the engine timeline is
    // gone.
    entry->cachedPosition = engineTimeline->getCurrentStreamTime();
    return entry->cachedPosition;
}

// Compiles the timeline and those nested in it, and returns its engine id or -1. All ids are
// settled before anything is built, because each compilation receives the whole map and can refer
// to the others by id.
int32_t CEkStreamingContext::ensureEngineTimeline(CEkProjTimeline* timeline)
{
    if (!EnsureStreamingEngine())
        return -1;
    std::vector<CEkProjTimeline*> nested;
    timeline->collectNestedTimelines(&nested);
    EkEngineTimelineIds ids;
    // The timeline joins the list just for the id pass and is popped again, so that it is built
    // last, after those it plays.
    nested.push_back(timeline);
    for (CEkProjTimeline* each : nested) {
        const TimelineEntry* entry = findEntry(each);
        // Existing ids are reused. Suppose a nested timeline already has id 3 and the engine hands
        // out 7 next: the map holds 3 and 7, the nested build returns 3 at once, and only the
        // outer timeline is built, as 7.
        ids[each] = entry && entry->engineTimelineId != 0 ? entry->engineTimelineId
                                                          : int32_t(m_engine->nextTimelineId());
    }
    nested.pop_back();
    for (CEkProjTimeline* each : nested) {
        // Nested timelines built before a failure keep their ids, so a later call picks them up
        // again.
        if (createEngineTimeline(each, ids) < 0)
            return -1;
    }
    return createEngineTimeline(timeline, ids);
}

int32_t CEkStreamingContext::createEngineTimeline(CEkProjTimeline* timeline,
                                                  const EkEngineTimelineIds& ids)
{
    const auto id = ids.find(timeline);
    TimelineEntry* entry = findEntry(timeline);
    if (!m_engine || id == ids.end() || !entry)
        return -1;
    // An engine timeline that exists is returned as it is, not rebuilt; destroyEngineTimeline has
    // to run first for a fresh compilation.
    if (entry->engineTimelineId != 0)
        return entry->engineTimelineId;
    const SEkAudioResolution& audio = timeline->getAudioResolution();
    CEkEngineTimeline description(timeline->getVideoResolution(), timeline->getFrameRate(),
                                  timeline->getAspectRatioFlag(), uint32_t(audio.sampleRate),
                                  uint32_t(audio.channelCount), timeline);
    if (!timeline->createEngineTimeline(&description, ids) ||
        !m_engine->addEngineTimeline(&description, uint32_t(id->second))) {
        ekCritical("Failed to create engine timeline!");
        return -1;
    }
    // The id is recorded only once the engine has accepted the description; after a failure the
    // entry still reads 0 and the next attempt starts over.
    entry->engineTimelineId = id->second;
    return id->second;
}

void CEkStreamingContext::destroyEngineTimeline(CEkProjTimeline* timeline)
{
    if (m_engine)
        m_engine->stop(0);
    TimelineEntry* entry = findEntry(timeline);
    if (!entry)
        return;
    if (entry->engineTimelineId > 0 && m_engine) {
        const uint32_t id = uint32_t(entry->engineTimelineId);
        // The position is saved before the removal, since it can't be read afterwards. A timeline
        // standing at 2500 goes on reporting 2500 from getTimelineCurrentPosition.
        if (CEkStreamingTimeline* engineTimeline = m_engine->findEngineTimeline(id))
            entry->cachedPosition = engineTimeline->getCurrentStreamTime();
        m_engine->removeEngineTimeline(id);
    }
    // Back to 0, so the next ensureEngineTimeline takes a new id and compiles again.
    entry->engineTimelineId = 0;
}
