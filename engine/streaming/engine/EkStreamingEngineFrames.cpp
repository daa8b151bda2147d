/*
 * Carries frame requests, source frames and end-of-stream marks between the engine's components,
 * and guards two pieces of state shared between threads. Work for the video processor is posted to
 * its receiver as events, so these calls return before it is done. The host's frame callback sits
 * behind a reader-writer lock, and the effect contexts registered by sources sit in a list with
 * its own mutex, which holds one reference per entry until the list is stopped.
 */
#include "engine/streaming/engine/EkStreamingEngine.h"

#include "engine/core/kernel/EkObject.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/processor/EkStreamingVideoProcessorEvents.h"

// The returned lock is what keeps the callback usable: setHostFrameCallback() needs the lock
// exclusively, so it waits for every reader. Callers must hold the lock while they use the
// pointer, which may be null, and must not set the callback on the same thread meanwhile.
std::shared_lock<std::shared_mutex>
CEkStreamingEngine::readHostFrameCallback(IEkStreamingVideoFrameGrabberCallback** callback) const
{
    std::shared_lock<std::shared_mutex> lock(m_hostFrameCallbackLock);
    *callback = m_hostFrameCallback;
    return lock;
}

void CEkStreamingEngine::setHostFrameCallback(IEkStreamingVideoFrameGrabberCallback* callback)
{
    std::unique_lock<std::shared_mutex> lock(m_hostFrameCallbackLock);
    m_hostFrameCallback = callback;
}

void CEkStreamingEngine::addSourceRegistration(IEkEffectContext* context)
{
    if (!context)
        return;
    // The reference is released in stopSourceRegistrations(). A context added twice has two
    // entries and two references, and is reset twice.
    context->AddRef();
    std::lock_guard<std::mutex> lock(m_registrationsMutex);
    m_sourceRegistrations.push_back(context);
}

void CEkStreamingEngine::stopSourceRegistrations()
{
    std::lock_guard<std::mutex> lock(m_registrationsMutex);
    // The mutex is held during ResetState() and is not recursive, so a context must not call back
    // into the registration methods from there.
    for (IEkEffectContext* context : m_sourceRegistrations) {
        context->ResetState();
        context->Release();
    }
    m_sourceRegistrations.clear();
}

size_t CEkStreamingEngine::sourceRegistrationCount() const
{
    std::lock_guard<std::mutex> lock(m_registrationsMutex);
    return m_sourceRegistrations.size();
}

void CEkStreamingEngine::submitFrameRequest(SEkStreamingOperation* request)
{
    // A request that can't be served is deleted here and its credit returned, so the caller must
    // not touch it after this call.
    if (state() == EkStreamingEngineStopped || !m_components.videoProcessor) {
        delete request;
        requestNextVideoFrame();
        return;
    }
    CEkObject::postEvent(m_components.videoProcessor->receiver(),
                         new CEkVideoProcessorStreamingOperationEvent(request));
}

void CEkStreamingEngine::submitSourceFrame(IEkVideoFrame* frame, int64_t streamingNumber,
                                           int64_t clipTime, int64_t outputTime,
                                           CEkSourceVideoFrameDesc* description)
{
    if (m_components.videoProcessor)
        CEkObject::postEvent(m_components.videoProcessor->receiver(),
                             new CEkVideoProcessorNotifyFrameEvent(frame, streamingNumber, clipTime,
                                                                   outputTime, description));
}

void CEkStreamingEngine::linkNestedTimeline(int64_t streamingNumber, int64_t parentSequence,
                                            int64_t childSequence, int32_t trackIndex)
{
    if (m_components.videoProcessor)
        CEkObject::postEvent(m_components.videoProcessor->receiver(),
                             new CEkVideoProcessorNotifyTimelineEvent(
                                 streamingNumber, parentSequence, childSequence, trackIndex));
}

void CEkStreamingEngine::onVideoEndOfStream()
{
    // In states other than playback and compiling, the end of the stream has no effect.
    if (state() == EkStreamingEnginePlayback && m_components.output)
        m_components.output->endOfStream();
    else if (state() == EkStreamingEngineCompiling && m_components.fileWriter)
        CEkObject::postEvent(m_components.fileWriter->receiver(),
                             new CEkEvent(EkFileWriterFlushEventType));
}
