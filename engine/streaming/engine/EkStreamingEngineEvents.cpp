/*
 * Receives the events posted to the engine and turns them into state changes and callback reports.
 * Each event is dispatched by type; status events are dispatched again by subtype, first for what
 * the engine itself must do, then for what the callback is told. Ends of playback and export lead
 * to a stop through the state manager, and source failures during an export go to the file writer.
 * The callback is optional, and the engine's own steps run without it.
 */
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/context/EkStreamingCaptureDeviceCapsEvent.h"
#include "engine/streaming/context/EkStreamingCaptureRecordingDurationEvent.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "engine/core/log/EkMessageLogger.h"

void CEkStreamingEngine::onEvent(CEkEvent* event)
{
    // The type alone selects the cast, so an event posted under one of these types must be of the
    // matching class.
    switch (event->type()) {
    case EkStreamingStatusEventType:
        onStatus(*static_cast<CEkStreamingStatusEvent*>(event));
        break;
    case EkStreamingCompileEventType:
        onCompileCompleted(*static_cast<CEkStreamingCompileEvent*>(event));
        break;
    case EkStreamingAsyncStopFinishedEventType:
        m_stateManager->onAsyncStopFinished();
        break;
    case EkPlaybackPreloadingCompletionEventType:
        onPreloadingCompleted(*static_cast<CEkPlaybackPreloadingCompletionEvent*>(event));
        break;
    case EkStreamingCaptureDeviceCapsEventType:
        if (m_callback) {
            auto* caps = static_cast<CEkStreamingCaptureDeviceCapsEvent*>(event);
            m_callback->onCaptureDeviceCapsReady(caps->deviceIndex, caps->caps);
        }
        break;
    case EkStreamingCaptureRecordingDurationEventType:
        if (m_callback) {
            auto* duration = static_cast<CEkStreamingCaptureRecordingDurationEvent*>(event);
            m_callback->onCaptureRecordingDuration(duration->deviceIndex, duration->duration,
                                                   duration->startTime);
        }
        break;
    // Capture reports and the played-audio notice: nothing in this system
    // posts them.
    case EkStreamingCapturePreviewResEventType:
    case EkStreamingAudioOutputEventType:
        break;
    default:
        CEkMessageLogger().critical("Invalid engine event type!");
        break;
    }
}

// Second half of a playback start: the components are started only once preloading has finished. A
// completion that does not fit the current state, timeline or target is logged and dropped without
// a report.
void CEkStreamingEngine::onPreloadingCompleted(
    const CEkPlaybackPreloadingCompletionEvent& completion)
{
    const SEkPlaybackStart& start = completion.start;
    if (state() != EkStreamingEnginePlayback) {
        ekCritical("Invalid streaming engine state for preload completion notification!");
        return;
    }
    // With a stop under way nothing may be started any more, so the checks and the start are
    // skipped, yet the completion is still reported below.
    if (!m_stateManager->isStopUnderWay()) {
        // Guards against a completion left over from an earlier playback: both the timeline and
        // the target must still be the current ones.
        if (start.timelineId != m_currentTimelineId || start.targetId != m_targetId) {
            ekCritical("Playback information mismatch for preload completion notification!");
            return;
        }
        CEkStreamingTimeline* timeline = findEngineTimeline(start.timelineId);
        if (!timeline) {
            ekCritical("Invalid timeline id(%u) for preload completion notification!",
                       start.timelineId);
            return;
        }
        startPlaybackComponents(start, timeline->frameRate());
    }
    if (m_callback)
        m_callback->onPlaybackPreloadingCompletion(start.timelineId);
}

// More than one event can end the same run, such as the compile result and the compile finished
// status. A request that arrives during a stop is dropped, so the stop is not begun twice.
void CEkStreamingEngine::stopUnlessStopping()
{
    if (!m_stateManager->isStopUnderWay())
        m_stateManager->stop(0);
}

void CEkStreamingEngine::onCompileCompleted(const CEkStreamingCompileEvent& compiled)
{
    // Reported before the stop is requested, while the current timeline id still names the export
    // that ended.
    if (m_callback)
        m_callback->onCompileCompleted(m_currentTimelineId, compiled.flag, compiled.resultCode,
                                       compiled.errorText, compiled.value);
    stopUnlessStopping();
}

// Does nothing unless an export is running and its writer exists, so callers need not check the
// state. The export is not ended here: the writer is told and brings it to its end.
void CEkStreamingEngine::failCompileForSource(const CEkString& path)
{
    if (state() == EkStreamingEngineCompiling && m_components.fileWriter)
        m_components.fileWriter->notifySourceFailure(path);
}

void CEkStreamingEngine::failCompileForFrame(const CEkString& path)
{
    if (state() == EkStreamingEngineCompiling && m_components.fileWriter)
        m_components.fileWriter->notifyFrameFailure(path);
}

// Works in two passes over the subtype. The first does the engine's own work and returns early for
// the two subtypes that end a run; the second only reports. A streaming error takes part in both:
// the writer hears of it first, then the callback.
void CEkStreamingEngine::onStatus(const CEkStreamingStatusEvent& status)
{
    // Read once before anything below can request a stop, so both passes judge the status by the
    // state it arrived in.
    const bool stopping = m_stateManager->isStopping();
    switch (status.subtype) {
    case EkStatusPlaybackEOF: {
        // Copied before the stop, so the report names the playback that ended whatever the stop
        // does to the member.
        const uint32_t timelineId = m_currentTimelineId;
        stopUnlessStopping();
        if (m_callback)
            m_callback->onPlaybackEOF(timelineId);
        return;
    }
    case EkStatusCompileFinished:
        // No report from here: the result reaches the callback through the separate compile event.
        stopUnlessStopping();
        return;
    case EkStatusPlaybackNotStarted:
    // Neither of these two has a case in the second pass, so outside an export they have no
    // effect.
    case EkStatusAudioNotStarted:
        // A source failed: an export ends through its file writer.
        failCompileForSource(status.text);
        break;
    case EkStatusStreamingError:
        // A source file that cannot be read costs the export its pictures:
        // the export fails and names the file, instead of encoding what
        // stands in for them.
        if (status.firstValue == kEkStreamingErrorRead ||
            status.firstValue == kEkStreamingErrorOpen)
            failCompileForSource(status.text);
        break;
    }
    if (!m_callback)
        return;
    switch (status.subtype) {
    case EkStatusFramePresented:
        // Positions that were still queued when the stop began are dropped, as is export progress
        // below.
        if (!stopping)
            m_callback->onPlaybackTimelinePosition(m_currentTimelineId, status.secondValue);
        break;
    case EkStatusCompileProgress:
        if (stopping)
            break;
        // A second value of 1 marks progress in hundredths: a first value of 4250 is reported as
        // 42.5. Otherwise the first value is passed on as a whole number.
        if (status.secondValue == 1)
            m_callback->onCompileFloatProgress(m_currentTimelineId,
                                               static_cast<float>(status.firstValue) / 100.0f);
        else
            m_callback->onCompileProgress(m_currentTimelineId,
                                          static_cast<int32_t>(status.firstValue));
        break;
    case EkStatusFirstFramePresented:
        // The report may be handled after the playback has ended; it is then dropped.
        if (state() == EkStreamingEnginePlayback)
            m_callback->onFirstVideoFramePresented(m_currentTimelineId);
        break;
    case EkStatusPlaybackException:
        m_callback->onPlaybackException(m_currentTimelineId,
                                        static_cast<int32_t>(status.firstValue), status.text);
        break;
    case EkStatusStreamingError:
        m_callback->onStreamingError(static_cast<int32_t>(status.firstValue), status.text);
        break;
    case EkStatusVideoOutputDelay:
    case EkStatusAudioOutputDelay: {
        // A frame lost on its way to the live window names its playback's
        // timeline: the report may come after that playback has stopped.
        const uint32_t timelineId =
            status.firstValue != 0 ? uint32_t(status.firstValue) : m_currentTimelineId.load();
        m_callback->onPlaybackDelayed(timelineId, status.secondValue,
                                      status.subtype == EkStatusVideoOutputDelay);
        break;
    }
    case EkStatusAutoFocusComplete:
        // Here the second value carries the success flag and the first the device index.
        m_callback->onCaptureDeviceAutoFocusComplete(status.secondValue != 0,
                                                     static_cast<int32_t>(status.firstValue));
        break;
    case EkStatusRecordingStarted:
        m_callback->onCaptureDeviceNotice(static_cast<int32_t>(status.firstValue));
        break;
    case EkStatusRecordingFinished:
        m_callback->onCaptureRecordingFinished(static_cast<int32_t>(status.firstValue));
        break;
    case EkStatusRecordingError:
        m_callback->onCaptureRecordingError(static_cast<int32_t>(status.firstValue));
        break;
    case EkStatusSeekFramePresented:
        // The seek's timeline comes with the status, not from the current timeline id.
        m_callback->onSeekingTimelinePosition(static_cast<uint32_t>(status.firstValue),
                                              status.secondValue);
        break;
    case EkStatusSourceShortfall:
        m_callback->onSourceShortfall(m_currentTimelineId, status.text, status.secondValue);
        break;
    default:
        // 8, the other capture statuses and unknown subtypes are ignored.
        break;
    }
}
