// Where the engine sends the frames that the components hand over, by the
// engine's state.
#include "engine/streaming/engine/EkStreamingEngine.h"

#include "engine/core/kernel/EkObject.h"

#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/engine/EkStreamingEngineStateManager.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/processor/EkStreamingVideoFrameInfo.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"

// Each frame carries one request credit, and each path settles it once: a stage that takes the
// frame returns early and gives the credit back later, while other paths reach
// requestNextVideoFrame() at the end. Doing both would put an extra frame in flight, doing neither
// would starve the pipeline. A null frame leaves at once and asks for nothing.
void CEkStreamingEngine::onVideoFrameProcessed(IEkVideoFrame* frame, int64_t streamTime,
                                               CEkStreamingTimeline* timeline, uint32_t targetId,
                                               CEkStreamingVideoFrameInfo* info,
                                               uint32_t requestFlags,
                                               IEkVideoEffectResourceManager*)
{
    if (!frame)
        return;
    switch (state()) {
    case EkStreamingEnginePlayback:
        // Paced frames belong to the output stage, which returns their credit.
        if (!(requestFlags & EkRequestUnpaced) && m_components.output) {
            m_components.output->pushFrame(frame, streamTime, info);
            return;
        }
        // A paced frame with no output stage is not shown; it only gives its credit back.
        if (!(requestFlags & EkRequestUnpaced))
            break;
        // Unpaced frames bypass the output stage, so the timeline's position is moved here.
        if (timeline)
            timeline->setCurrentStreamTime(streamTime);
        if (targetId != 0 && m_callback)
            m_callback->onLiveWindowFrame(frame, streamTime, targetId, info);
        break;
    case EkStreamingEngineCapturePreview:
    case EkStreamingEngineCaptureRecording: {
        // Captured frames come on the device's schedule: shown as they come.
        if (targetId != 0 && m_callback)
            m_callback->onLiveWindowFrame(frame, streamTime, targetId, info);
        // In sub-states 1 and 3 the engine writes the recordings; the writer
        // gives the request back once it has taken (or refused) the frame.
        uint32_t subState = 0;
        getState(&subState);
        // A false result from postVideoFrame() falls through to the shared request below. In
        // sub-state 2, for example, the frame is shown and the next one is asked for at once.
        if ((subState == 1 || subState == 3) && m_components.fileWriter &&
            m_components.fileWriter->postVideoFrame(frame, streamTime))
            return;
        break;
    }
    case EkStreamingEngineSeeking:
        if (targetId != 0 && m_callback)
            m_callback->onLiveWindowFrame(frame, streamTime, targetId, info);
        // Posted even when no live window was targeted, so a seek with targetId 0 still reports
        // the time its frame reached.
        postEvent(this, new CEkStreamingStatusEvent(EkStatusSeekFramePresented,
                                                    timeline ? timeline->engineTimelineId() : 0,
                                                    streamTime));
        break;
    case EkStreamingEngineCompiling:
        // The writer gives the request back once it has taken the frame.
        if (m_components.fileWriter && m_components.fileWriter->postVideoFrame(frame, streamTime))
            return;
        break;
    // A frame that arrives after the state went to stopped is dropped, but its credit is still
    // returned.
    default:
        break;
    }
    requestNextVideoFrame();
}

void CEkStreamingEngine::notifyVideoFramePresented(IEkVideoFrame* frame, int64_t streamTime,
                                                   CEkStreamingVideoFrameInfo* info)
{
    // A frame presented after playback ended is ignored, so it can't raise the first-frame mark or
    // send reports for a finished run.
    if (!frame || state() != EkStreamingEnginePlayback)
        return;
    // exchange() lets one caller alone see false, so status 14 goes out once until the mark is
    // cleared, and ahead of the same frame's status 11.
    if (!m_firstFrame.exchange(true))
        postEvent(this, new CEkStreamingStatusEvent(EkStatusFirstFramePresented));
    // The live window is called directly on the presenting thread, while the status events wait
    // for the GUI thread.
    if (m_callback)
        m_callback->onLiveWindowFrame(frame, streamTime, m_targetId, info);
    postEvent(this, new CEkStreamingStatusEvent(EkStatusFramePresented, 0, streamTime));
}

void CEkStreamingEngine::notifyVideoOutputDelay(int64_t milliseconds, int64_t streamTime)
{
    // The source gets the delay in microseconds, the application in milliseconds: a delay of 40 is
    // sent as 40000 to the source and as 40 in the status. The status is posted in any state, the
    // feedback only during playback with its flag set.
    if (state() == EkStreamingEnginePlayback && (m_flags & EkEngineFlagDelayFeedback) &&
        m_components.videoSource)
        CEkObject::postEvent(
            m_components.videoSource->receiver(),
            new CEkVideoSourceVideoOutputDelayEvent(milliseconds * 1000, streamTime));
    postEvent(this, new CEkStreamingStatusEvent(EkStatusVideoOutputDelay, 0, milliseconds));
}

void CEkStreamingEngine::notifyVideoFrameDropped(int64_t milliseconds, uint32_t timelineId)
{
    // Shares status 17 with notifyVideoOutputDelay(), but the first value carries the timeline id,
    // where that method sends 0.
    postEvent(this, new CEkStreamingStatusEvent(EkStatusVideoOutputDelay, int32_t(timelineId),
                                                milliseconds));
}

// Follows the same credit rule as onVideoFrameProcessed(), with requestNextAudioSamples() as the
// return path. Samples that come in while seeking, capturing or stopped are dropped and their
// credit returned.
void CEkStreamingEngine::onAudioSamples(IEkAudioSamples* samples, int64_t streamTime)
{
    if (!samples)
        return;
    switch (state()) {
    case EkStreamingEnginePlayback:
        if (m_components.output) {
            m_components.output->pushAudioSamples(samples, streamTime);
            return;
        }
        break;
    case EkStreamingEngineCompiling:
        if (m_components.fileWriter && m_components.fileWriter->postAudioSamples(samples, streamTime))
            return;
        break;
    default:
        break;
    }
    requestNextAudioSamples();
}
