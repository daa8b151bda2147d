// Recording a capture, and the small answers of the capture device callback.
#include "engine/core/EkMessageLogger.h"
#include "engine/io/EkMakePath.h"
#include "engine/media/EkVideoCaptureDevice.h"
#include "engine/streaming/EkStreamingEngine.h"
#include "engine/streaming/EkStreamingEngineEvents.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"

void CEkStreamingVideoSource::startRecording(const CEkVideoSourceStartRecordingEvent& start)
{
    if (m_stopped || m_mode != EkVideoSourceCapture || !m_captureDevice) {
        ekCritical("Try to start recording while not capturing!");
        reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
        return;
    }
    if (m_recording) {
        ekCritical("Try to start recording while recording!");
        reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
        return;
    }
    if (!EkMakeParentPath(start.path)) {
        reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
        return;
    }
    // The engine's own recording (its sub-states 1 and 3) comes with the
    // capture requests of the state manager; the device records by itself.
    const EkResult started = m_captureDevice->startRecording(start.path, start.bitrateMultiplier,
                                                             start.configuration, start.flags);
    if (EkFailed(started)) {
        ekCritical("Failed to start recording!");
        reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
        if (started == EkErrRecording)
            reportCaptureStatus(EkStatusCaptureError, m_captureIndex, started);
        return;
    }
    reportCaptureStatus(EkStatusRecordingStarted, m_captureIndex, 0);
    m_recording = true;
}

void CEkStreamingVideoSource::stopRecording(bool sourceStopping)
{
    if (!m_recording || !m_captureDevice)
        return;
    if (!sourceStopping && (m_stopped || m_mode != EkVideoSourceCapture))
        return;
    m_recording = false;
    if (m_captureDevice->stopRecording())
        reportCaptureStatus(EkStatusRecordingFinished, m_captureIndex, 0);
    else
        reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
}

void CEkStreamingVideoSource::onAudioSamplesCaptured(IEkAudioSamples*, int32_t)
{
    // Only the engine's own recording writes the capture's audio.
    m_engine->requestNextAudioSamples();
}

void CEkStreamingVideoSource::onCaptureError(EkResult error, int32_t deviceIndex)
{
    CEkMessageLogger(true).critical("Capture error occurred in capture device(index= %d)! errno=%d",
                                    deviceIndex, error);
    reportCaptureStatus(EkStatusCaptureError, deviceIndex, error);
}

void CEkStreamingVideoSource::onRecordingError(EkResult error, int32_t deviceIndex)
{
    CEkMessageLogger(true).critical(
        "Recording error occurred in capture device(index= %d)! errno=%d", deviceIndex, error);
    reportCaptureStatus(EkStatusRecordingError, deviceIndex, 0);
}

void CEkStreamingVideoSource::onAutoFocusComplete(bool success, int32_t deviceIndex)
{
    reportCaptureStatus(EkStatusAutoFocusComplete, deviceIndex, success ? 1 : 0);
}

void CEkStreamingVideoSource::onRecordingDuration(int32_t, int64_t, int64_t)
{
    // Reported only by devices that keep the time of their own recording;
    // neither device of this system does.
}

bool CEkStreamingVideoSource::canAcceptVideoFrame()
{
    return m_engine->takeVideoCredit();
}

void CEkStreamingVideoSource::onVideoFrameDropped()
{
    returnCredit();
}

bool CEkStreamingVideoSource::canAcceptAudioSamples()
{
    return m_engine->takeAudioCredit();
}

void CEkStreamingVideoSource::onAudioSamplesDropped()
{
    m_engine->requestNextAudioSamples();
}

void CEkStreamingVideoSource::onCapturedFrameGrabbed(IEkVideoFrame*, int64_t)
{
    // The engine keeps no captured-frame grabber: the application's grabber
    // callback comes with the capture requests.
}
