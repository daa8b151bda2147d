// The file writer's life: its events, the start and stop of a compile and
// its reports to the engine.
#include "engine/streaming/writer/EkStreamingFileWriter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/export/EkAVFileWriterSetup.h"
#include "engine/export/EkFFMpegWriterSettings.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "engine/streaming/processor/EkStreamingVideoSizes.h"

extern "C" {
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace {

// Capture recording; the engine enters it only through a capture device.
constexpr uint32_t kRecordingState = 2;
constexpr int32_t kStatusRecordingFinished = 5;
constexpr int32_t kStatusRecordingFailed = 6;
// Progress goes out on two scales: 50 with the percent kind and 5000 with the hundredths kind both
// mean half done.
constexpr int32_t kProgressPercent = 0;
constexpr int32_t kProgressHundredths = 1;
// notifyStreamingError kinds.
constexpr int32_t kErrorWriterStart = 0;
// Sent when the writer reports an error through OnWriterError, whereas the kind above is for a
// start that was refused.
constexpr int32_t kErrorWriterFailedLater = 1;
// Bit 0 of a stop request's flags: abandon the file instead of finishing it.
constexpr uint32_t kStopAbort = 0x1;

bool listed(const std::vector<int32_t>& values, int32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The 8-bit input a writer takes: planar 4:2:0, packed 4:2:2, or its first.
int32_t eightBitFormat(const std::vector<int32_t>& formats)
{
    // Packed 4:2:2 is tried first, so a writer that lists both formats gets that one. The fallback
    // needs a non-empty list; addVideoStream turns an empty one away before asking.
    for (int32_t format : {EK_PIXFMT_YUYV422, EK_PIXFMT_YUV420P})
        if (listed(formats, format))
            return format;
    return formats.front();
}

// 1 for PQ, 2 for the HLG transfers, else 0; exact and case-sensitive.
int32_t transferKindOf(const CEkString& transfer)
{
    if (transfer == CEkString("st2084"))
        return 1;
    if (transfer == CEkString("hlg") || transfer == CEkString("hlg dolby vision"))
        return 2;
    return 0;
}

} // namespace

CEkStreamingFileWriter::CEkStreamingFileWriter(CEkStreamingEngine* engine,
                                               EkGLContextParamsPtr glParams)
    : CEkStreamingGpuComponent(engine, "file writer", std::move(glParams), EkFramePoolFileWriter,
                               false)
{
}

CEkStreamingFileWriter::~CEkStreamingFileWriter()
{
    // A compile still running at destruction is closed as an early stop, not as an abort, so what
    // was written is finished and kept.
    StopFileWriter(false);
}

void CEkStreamingFileWriter::postStart(const SEkFileWriterStart& start)
{
    // Set here and not in the handler, so that input arriving before the start event is handled is
    // already turned away. The handler sets it back once the start has been tried.
    if (start.flags & kHoldAudioUntilStarted)
        m_takesAudio = false;
    postEvent(this, new CEkFileWriterStartEvent(start));
}

bool CEkStreamingFileWriter::postVideoFrame(IEkVideoFrame* frame, int64_t time)
{
    // The flag holds back video as well as audio. A frame turned away is answered with a request
    // for the next one, so that the source does not stall waiting.
    if (!m_takesAudio)
        m_engine->requestNextVideoFrame();
    else
        postEvent(this, new CEkFileWriterVideoFrameEvent(frame, time));
    return true;
}

bool CEkStreamingFileWriter::postAudioSamples(IEkAudioSamples* samples, int64_t time)
{
    if (!m_takesAudio)
        m_engine->requestNextAudioSamples();
    else
        postEvent(this, new CEkFileWriterAudioSamplesEvent(samples, time));
    return true;
}

// Marks the end of the video stream; the file itself is flushed only when audio has ended too.
void CEkStreamingFileWriter::postFlush()
{
    postEvent(this, new CEkEvent(EkFileWriterFlushEventType));
}

void CEkStreamingFileWriter::postAudioEnd()
{
    postEvent(this, new CEkEvent(EkFileWriterAudioEndEventType));
}

void CEkStreamingFileWriter::notifySourceFailure(const CEkString& path)
{
    postEvent(this, new CEkFileWriterSourceEvent(EkFileWriterSourceFailureEventType, path, 0));
}

void CEkStreamingFileWriter::notifyFrameFailure(const CEkString& path)
{
    postEvent(this, new CEkFileWriterSourceEvent(EkFileWriterFrameFailureEventType, path, 0));
}

void CEkStreamingFileWriter::notifyInputEnd(int64_t time)
{
    postEvent(this, new CEkFileWriterSourceEvent(EkFileWriterInputEndEventType, CEkString(), time));
}

void CEkStreamingFileWriter::RequestVideoFrame()
{
    m_engine->requestNextVideoFrame();
}

void CEkStreamingFileWriter::RequestAudioSamples()
{
    m_engine->requestNextAudioSamples();
}

// Records the failure but does not stop anything: the result and path wait until ReportCompileEnd
// sends them.
void CEkStreamingFileWriter::OnWriterError(const CEkString& path)
{
    m_engine->notifyStreamingError(kErrorWriterFailedLater, path);
    m_result = EkCompileFailed;
    m_resultPath = path;
}

void CEkStreamingFileWriter::initialise()
{
    CEkStreamingGpuComponent::initialise();
    IEkAudioSamplesAllocator* allocator = nullptr;
    IEkAudioEffectResourceManager* resources = nullptr;
    // Either both objects are kept or neither is, which is why the start and writing() test only
    // the resource manager.
    if (EkSucceeded(CreateHostAudioSamplesAllocator(&allocator)) && allocator &&
        EkSucceeded(CreateAudioEffectResourceManager(allocator, &resources)) && resources) {
        m_audioAllocator.reset(allocator);
        m_audioResources.reset(resources);
        return;
    }
    if (allocator)
        allocator->Release();
}

// True only between a successful start and the next reset. The input handlers check it, because
// events posted earlier can still arrive after a stop.
bool CEkStreamingFileWriter::writing() const
{
    return gpu().isInitialized() && m_audioResources && !m_idle;
}

void CEkStreamingFileWriter::componentEvent(CEkEvent* event)
{
    switch (event->type()) {
    case EkFileWriterStartEventType:
        if (!gpu().isInitialized() || !m_audioResources ||
            !StartFileWriter(static_cast<CEkFileWriterStartEvent*>(event)->start))
            ReportWriterError();
        // Also set after a failed start, since otherwise later frames and samples would go on
        // being turned away here.
        m_takesAudio = true;
        break;
    case EkFileWriterVideoFrameEventType: {
        auto* item = static_cast<CEkFileWriterVideoFrameEvent*>(event);
        onVideoFrame(item->frame, item->time);
        break;
    }
    case EkFileWriterAudioSamplesEventType: {
        auto* item = static_cast<CEkFileWriterAudioSamplesEvent*>(event);
        onAudioSamples(item->samples, item->time);
        break;
    }
    case EkFileWriterFlushEventType:
        // A stream that is not being written already counts as ended from recordStart, so its end
        // event has nothing to do.
        if (writing() && !(m_flags & EkWriterNoVideo))
            OnStreamEnded(true);
        break;
    case EkFileWriterAudioEndEventType:
        if (writing() && !(m_flags & EkWriterNoAudio))
            OnStreamEnded(false);
        break;
    case EkFileWriterSourceFailureEventType:
    case EkFileWriterFrameFailureEventType:
        // The first failure names the file; the compile is already ending
        // when another one comes.
        if (m_result == EkCompileCompleted) {
            m_result = event->type() == EkFileWriterFrameFailureEventType ? EkCompileFrameFailed
                                                                          : EkCompileSourceFailed;
            m_resultPath = static_cast<CEkFileWriterSourceEvent*>(event)->path;
        }
        // Called after the result is set: it only writes the general failure over a completed
        // result, so the more specific one survives.
        ReportWriterError();
        break;
    case EkFileWriterInputEndEventType:
        endInputAt(static_cast<CEkFileWriterSourceEvent*>(event)->time);
        break;
    default:
        break;
    }
}

void CEkStreamingFileWriter::onVideoFrame(IEkVideoFrame* frame, int64_t time)
{
    // A frame that will not be written still has to be answered with a request, or the source
    // would wait for one that never comes.
    if (!writing() || m_videoEnded || (m_inputEnds && time >= m_end)) {
        m_engine->requestNextVideoFrame();
        return;
    }
    // A live recording has no start time until its first video frame supplies one.
    if (live() && m_start == EkNoTime)
        m_start = time;
    // The frame may still have GPU work pending, which must be done before the writer reads it.
    EkWaitVideoFrameSyncObject(frame);
    if (!QueueVideoFrame(frame, time))
        ReportWriterError();
}

void CEkStreamingFileWriter::endInputAt(int64_t time)
{
    // The end can only move closer: with a range of 0 to 10 s, 12 s is ignored and 6 s is taken.
    // An end that lies before the start counts as no end at all, so there any time is accepted.
    if (!writing() || live() || (m_end >= m_start && time >= m_end))
        return;
    m_end = time;
    // Audio after the new end is dropped, not padded, and its stream ends
    // with the first buffer past it: the audio source runs on to the
    // export's first end, which may lie far away.
    m_flags |= EkFileWriterDropAudioAfterEnd;
    m_inputEnds = true;
}

void CEkStreamingFileWriter::onAudioSamples(IEkAudioSamples* samples, int64_t time)
{
    // In a live recording, samples that come before the first video frame are dropped, because
    // there is no start to measure them from yet.
    if (!writing() || (m_flags & EkWriterNoAudio) || m_audioEnded ||
        (live() && m_start == EkNoTime)) {
        m_engine->requestNextAudioSamples();
        return;
    }
    // Ends the audio stream with the first buffer at or past the new end; later ones are caught by
    // the check above, as the stream is then marked ended.
    if (m_inputEnds && time >= m_end) {
        m_engine->requestNextAudioSamples();
        OnStreamEnded(false);
        return;
    }
    EkUnknownPtr<IEkAudioSamples> converted = ConvertAudioSamples(samples);
    if (!converted) {
        m_engine->requestNextAudioSamples();
        ReportWriterError();
        return;
    }
    // Queued times count from the start of the file: a buffer at 5000000 with a start of 4000000
    // is queued at 1000000.
    m_audioFrames.push(std::move(converted), time - m_start);
    if (!PumpWriter(false, false))
        ReportWriterError();
}

void CEkStreamingFileWriter::stopWork(uint32_t stopFlags)
{
    StopFileWriter(stopFlags & kStopAbort);
}

// Bit 0 additionally trims the GPU caches; the render context's cached resources are released
// whatever the flags say.
void CEkStreamingFileWriter::reclaim(uint32_t flags)
{
    if (flags & 0x1)
        mutableGpu().trimCaches();
    if (CXraContext* context = gpu().renderContext())
        context->ReleaseCachedResources();
}

// Runs from preparing the path and choosing HDR through creating the writer and adding its streams
// to starting it. Members that describe a running compile are filled by recordStart at the very
// end, so a failure on the way leaves the component idle.
bool CEkStreamingFileWriter::StartFileWriter(const SEkFileWriterStart& start)
{
    if (!m_idle) {
        ekCritical("You must stop the previous file writer before starting a new one!");
        return false;
    }
    // Stays set through every failure below and is cleared by recordStart. It tells StopFileWriter
    // that a start was attempted and its end must still be reported, although no file is open.
    m_startPending = true;
    m_errorReported = false;
    m_result = EkCompileCompleted;
    uint32_t flags = start.flags;
    // A GIF has no audio, so a GIF compile that also excludes video is rejected just below.
    if (EkIsGifCompile(start.configuration))
        flags |= EkWriterNoHardwareEncoder | EkWriterNoAudio;
    if ((flags & EkWriterNoAudio) && (flags & EkWriterNoVideo)) {
        ekCritical("Not any video or audio stream to be writed!");
        return false;
    }
    if (!m_factory)
        m_factory.reset(EkCreateFFmpegFileWriterFactoryFor(this));
    if (!m_factory)
        return false;
    if (!EkMakeParentPath(start.path))
        return false;
    // Remembered for the recording statuses, which name the device they belong to.
    const CEkVariant device = EkVariantMapValue(start.configuration, "capture-device-index");
    if (device.isValid())
        m_captureDeviceIndex = device.toInt();
    chooseHdr(start);
    // The HDR decision has to come before the writer is created, because the writer learns of it
    // through these flags.
    m_flags = flags | (m_hdrMode ? uint32_t(EkWriterHdrRequested) : 0u);

    // Standard-range pictures leave the GPU as BT.709 studio-range YUV, the
    // colour the engine reads untagged video in; the file says so.
    EkVariantMap configuration = start.configuration;
    // emplace leaves an existing entry alone, so a colour space chosen by the caller stays in
    // force.
    if (!m_hdrMode)
        configuration.emplace(CEkString(EkWriterOptionColorSpace), CEkVariant(CEkString("bt709")));
    IEkAVFileWriter* writer = nullptr;
    const EkResult created =
        m_factory->CreateFileWriter(start.path, configuration, m_flags, &writer);
    if (EkFailed(created) || !writer) {
        ekCritical("Failed to create file writer for %s, errno=%d", start.path.toUtf8().constData(),
                   created);
        return false;
    }
    m_fileWriter.reset(writer);
    std::vector<int32_t> pixelFormats;
    m_fileWriter->GetSupportedPixelFormats(pixelFormats);
    // A copy, because addAudioStream may change the rate and channel count. recordStart stores the
    // adjusted values, which the samples are then converted to.
    SEkAudioResolution audio = start.audio;
    // A failure from here on releases the writer, which removes only its
    // temporary file: whatever is at the destination stays.
    if (!addVideoStream(start, pixelFormats) || !addAudioStream(start, &audio)) {
        m_fileWriter.reset();
        return false;
    }
    const EkResult started = m_fileWriter->Start();
    if (EkFailed(started)) {
        ekCritical("Failed to start file writer for %s, errno=0x%08x",
                   start.path.toUtf8().constData(), uint32_t(started));
        // This error alone is sent to the engine with the path and gets its own result; other
        // failures become a general one in ReportWriterError.
        if (started == EkErrWriterStart) {
            m_engine->notifyStreamingError(kErrorWriterStart, start.path);
            m_result = EkCompileWriterStartRefused;
            m_resultPath = start.path;
        }
        m_fileWriter.reset();
        return false;
    }
    // These two results are not failures: the writer has started but cannot take 10-bit HDR input.
    // Input falls back to an 8-bit format, and HDR either drops to mode 1 or is switched off.
    if (m_hdrMode && (started == EkWriterCannotWriteHdr || started == EkWriterHdrOnlyFrom8Bit)) {
        m_inputPixelFormat = eightBitFormat(pixelFormats);
        m_hdrMode = started == EkWriterHdrOnlyFrom8Bit ? 1 : 0;
    }
    recordStart(start, audio);
    return true;
}

// Sets mode, transfer kind and light levels together. "st2084" gives mode 2, kind 1 and levels of
// 1000; "hlg" gives mode 2, kind 2 and levels of 0; other transfers leave all of them at 0.
void CEkStreamingFileWriter::chooseHdr(const SEkFileWriterStart& start)
{
    m_lightLevels[0] = m_lightLevels[1] = 0;
    m_transferKind = 0;
    m_hdrMode = 0;
    const CEkVariant transfer = EkVariantMapValue(start.configuration, "video-color-transfer");
    if (!transfer.isValid())
        return;
    // Not fatal: the compile goes on in standard range.
    if (start.resolution.hdrMode == 0) {
        ekCritical("Current output only support 8bit, can not export hdr video!!");
        return;
    }
    m_transferKind = transferKindOf(transfer.toString());
    if (m_transferKind != 0)
        m_hdrMode = 2;
    if (m_transferKind == 1)
        m_lightLevels[0] = m_lightLevels[1] = 1000.0f;
}

bool CEkStreamingFileWriter::addVideoStream(const SEkFileWriterStart& start,
                                            const std::vector<int32_t>& formats)
{
    m_inputPixelFormat = -1;
    if (m_flags & EkWriterNoVideo)
        return true;
    int32_t format = EK_PIXFMT_TEXTURE_RGBA8;
    // A writer that accepts GPU input gets RGBA textures, whatever pixel formats it lists.
    if (!m_fileWriter->AcceptsGpuInput()) {
        if (formats.empty()) {
            ekCritical("Couldn't find a valid input video pixel format!");
            return false;
        }
        format = -1;
        // Planar 10-bit is preferred over P010 when both are listed; the test for a negative
        // format keeps the first match.
        if (m_hdrMode == 2)
            for (int32_t tenBit : {EK_PIXFMT_YUV420P10, EK_PIXFMT_P010})
                if (format < 0 && listed(formats, tenBit))
                    format = tenBit;
        // No 10-bit input means no HDR, so the mode is cleared instead of the start being failed.
        if (format < 0) {
            m_hdrMode = 0;
            format = eightBitFormat(formats);
        }
    }
    int32_t rotation = EkVariantMapValue(start.configuration, "video-stream-rotation").toInt();
    // Mirroring reverses the direction of a quarter turn: 1 becomes 3 and 3 becomes 1, while 0 and
    // 2 stay as they are.
    if ((m_flags & EkFileWriterMirror) && (rotation == 1 || rotation == 3))
        rotation = 4 - rotation;
    const EkResult result =
        m_fileWriter->AddVideoStream(start.resolution, start.frameRate, format, rotation);
    if (EkFailed(result)) {
        ekCritical("Failed to add video stream for %s, errno=0x%d", start.path.toUtf8().constData(),
                   result);
        return false;
    }
    // Stays at -1 unless the stream was really added.
    m_inputPixelFormat = format;
    return true;
}

bool CEkStreamingFileWriter::addAudioStream(const SEkFileWriterStart& start,
                                            SEkAudioResolution* audio)
{
    if (m_flags & EkWriterNoAudio)
        return true;
    // AMR-WB is a 16 kHz mono codec, so the requested rate and channel count are overridden.
    if (EkVariantMapValue(start.configuration, "audio-encoder-name").toString() ==
        CEkString("amr-wb")) {
        audio->sampleRate = 16000;
        audio->channelCount = 1;
    }
    return EkAddWriterAudioStream(m_fileWriter.get(), start.path, audio);
}

void CEkStreamingFileWriter::recordStart(const SEkFileWriterStart& start,
                                         const SEkAudioResolution& audio)
{
    m_outputPath = start.path;
    m_start = live() ? EkNoTime : start.start;
    m_end = start.end;
    m_percent = m_hundredths = 0;
    m_pipelined = m_fileWriter->IsPipelined();
    m_gpuInput = m_fileWriter->AcceptsGpuInput();
    m_audio = audio;
    if (!(m_flags & EkWriterNoAudio)) {
        m_audioFrameSize = m_fileWriter->GetAudioFrameSize(0);
        // In microseconds: 1024 samples at 48000 Hz last 21333.
        m_audioFrameDuration = EkRescaleRounded(m_audioFrameSize, 1000000, m_audio.sampleRate);
    }
    m_audioFrames.start(m_audio, m_audioFrameSize, CEkAudioFrameRepacker::Timing::FollowFrames,
                        m_audioAllocator.get());
    m_video = start.resolution;
    m_frameRate = start.frameRate;
    m_lastVideoTime = m_lastAudioEnd = EkNoTime;
    // A stream that is left out counts as ended from the start, so the end of the other one is
    // enough to finish the file.
    m_videoEnded = m_flags & EkWriterNoVideo;
    m_audioEnded = m_flags & EkWriterNoAudio;
    m_flushed = false;
    // From here on writing() lets input through, so it must come after the rest of the state is in
    // place.
    m_idle = false;
    m_startPending = false;
}

// Marks one stream as ended, pushes out what is still queued for it and closes it in the writer.
// The second stream to end also flushes the file and stops the writer, which is how a compile
// completes normally.
void CEkStreamingFileWriter::OnStreamEnded(bool video)
{
    if (video) {
        m_videoEnded = true;
        if (!PumpWriter(true, false)) {
            ReportWriterError();
            return;
        }
        m_fileWriter->EndVideoStream();
    }
    else {
        m_audioEnded = true;
        if (!PumpWriter(false, true)) {
            ReportWriterError();
            return;
        }
        m_fileWriter->EndAudioStream();
    }
    if (!m_videoEnded || !m_audioEnded)
        return;
    const EkResult result = m_fileWriter->FlushWriter();
    // Set even when the flush failed, so that StopFileWriter does not flush a second time.
    m_flushed = true;
    if (EkFailed(result)) {
        ekCritical("FlushWriter() failed! errno=%d", result);
        ReportWriterError();
        return;
    }
    StopFileWriter(false);
}

void CEkStreamingFileWriter::StopFileWriter(bool abort)
{
    // The start failed before a file was open, so only the end is reported and there is nothing to
    // release or reset.
    if (m_startPending) {
        ReportCompileEnd(true);
        m_startPending = false;
        return;
    }
    if (m_idle)
        return;
    // Stopped before a frame or a sample reached the file, there is nothing
    // to keep: released unflushed, the writer removes its empty file, as for
    // an abort.
    const bool nothingWritten = m_lastVideoTime == EkNoTime && m_lastAudioEnd == EkNoTime;
    // A flushed file counts as complete unless the stop is an abort. An unflushed one is early in
    // any case: here if nothing was written, or at the end of the block below.
    bool early = abort || (!m_flushed && nothingWritten);
    if (!m_flushed && !abort && !nothingWritten) {
        // The file is finished and playable, but kept beside the
        // destination: a compile stopped early never replaces what is there.
        IEkAVFileWriterFinish* finish = nullptr;
        // The interface is optional; a writer that lacks it is simply flushed without the mode
        // being set.
        if (EkSucceeded(m_fileWriter->QueryInterface(EkIID_IEkAVFileWriterFinish,
                                                     reinterpret_cast<void**>(&finish))) &&
            finish) {
            finish->SetFinishMode(EkOutputFinishMode::Incomplete);
            finish->Release();
        }
        if (!m_videoEnded) {
            m_videoEnded = true;
            m_fileWriter->EndVideoStream();
        }
        if (!m_audioEnded) {
            m_audioEnded = true;
            m_fileWriter->EndAudioStream();
        }
        const EkResult result = m_fileWriter->FlushWriter();
        m_flushed = true;
        if (EkFailed(result)) {
            ekCritical("FlushWriter() failed for %s, errno=0x%d", m_outputPath.toUtf8().constData(),
                       result);
            ReportWriterError();
        }
        early = true;
    }
    // Releasing the writer comes before the report, so the file is dealt with by the time the
    // engine hears of the end. The reset comes after it, because the report still reads the
    // progress reached.
    m_fileWriter.reset();
    ReportCompileEnd(early);
    reset();
}

void CEkStreamingFileWriter::reset()
{
    m_outputPath = CEkString();
    m_flags = 0;
    m_start = m_end = 0;
    m_percent = m_hundredths = 0;
    m_audioFrameSize = 0;
    m_audioFrameDuration = 0;
    m_video = SEkVideoResolution();
    m_frameRate = SEkRational{25, 1};
    m_inputPixelFormat = -1;
    m_audio = SEkAudioResolution();
    // Each queued frame stands for a request the writer has not yet given back, so one is returned
    // per frame before the queue is emptied. Queued audio is settled the same way below.
    for (size_t i = 0; i < m_videoQueue.size(); ++i)
        m_engine->requestNextVideoFrame();
    m_videoQueue.clear();
    giveBackAudioRequests(int32_t(m_audioFrames.queued()));
    m_audioFrames.clear();
    // swr_free also sets the pointer to null, so no stale resampler is left for the next compile.
    if (m_resampler)
        swr_free(&m_resampler);
    m_lastVideoTime = m_lastAudioEnd = EkNoTime;
    m_videoEnded = m_audioEnded = m_flushed = false;
    m_inputEnds = false;
    m_idle = true;
}

void CEkStreamingFileWriter::ReportWriterError()
{
    // One failure often causes more; only the first is reported until the next start or reported
    // end clears the flag.
    if (m_errorReported)
        return;
    m_errorReported = true;
    const uint32_t state = m_engine->state();
    if (state == kRecordingState)
        CEkPlatformEventHandler::postEvent(
            m_engine, new CEkStreamingStatusEvent(kStatusRecordingFailed, m_captureDeviceIndex));
    else if (state == EkStreamingEngineCompiling && m_result == EkCompileCompleted)
        m_result = EkCompileFailed;
    // Posted instead of called, so the engine reacts later and not in the middle of the writer's
    // own call. The file is left open here; it is StopFileWriter that closes it.
    CEkPlatformEventHandler::postEvent(m_engine,
                                       new CEkStreamingStatusEvent(EkStatusCompileFinished));
}

// Tells the engine how a recording or compile ended; in any other state nothing is sent. After a
// compile it also clears the result, path and error flag for the next one.
void CEkStreamingFileWriter::ReportCompileEnd(bool early)
{
    const uint32_t state = m_engine->state();
    if (state == kRecordingState) {
        CEkPlatformEventHandler::postEvent(
            m_engine, new CEkStreamingStatusEvent(kStatusRecordingFinished, m_captureDeviceIndex));
        return;
    }
    if (state != EkStreamingEngineCompiling)
        return;
    // The last progress seen may have stopped short, say at 9987, so a complete compile is topped
    // up to the full value on both scales.
    if (!early) {
        if (m_hundredths < 10000)
            ReportCompileProgress(10000, kProgressHundredths);
        if (m_percent < 100)
            ReportCompileProgress(100, kProgressPercent);
    }
    // A recorded failure outranks the early stop and keeps its own result.
    if (m_result == EkCompileCompleted && early)
        m_result = EkCompileStoppedEarly;
    CEkPlatformEventHandler::postEvent(
        m_engine, new CEkStreamingCompileEvent(false, m_result, m_resultPath, 0));
    m_result = EkCompileCompleted;
    m_resultPath = CEkString();
    m_errorReported = false;
}

void CEkStreamingFileWriter::ReportCompileProgress(int32_t value, int32_t kind)
{
    if (m_engine->state() == EkStreamingEngineCompiling)
        CEkPlatformEventHandler::postEvent(
            m_engine, new CEkStreamingStatusEvent(EkStatusCompileProgress, value, kind));
}

void CEkStreamingFileWriter::reportProgressAt(int64_t time)
{
    // An empty range has nothing left to write: it is complete.
    const int64_t length = m_end - m_start;
    // The time counts from the start of the file, and the clamp keeps times outside the range
    // between 0 and 1.
    const double ratio = length > 0 ? std::clamp(double(time) / double(length), 0.0, 1.0) : 1.0;
    const double percent = ratio * 100.0;
    // Rounded to the nearest: 2000000 of 3000000 gives 6667 hundredths here and 67 percent below.
    const auto hundredths = int32_t(percent * 100.0 + 0.5);
    // Reports only changes, so many frames within one step post a single event.
    if (hundredths != m_hundredths) {
        m_hundredths = hundredths;
        ReportCompileProgress(hundredths, kProgressHundredths);
    }
    const auto whole = int32_t(percent + 0.5);
    if (whole != m_percent) {
        m_percent = whole;
        ReportCompileProgress(whole, kProgressPercent);
    }
}
