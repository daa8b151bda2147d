// Recording a capture, by the device itself or, in the engine's capture
// sub-states 1 and 3, through the engine's file writer: the processor's
// frames and the captured sound after the capture description's effects.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/capture/EkVideoCaptureDevice.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/writer/EkStreamingFileWriter.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/source/EkStreamingCaptureFxDesc.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"

namespace {

// Recording flags of event 1002.
enum EkRecordingFlags : uint32_t {
    // In an engine-side recording the same setting also comes on when the caller's configuration
    // holds a true value under "video-intra-frame-only".
    EkRecordIntraFramesOnly = 0x2,
    EkRecordNoHardwareEncoder = 0x4,
    // Sets a configuration key of its own and does not turn on intra-frame-only by itself.
    EkRecordIntraFramesNoFlush = 0x8,
    // For an engine-side recording, startRecording also adds this bit itself when
    // m_captureSelfScheduled is set.
    EkRecordNoAudio = 0x10,
    // Leaves the rotation key out of the writer's configuration instead of setting it to 0.
    EkRecordNoRotation = 0x20,
    EkRecordHdr = 0x40,
    EkRecordNoPlatformMuxer = 0x80,
    EkRecordMirror = 0x200,
};

// The recording flags and the writer flags they turn into.
constexpr std::pair<uint32_t, uint32_t> kWriterFlagsOf[] = {
    {EkRecordNoHardwareEncoder, EkWriterNoHardwareEncoder},
    {EkRecordNoAudio, EkWriterNoAudio},
    {EkRecordHdr, EkWriterHdrRequested},
    {EkRecordNoPlatformMuxer, EkWriterNoPlatformMuxer},
    {EkRecordMirror, EkFileWriterMirror},
};

// The engine's capture sub-states in which it writes the recording itself.
bool engineRecordsIn(uint32_t subState)
{
    // Any other value sends startRecording down the device's path.
    return subState == 1 || subState == 3;
}

// A key the caller did not give stays absent from the target map, so the reader can still tell
// "not given" from a value.
void copyIfPresent(const EkVariantMap& from, const char* key, EkVariantMap* to)
{
    const CEkVariant value = EkVariantMapValue(from, CEkString(key));
    if (value.isValid())
        (*to)[CEkString(key)] = value;
}

} // namespace

// A successful start sets exactly one of m_engineRecording and m_recordingOnDevice besides
// m_recording, and stopRecording uses that to pick the matching way to stop. Every refusal reports
// EkStatusRecordingError and leaves m_recording as it was.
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
    // Comes before anything is changed, so a failure here leaves the sound clock and the recording
    // flags untouched.
    if (!EkMakeParentPath(start.path)) {
        reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
        return;
    }
    // Must precede the start: once m_engineRecording is set, captured sound is stamped on this
    // clock, and without the restart it would carry on from the previous recording's first time
    // and sample count.
    m_recordingAudio.restartClock();
    uint32_t subState = 0;
    m_engine->getState(&subState);
    if (engineRecordsIn(subState)) {
        // The extra bit goes to the engine's writer only; the device is handed start.flags
        // unchanged.
        const uint32_t flags = start.flags | (m_captureSelfScheduled ? EkRecordNoAudio : 0u);
        if (!startEngineRecording(start, m_captureDevice->getDisplayRotation(), flags)) {
            reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
            return;
        }
        // Remembered only after the start succeeded; stopEngineRecording clears it again.
        m_engineRecordingInSubState3 = subState == 3;
    }
    else {
        const EkResult started = m_captureDevice->startRecording(
            start.path, start.bitrateMultiplier, start.configuration, start.flags);
        if (EkFailed(started)) {
            ekCritical("Failed to start recording!");
            reportCaptureStatus(EkStatusRecordingError, m_captureIndex, 0);
            // This one error is reported twice: as a recording error with value 0, then as a
            // capture error that carries the code.
            if (started == EkErrRecording)
                reportCaptureStatus(EkStatusCaptureError, m_captureIndex, started);
            return;
        }
        m_recordingOnDevice = true;
    }
    reportCaptureStatus(EkStatusRecordingStarted, m_captureIndex, 0);
    m_recording = true;
}

// Translates the start event into a writer configuration and writer flags, then posts them. True
// means that the start was posted; a failure in the writer after that does not come back through
// this return value.
bool CEkStreamingVideoSource::startEngineRecording(const CEkVideoSourceStartRecordingEvent& start,
                                                   int32_t rotation, uint32_t flags)
{
    // The writer and its thread are made on the GUI thread, by whoever puts
    // the engine in a recording sub-state.
    auto* writer = dynamic_cast<CEkStreamingFileWriter*>(m_engine->components().fileWriter);
    // The cast yields null both when there is no writer component and when it is of another type;
    // either way nothing has been changed yet.
    if (!writer) {
        ekCritical("No file writer for the engine's recording!");
        return false;
    }
    const EkVariantMap& given = start.configuration;
    EkVariantMap configuration;
    if (!(flags & EkRecordNoRotation))
        configuration[CEkString("video-stream-rotation")] = rotation;
    configuration[CEkString("video-bitrate-grade")] = 2;
    configuration[CEkString("capture-device-index")] = m_captureIndex;
    configuration[CEkString("video-bitrate-multiplier")] = start.bitrateMultiplier;
    configuration[CEkString("video-intra-frame-only")] =
        (flags & EkRecordIntraFramesOnly) ||
        EkVariantMapValue(given, CEkString("video-intra-frame-only")).toBool();
    // These keys are written whether or not the caller gave them, unlike the two that go through
    // copyIfPresent below.
    for (const char* key : {"video-bitrate", "video-gop-size"})
        configuration[CEkString(key)] = EkVariantMapValue(given, CEkString(key)).toInt();
    configuration[CEkString("optimize-for-network-use")] =
        EkVariantMapValue(given, CEkString("optimize-for-network-use")).toBool();
    copyIfPresent(given, "video-encoder-name", &configuration);
    copyIfPresent(given, "video-color-transfer", &configuration);
    if (flags & EkRecordIntraFramesNoFlush)
        configuration[CEkString("video-intra-frame-only-no-flush")] = true;

    SEkFileWriterStart writerStart;
    writerStart.path = start.path;
    writerStart.start = m_nextTime;
    writerStart.end = -1;
    writerStart.resolution = m_resolution;
    writerStart.frameRate = m_captureFrameRate;
    writerStart.audio = m_captureAudio;
    writerStart.configuration = configuration;
    writerStart.flags = EkWriterLiveOutput;
    // Flags 0x50 (no audio and HDR) add EkWriterNoAudio and EkWriterHdrRequested to
    // EkWriterLiveOutput. Bits without a row in the table, such as 0x2, travel in the
    // configuration above.
    for (const auto& [recording, writerFlag] : kWriterFlagsOf)
        if (flags & recording)
            writerStart.flags |= writerFlag;
    writer->postStart(writerStart);
    // Set after the start is posted: until then onAudioSamplesCaptured turns sound away, so none
    // is posted ahead of the start.
    m_engineRecording = true;
    return true;
}

// Does nothing when no recording runs. sourceStopping skips the check of m_stopped and the mode,
// so a source that is shutting down can still end its recording. waitForFile matters to the
// engine's writer only; the device's result is known and reported right here, while the engine's
// path reports no status in this method.
void CEkStreamingVideoSource::stopRecording(bool sourceStopping, bool waitForFile)
{
    if (!m_recording || !m_captureDevice)
        return;
    if (!sourceStopping && (m_stopped || m_mode != EkVideoSourceCapture))
        return;
    // Cleared before the actual stop, so a repeated call returns at the first test.
    m_recording = false;
    if (m_recordingOnDevice) {
        m_recordingOnDevice = false;
        const bool stopped = m_captureDevice->stopRecording();
        reportCaptureStatus(stopped ? EkStatusRecordingFinished : EkStatusRecordingError,
                            m_captureIndex, 0);
    }
    else {
        stopEngineRecording(waitForFile);
    }
}

void CEkStreamingVideoSource::stopEngineRecording(bool waitForFile)
{
    // Both flags fall first, even when the writer is gone, so sound captured from here on is no
    // longer posted.
    m_engineRecording = false;
    m_engineRecordingInSubState3 = false;
    auto* writer = dynamic_cast<CEkStreamingFileWriter*>(m_engine->components().fileWriter);
    if (!writer)
        return;
    // The flush and the end of the audio are posted before the stop request, so the writer is told
    // about them before it is told to finish.
    writer->postFlush();
    writer->postAudioEnd();
    // Without a wait, sound still on its way is not written after the end.
    if (!waitForFile)
        writer->setTakesAudio(false);
    EkSendStreamingSyncRequest(writer, EkStreamingSyncRequestKind::Stop, 0, waitForFile);
}

// Each delivered buffer must either reach the writer or be answered with requestNextAudioSamples.
// Leaving early without that call would leave the engine without the request for further sound.
void CEkStreamingVideoSource::onAudioSamplesCaptured(IEkAudioSamples* samples, int32_t)
{
    if (m_mode != EkVideoSourceCapture || m_stopped || !m_engineRecording || !samples) {
        m_engine->requestNextAudioSamples();
        return;
    }
    processRecordingAudio(samples);
}

void CEkStreamingVideoSource::processRecordingAudio(IEkAudioSamples* samples)
{
    // Starts as the captured samples themselves, so without a description, or while it is
    // changing, the sound is recorded without effects.
    CEkUnknownRef<IEkAudioSamples> result(samples);
    const CEkRefCountedObjBase* descObject =
        m_captureTimeline ? m_captureTimeline->callbackObject() : nullptr;
    // Right after a description change the timeline still has the old one.
    if (descObject && !m_captureDescChanged)
        result = m_recordingAudio.process(
            samples, *static_cast<const CEkStreamingCaptureFxDesc*>(descObject), m_captureAudio);
    IEkStreamingFileWriterComponent* writer = m_engine->components().fileWriter;
    // A null result means the effects gave no output for this buffer; nothing is written, but the
    // next one is still asked for.
    if (!result || !writer) {
        m_engine->requestNextAudioSamples();
        return;
    }
    writer->postAudioSamples(result.get(), samples->GetTimestamp());
}

void CEkStreamingVideoSource::onCaptureError(EkResult error, int32_t deviceIndex)
{
    CEkMessageLogger(true).critical("Capture error occurred in capture device(index= %d)! errno=%d",
                                    deviceIndex, error);
    reportCaptureStatus(EkStatusCaptureError, deviceIndex, error);
}

// Only logs and reports. The recording flags stay set, so a later stopRecording still goes through
// its normal steps. The code appears in the log, while the status carries 0.
void CEkStreamingVideoSource::onRecordingError(EkResult error, int32_t deviceIndex)
{
    CEkMessageLogger(true).critical(
        "Recording error occurred in capture device(index= %d)! errno=%d", deviceIndex, error);
    reportCaptureStatus(EkStatusRecordingError, deviceIndex, 0);
}

// The outcome travels as the status value: 1 for success, 0 for failure.
void CEkStreamingVideoSource::onAutoFocusComplete(bool success, int32_t deviceIndex)
{
    reportCaptureStatus(EkStatusAutoFocusComplete, deviceIndex, success ? 1 : 0);
}

void CEkStreamingVideoSource::onRecordingDuration(int32_t deviceIndex, int64_t duration,
                                                  int64_t startTime)
{
    // During an engine-side recording this flag is false, so durations from the device are not
    // passed on.
    if (m_recordingOnDevice)
        m_engine->notifyRecordingDuration(deviceIndex, duration, startTime);
}

// Takes a credit when it accepts; a frame that is dropped after that must come back through
// onVideoFrameDropped, which returns it.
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

// Sound dropped after canAcceptAudioSamples is answered with the same request as sound that
// onAudioSamplesCaptured turns away.
void CEkStreamingVideoSource::onAudioSamplesDropped()
{
    m_engine->requestNextAudioSamples();
}

void CEkStreamingVideoSource::onCapturedFrameGrabbed(IEkVideoFrame* frame, int64_t timestamp)
{
    if (!m_stopped)
        m_engine->onCapturedFrameGrabbed(frame, timestamp);
}
