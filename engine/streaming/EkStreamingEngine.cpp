/*
 * Keeps the streaming state in one atomic word and the engine timelines in a map that holds one
 * reference to each. Stopping goes through the state manager and is requested before the callback
 * is replaced, a timeline is released or the engine is destroyed. State changes reach the callback
 * directly on the calling thread, whereas the notify methods post events to this handler for
 * onEvent.
 */
#include "engine/streaming/EkStreamingEngine.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/media/EkInterruptionRefObject.h"
#include "engine/streaming/EkStreamingEngineBudget.h"
#include "engine/streaming/EkStreamingEngineCallback.h"
#include "engine/streaming/EkStreamingEngineEvents.h"
#include "engine/streaming/EkStreamingEngineStateManager.h"
#include "engine/streaming/EkStreamingTimeline.h"

#include <limits>

CEkStreamingEngine::CEkStreamingEngine(uint32_t flags,
                                       const SEkStreamingEngineComponents& components)
    : m_flags(flags), m_poolSize(EkEnginePoolSizeFromEnvironment()), m_components(components),
      m_interruption(new CEkInterruptionRefObject)
{
    // Created in the body, once the other members are initialized, because it receives a pointer
    // to this engine.
    m_stateManager = std::make_unique<CEkStreamingEngineStateManager>(this);
}

CEkStreamingEngine::~CEkStreamingEngine()
{
    stop(0);
    // The state manager joins its "Stopper" thread, which may still post to
    // this handler, before the handler's queue goes.
    m_stateManager.reset();
    for (const auto& entry : m_timelines)
        entry.second->release();
    m_interruption->release();
}

void CEkStreamingEngine::setCallback(IEkStreamingEngineCallback* callback)
{
    stop(0);
    m_callback = callback;
}

uint32_t CEkStreamingEngine::getState(uint32_t* subState) const
{
    // One load gives both halves from the same moment: 0x00020003 is state 3 with sub-state 2.
    const uint32_t word = m_stateWord.load();
    if (subState)
        *subState = word >> 16;
    return word & 0xFFFF;
}

void CEkStreamingEngine::stop(uint32_t stopFlags)
{
    m_stateManager->stop(stopFlags);
}

uint32_t CEkStreamingEngine::nextTimelineId()
{
    const uint32_t id = m_nextTimelineId;
    // After 2147483647 comes 1. Ids stay positive as int32_t, and 0 is left to mean no engine
    // timeline.
    m_nextTimelineId = id == uint32_t(std::numeric_limits<int32_t>::max()) ? 1 : id + 1;
    return id;
}

bool CEkStreamingEngine::addEngineTimeline(const CEkEngineTimeline* description, uint32_t id)
{
    CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(description);
    if (!timeline)
        return false;
    // The map takes over the reference, so the id must not be in use: an existing entry would be
    // overwritten without a release.
    m_timelines[id] = timeline;
    return true;
}

void CEkStreamingEngine::removeEngineTimeline(uint32_t id)
{
    if (m_stateManager->isStopping()) {
        CEkMessageLogger().critical(
            "You can't destroy timeline while streaming engine is being stopped!");
        return;
    }
    // The stop comes before the lookup, so even an unknown id ends the current streaming.
    m_stateManager->stop(0);
    const auto found = m_timelines.find(id);
    if (found == m_timelines.end()) {
        CEkMessageLogger().critical("Try to destory invalid timeline!");
        return;
    }
    found->second->release();
    m_timelines.erase(found);
}

CEkStreamingTimeline* CEkStreamingEngine::findEngineTimeline(uint32_t id) const
{
    // The pointer is lent without an added reference and holds only until the timeline is removed.
    const auto found = m_timelines.find(id);
    return found == m_timelines.end() ? nullptr : found->second;
}

void CEkStreamingEngine::setState(uint32_t state, uint32_t subState, bool notify)
{
    const uint32_t word = (subState << 16) | (state & 0xFFFF);
    // The exchange returns exactly the word it replaced, so concurrent callers each compare
    // against their own predecessor. Going from 0x3 to 0x20003 changes only the sub-state and
    // calls nobody.
    const uint32_t previous = m_stateWord.exchange(word);
    if (notify && (previous & 0xFFFF) != (word & 0xFFFF) && m_callback)
        m_callback->onStreamingEngineStateChanged(state);
}

void CEkStreamingEngine::setCurrentIds(uint32_t timelineId, uint32_t targetId)
{
    m_currentTimelineId = timelineId;
    m_targetId = targetId;
}

void CEkStreamingEngine::notifyPlaybackEOF()
{
    // The state is checked when the report is made, not when the event is delivered.
    if (state() == EkStreamingEnginePlayback)
        postEvent(this, new CEkStreamingStatusEvent(EkStatusPlaybackEOF));
}

void CEkStreamingEngine::notifyStreamingError(int32_t type, const CEkString& path)
{
    postEvent(this, new CEkStreamingStatusEvent(EkStatusStreamingError, type, 0, path));
}

void CEkStreamingEngine::notifyAudioOutputDelay(int64_t milliseconds)
{
    postEvent(this, new CEkStreamingStatusEvent(EkStatusAudioOutputDelay, 0, milliseconds));
}
