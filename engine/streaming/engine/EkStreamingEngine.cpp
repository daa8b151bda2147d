/*
 * Carries out the engine's control side: it forwards playback, seek, compile and stop requests to
 * the state manager, and starts the components by a direct call to the output stage and events to
 * the others. State and sub-state share one atomic word, while compiled timelines live in a map
 * guarded by a reader/writer lock. Component threads ask for more work by returning a credit and
 * posting an event to the source. Their status reports are posted to the engine itself, so they
 * are handled later in its event handler and not on the reporting thread.
 */
#include "engine/streaming/engine/EkStreamingEngine.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/media/readers/EkInterruptionRefObject.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include <limits>

// The stop runs while the old callback is still in place, so a state change it reports
// synchronously reaches the old callback and not the new one.
void CEkStreamingEngine::setCallback(IEkStreamingEngineCallback* callback)
{
    stop(0);
    m_callback = callback;
}

uint32_t CEkStreamingEngine::getState(uint32_t* subState) const
{
    // One load serves both halves, so state and sub-state come from the same setState call. A word
    // of 0x00020003 reads as state 3 with sub-state 2.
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
    // After 2147483647 comes 1, so 0 is never handed out and the cast to int32_t in
    // addEngineTimeline stays positive.
    m_nextTimelineId = id == uint32_t(std::numeric_limits<int32_t>::max()) ? 1 : id + 1;
    return id;
}

bool CEkStreamingEngine::addEngineTimeline(const CEkEngineTimeline* description, uint32_t id)
{
    CEkStreamingTimeline* timeline =
        CEkStreamingTimeline::create(description, m_audioOutputDeviceInfo);
    if (!timeline)
        return false;
    timeline->setEngineTimelineId(int32_t(id));
    {
        // The map takes over the reference from create; removeEngineTimeline releases it. The
        // exclusive lock ends with this block, before the sources are told, so a lookup they make
        // for the new id can get the lock and find the timeline.
        std::unique_lock<std::shared_mutex> lock(m_timelinesLock);
        m_timelines[id] = timeline;
    }
    if (m_components.videoSource)
        m_components.videoSource->addEngineTimeline(id);
    if (m_components.audioSource)
        m_components.audioSource->addTimelineState(id);
    return true;
}

void CEkStreamingEngine::removeEngineTimeline(uint32_t id)
{
    if (m_stateManager->isStopping()) {
        CEkMessageLogger().critical(
            "You can't destroy timeline while streaming engine is being stopped!");
        return;
    }
    // Stopping comes before the exclusive lock, so components still finishing work can look
    // timelines up meanwhile. An unknown id is noticed only afterwards, so even that call stops
    // the engine.
    m_stateManager->stop(0);
    std::unique_lock<std::shared_mutex> lock(m_timelinesLock);
    const auto found = m_timelines.find(id);
    if (found == m_timelines.end()) {
        CEkMessageLogger().critical("Try to destory invalid timeline!");
        return;
    }
    found->second->release();
    m_timelines.erase(found);
    // The sources get only the id, and by now a lookup of it returns null. Unlocking first keeps
    // their lookups from blocking on this thread.
    lock.unlock();
    if (m_components.videoSource)
        m_components.videoSource->removeEngineTimeline(id);
    if (m_components.audioSource)
        m_components.audioSource->removeTimelineState(id);
}

// The lock covers the map search only. The returned pointer carries no reference of its own, so it
// must not be used after removeEngineTimeline has released the timeline.
CEkStreamingTimeline* CEkStreamingEngine::findEngineTimeline(uint32_t id) const
{
    std::shared_lock<std::shared_mutex> lock(m_timelinesLock);
    const auto found = m_timelines.find(id);
    return found == m_timelines.end() ? nullptr : found->second;
}

void CEkStreamingEngine::setState(uint32_t state, uint32_t subState, bool notify)
{
    const uint32_t word = (subState << 16) | (state & 0xFFFF);
    // The exchange stores the new word and yields the old one in a single step, so the callback
    // already reads the new state through getState. Going from state 3, sub-state 0 to state 3,
    // sub-state 1 stores the word but calls nobody.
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
    // An end of stream reported in another state, such as during an export or after a stop, is
    // dropped here.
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

void CEkStreamingEngine::setInterruption(bool interrupted)
{
    // The flag sits in an object that interruption() hands out, so its holders see the change
    // without an event.
    m_interruption->interrupted = interrupted;
}

bool CEkStreamingEngine::playbackTimeline(uint32_t timelineId, int64_t start, int64_t end,
                                          uint32_t targetId, const SEkVideoResolution& resolution,
                                          uint32_t preload, CEkTimeRemap* timeMap,
                                          uint32_t playbackFlags)
{
    return m_stateManager->playbackTimeline(timelineId, start, end, targetId, resolution, preload,
                                            timeMap, playbackFlags);
}

bool CEkStreamingEngine::seekTimeline(uint32_t timelineId, int64_t time, uint32_t targetId,
                                      const SEkVideoResolution& resolution, uint32_t seekFlags)
{
    return m_stateManager->seekTimeline(timelineId, time, targetId, resolution, seekFlags);
}

bool CEkStreamingEngine::compileTimeline(uint32_t timelineId, int64_t start, int64_t end,
                                         const CEkString& path,
                                         const SEkVideoResolution& resolution,
                                         const SEkRational& frameRate,
                                         const EkVariantMap& configuration, uint32_t compileFlags)
{
    return m_stateManager->PrepareFileWriter(timelineId, start, end, path, resolution, frameRate,
                                             configuration, compileFlags);
}

// Starts from the receiving end: the output stage is started before the processor and source are
// even posted to, so it is ready for the first paced frame.
void CEkStreamingEngine::startPlaybackComponents(const SEkPlaybackStart& start,
                                                 const SEkRational& frameRate)
{
    const bool unpaced = start.flags & EkPlaybackUnpaced;
    if (!unpaced)
        m_components.output->start(findEngineTimeline(start.timelineId), start.start, start.timeMap,
                                   start.flags & EkPlaybackLowLatency);
    CEkObject::postEvent(m_components.videoProcessor->receiver(),
                         new CEkEvent(EkVideoProcessorStartEventType));
    // The event copies the start and counts its own reference to the time map, so the caller's
    // start need not outlive this call.
    CEkObject::postEvent(m_components.videoSource->receiver(),
                         new CEkVideoSourceStartPlaybackEvent(start, frameRate));
    // Sound plays only when paced and where an audio output device is described.
    if (!unpaced && m_audioOutputDeviceInfo && m_components.audioSource)
        CEkObject::postEvent(
            m_components.audioSource->receiver(),
            new CEkAudioSourceStartPlaybackEvent(start.timelineId, start.start, start.end));
}

void CEkStreamingEngine::requestNextVideoFrame()
{
    // The credit must be back before the event is posted. With 0 credits left, a source thread
    // that ran the event first would fail in takeVideoCredit and make no frame for it; this way it
    // finds 1.
    ++m_videoCredits;
    CEkObject::postEvent(m_components.videoSource->receiver(), new CEkVideoSourceNextFrameEvent);
}

void CEkStreamingEngine::requestNextAudioSamples()
{
    // Same order as for video, on the separate audio counter, which starts at 14.
    ++m_audioCredits;
    CEkObject::postEvent(m_components.audioSource->receiver(),
                         new CEkEvent(EkAudioSourceNextSamplesEventType));
}

bool CEkStreamingEngine::postToVideoProcessor(IEkEffectContext* context, bool cachesOnly,
                                              const char* failure)
{
    if (!m_components.videoProcessor) {
        // The message is passed as an argument and not as the format, so a percent sign in it
        // would be printed as it is.
        ekCritical("%s", failure);
        return false;
    }
    // The event holds its own reference to the context until it is deleted, so the caller may drop
    // its own after this returns. True means the work was posted, not that it is done.
    CEkObject::postEvent(m_components.videoProcessor->receiver(),
                         new CEkVideoProcessorCleanupEffectContextEvent(context, cachesOnly));
    return true;
}

bool CEkStreamingEngine::releaseEffectContextResources(IEkEffectContext* context)
{
    return postToVideoProcessor(context, false,
                                "Failed to release resources from effect context object since "
                                "video processor is not available!");
}

bool CEkStreamingEngine::clearEffectContextCaches(IEkEffectContext* context)
{
    return postToVideoProcessor(context, true,
                                "Failed to clear cached resources from effect context object "
                                "since video processor is not available!");
}

void CEkStreamingEngine::reclaimResources(uint32_t componentMask, uint32_t flags, bool async)
{
    // Depends only on the async flag: a synchronous call stops the engine even when the mask
    // selects no component.
    if (!async)
        stop(0);
    // Built anew at each call, so a file writer that was made later on demand is included.
    const std::pair<uint32_t, IEkStreamingEngineComponent*> components[] = {
        {EkComponentVideoSource, m_components.videoSource},
        {EkComponentAudioSource, m_components.audioSource},
        {EkComponentVideoProcessor, m_components.videoProcessor},
        {EkComponentFileWriter, m_components.fileWriter},
    };
    for (const auto& component : components) {
        // A mask of 0x5 reaches the video source and then the video processor; selected components
        // that do not exist are skipped. When synchronous, each answer is awaited before the next
        // request goes out.
        if ((componentMask & component.first) && component.second)
            EkSendStreamingSyncRequest(component.second->receiver(),
                                       EkStreamingSyncRequestKind::Reclaim, flags, !async);
    }
}
