// Where the engine sends the frames that the components hand over, by the
// engine's state.
#include "engine/streaming/EkStreamingEngine.h"

#include "engine/streaming/EkStreamingEngineCallback.h"
#include "engine/streaming/EkStreamingEngineEvents.h"
#include "engine/streaming/EkStreamingEngineStateManager.h"
#include "engine/streaming/EkStreamingOperation.h"
#include "engine/streaming/EkStreamingTimeline.h"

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
        // Paced frames belong to the output stage, which does not queue
        // frames yet: like any frame nobody takes, they give their credit
        // back below.
        if (!(requestFlags & EkRequestUnpaced))
            break;
        if (timeline)
            timeline->setCurrentStreamTime(streamTime);
        if (targetId != 0 && m_callback)
            m_callback->onLiveWindowFrame(frame, streamTime, targetId, info);
        break;
    case EkStreamingEngineCapturePreview:
    case EkStreamingEngineCaptureRecording:
        // Captured frames come on the device's schedule: shown as they come.
        if (targetId != 0 && m_callback)
            m_callback->onLiveWindowFrame(frame, streamTime, targetId, info);
        break;
    case EkStreamingEngineSeeking:
        if (targetId != 0 && m_callback)
            m_callback->onLiveWindowFrame(frame, streamTime, targetId, info);
        postEvent(this, new CEkStreamingStatusEvent(EkStatusSeekFramePresented,
                                                    timeline ? timeline->engineTimelineId() : 0,
                                                    streamTime));
        break;
    default:
        // The file writer takes no frames yet (export); other states drop.
        break;
    }
    requestNextVideoFrame();
}

void CEkStreamingEngine::notifyVideoFramePresented(IEkVideoFrame* frame, int64_t streamTime,
                                                   CEkStreamingVideoFrameInfo* info)
{
    if (!frame || state() != EkStreamingEnginePlayback)
        return;
    if (!m_firstFrame.exchange(true))
        postEvent(this, new CEkStreamingStatusEvent(EkStatusFirstFramePresented));
    if (m_callback)
        m_callback->onLiveWindowFrame(frame, streamTime, m_targetId, info);
    postEvent(this, new CEkStreamingStatusEvent(EkStatusFramePresented, 0, streamTime));
}
