/*
 * Stops the engine, either on the calling thread or on a stopper thread, and closes each stop on
 * the GUI thread. Both ways share finishStop(), which delivers queued reports, sets the stopped
 * state and clears what the run left in the engine. While an asynchronous stop runs, one request
 * may wait in m_pendingRequest, and onAsyncStopFinished() runs it afterwards. m_stopping makes new
 * requests fail, whereas m_asyncStopRunning makes them wait.
 */
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"

#include "engine/core/thread/EkThread.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/engine/EkStreamingEngineComponent.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingEngineStateManagerStopper.h"

namespace {

// Raises the component's flag for the time of its stop request.
void stopFlagged(IEkStreamingEngineComponent* component, uint32_t stopFlags)
{
    // Components may be missing; the file writer, for one, is only ensured when a compile is
    // requested.
    if (!component)
        return;
    component->setStopFlag(true);
    component->stop(stopFlags);
    component->setStopFlag(false);
}

// Reports still queued when a stop begins, delivered before the state
// changes, in this order.
constexpr int kQueuedReportTypes[] = {
    EkStreamingCaptureDeviceCapsEventType,
    EkStreamingCapturePreviewResEventType,
    EkStreamingCaptureRecordingDurationEventType,
    EkStreamingAudioOutputEventType,
    EkPlaybackPreloadingCompletionEventType,
    EkStreamingStatusEventType,
    EkStreamingCompileEventType,
};

} // namespace

CEkStreamingEngineStateManager::CEkStreamingEngineStateManager(CEkStreamingEngine* engine)
    : m_engine(engine)
{
}

CEkStreamingEngineStateManager::~CEkStreamingEngineStateManager()
{
    if (!m_stopper)
        return;
    // The stopper lives on its own thread, so its deletion is queued there before the thread is
    // told to quit. The wait matters because the stopper holds a pointer to this manager.
    m_stopper->deleteLater();
    m_stopperThread->quit();
    m_stopperThread->wait();
}

void CEkStreamingEngineStateManager::stop(uint32_t stopFlags)
{
    // Without the engine's permission the stop becomes synchronous and keeps its other flags: 0x6
    // turns into 0x4.
    if (!(m_engine->flags() & EkEngineFlagAsyncStop))
        stopFlags &= ~uint32_t(EkStopAsync);
    if (stopFlags & EkStopAsync)
        stopAsync(stopFlags);
    else
        stopSync(stopFlags, true);
}

void CEkStreamingEngineStateManager::stopAsync(uint32_t stopFlags)
{
    if (m_asyncStopRunning) {
        // A queued seek still runs, and the engine stops again after it.
        if (m_pendingRequest && m_pendingRequest->kind == BaseRequest::Seek) {
            m_pendingRequest->stopAfter = true;
            m_pendingRequest->stopFlags = stopFlags;
            return;
        }
        // A waiting playback or compile is cancelled by the stop, unlike a seek, whose frame is
        // still wanted.
        m_pendingRequest.reset();
        m_stopRequested = true;
        return;
    }
    if (m_engine->state() == EkStreamingEngineStopped)
        return;
    startAsyncStop(stopFlags);
    // Must follow startAsyncStop(), which clears this mark. The mark becomes the report argument
    // of finishStop().
    m_stopRequested = true;
}

void CEkStreamingEngineStateManager::startAsyncStop(uint32_t stopFlags)
{
    if (m_asyncStopRunning)
        return;
    if (!m_stopper) {
        m_stopperThread = std::make_unique<CEkThread>();
        m_stopperThread->setObjectName(CEkString("Stopper"));
        m_stopperThread->start(EkInheritPriority);
        m_stopper = new CEkStreamingEngineStateManagerStopper(this);
        m_stopper->moveToThread(m_stopperThread.get());
    }
    m_stopDone.reset();
    CEkObject::postEvent(m_stopper, new CEkStreamingEngineAsyncStopEvent(stopFlags));
    m_asyncStopRunning = true;
    m_stopRequested = false;
}

void CEkStreamingEngineStateManager::onAsyncStopFinished()
{
    if (!m_asyncStopRunning)
        return;
    // The pending request is taken only after this call, so a stop made from a callback inside it
    // can still cancel or amend that request.
    finishStop(m_stopRequested);
    std::unique_ptr<BaseRequest> pending = std::move(m_pendingRequest);
    // Cleared before the request runs, because processRequest() refuses playback and compile while
    // it is set.
    m_asyncStopRunning = false;
    m_stopRequested = false;
    if (!pending)
        return;
    const bool stopAfter = pending->stopAfter;
    const uint32_t stopFlags = pending->stopFlags;
    runRequest(std::move(pending));
    if (stopAfter && m_engine->state() != EkStreamingEngineStopped) {
        startAsyncStop(stopFlags);
        m_stopRequested = true;
    }
}

void CEkStreamingEngineStateManager::stopSync(uint32_t stopFlags, bool report)
{
    if (m_asyncStopRunning) {
        if (m_pendingRequest && m_pendingRequest->kind == BaseRequest::Seek) {
            // A seek that still waits will run during the event delivery below. Without this reset
            // it would start another asynchronous stop in the middle of this one.
            m_pendingRequest->stopAfter = false;
            m_pendingRequest->stopFlags = 0;
        }
        else {
            m_pendingRequest.reset();
        }
        m_stopDone.wait(CEkSyncEvent::kWaitForever);
        // The GUI thread was blocked in the wait, so the finish event is delivered by hand. That
        // runs onAsyncStopFinished() and perhaps a waiting seek, which is why the state is checked
        // again.
        CEkPlatformEventHandler::sendPostedEvents(m_engine, EkStreamingAsyncStopFinishedEventType);
        if (m_engine->state() != EkStreamingEngineStopped)
            stopComponents(stopFlags);
        finishStop(report);
        return;
    }
    if (m_engine->state() == EkStreamingEngineStopped)
        return;
    if (!(stopFlags & EkStopNoAutoInterrupt) && (m_engine->flags() & EkEngineFlagInterruptOnStop))
        stopFlags |= EkStopInterrupt;
    m_stopping = true;
    stopComponents(stopFlags);
    m_stopping = false;
    finishStop(report);
}

void CEkStreamingEngineStateManager::stopComponents(uint32_t stopFlags)
{
    const SEkStreamingEngineComponents& components = m_engine->components();
    const bool interrupt = stopFlags & EkStopInterrupt;
    // A source waiting for web data would otherwise hold its stop until the
    // data came; the waits stay aborted until both sources have stopped.
    CEkWebReaderManager* web = m_engine->webReaderManager();
    web->setAbortWaits(true);
    if (interrupt)
        m_engine->setInterruption(true);
    // Stages stop in the order the data flows, sources first, so that none is still being fed by a
    // running stage before it.
    stopFlagged(components.videoSource, stopFlags);
    stopFlagged(components.audioSource, stopFlags);
    web->setAbortWaits(false);
    stopFlagged(components.videoProcessor, stopFlags);
    if (components.output)
        components.output->stop();
    m_engine->clearFirstFrame();
    stopFlagged(components.fileWriter, stopFlags);
    if (interrupt)
        m_engine->setInterruption(false);
}

void CEkStreamingEngineStateManager::finishStop(bool report)
{
    // Read before setState() overwrites it; onPlaybackStopped() likewise needs the timeline id
    // before setCurrentIds() clears it.
    const uint32_t stateBefore = m_engine->state();
    // Callbacks made from here can't start a new request, since the public calls refuse while this
    // is set.
    m_stopping = true;
    for (int type : kQueuedReportTypes)
        CEkPlatformEventHandler::sendPostedEvents(m_engine, type);
    m_engine->setState(EkStreamingEngineStopped, 0, report);
    if (stateBefore == EkStreamingEnginePlayback && m_engine->callback())
        m_engine->callback()->onPlaybackStopped(m_engine->currentTimelineId());
    m_engine->setCurrentIds(0, 0);
    m_engine->resetVideoPipeline();
    m_stopping = false;
}
