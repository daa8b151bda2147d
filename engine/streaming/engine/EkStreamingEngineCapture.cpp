// The engine's part in capture: recording durations to the GUI thread and
// captured frames to the application's grabber.
#include "engine/streaming/context/EkStreamingCaptureRecordingDurationEvent.h"
#include "engine/streaming/processor/EkStreamingCapturedVideoFrameGrabberCallback.h"
#include "engine/streaming/engine/EkStreamingEngine.h"

// Durations become events that the engine posts to itself and handles later in onEvent; outside
// the recording state they are dropped. Frames take no such detour: they reach the grabber
// directly on the calling thread, under the mutex the setter shares.
void CEkStreamingEngine::notifyRecordingDuration(int32_t deviceIndex, int64_t duration,
                                                 int64_t startTime)
{
    if (state() == EkStreamingEngineCaptureRecording)
        postEvent(this,
                  new CEkStreamingCaptureRecordingDurationEvent(deviceIndex, duration, startTime));
}

void CEkStreamingEngine::onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp)
{
    // Held through the call, so a replaced grabber is no longer running once the setter returns.
    // The grabber must not call the setter from inside.
    std::lock_guard<std::mutex> lock(m_capturedFrameGrabberMutex);
    if (m_capturedFrameGrabber)
        m_capturedFrameGrabber->onCapturedVideoFrameGrabbed(frame, timestamp);
}

void CEkStreamingEngine::setCapturedFrameGrabberCallback(
    IEkStreamingCapturedVideoFrameGrabberCallback* callback)
{
    std::lock_guard<std::mutex> lock(m_capturedFrameGrabberMutex);
    m_capturedFrameGrabber = callback;
}
