#include "engine/streaming/EkStreamingEngine.h"

#include "engine/media/EkInterruptionRefObject.h"
#include "engine/streaming/EkStreamingEngineCallback.h"
#include "engine/streaming/EkStreamingEngineEvents.h"
#include "engine/streaming/EkStreamingEngineStateManager.h"

CEkStreamingEngine::CEkStreamingEngine(uint32_t flags,
                                       const SEkStreamingEngineComponents& components)
    : m_flags(flags), m_components(components), m_interruption(new CEkInterruptionRefObject)
{
    m_stateManager = std::make_unique<CEkStreamingEngineStateManager>(this);
}

CEkStreamingEngine::~CEkStreamingEngine()
{
    // The state manager joins its "Stopper" thread, which may still post to
    // this handler, before the handler's queue goes.
    m_stateManager.reset();
    m_interruption->release();
}

void CEkStreamingEngine::setCallback(IEkStreamingEngineCallback* callback)
{
    m_stateManager->stop(0);
    m_callback = callback;
}

void CEkStreamingEngine::setState(uint32_t state, uint32_t subState, bool notify)
{
    const uint32_t word = (subState << 16) | (state & 0xFFFF);
    const uint32_t previous = m_stateWord.exchange(word);
    if (notify && previous != word && m_callback)
        m_callback->onStreamingEngineStateChanged(state);
}

void CEkStreamingEngine::setCurrentIds(uint32_t timelineId, uint32_t targetId)
{
    m_currentTimelineId = timelineId;
    m_targetId = targetId;
}

void CEkStreamingEngine::resetVideoPipeline()
{
    m_pipelineDepth = kDefaultPipelineDepth;
    m_videoCredits = kDefaultPipelineDepth;
}

void CEkStreamingEngine::notifyPlaybackEOF()
{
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
