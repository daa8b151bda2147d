/*
 * Runs the writing end of a pass as an event handler: a start event builds and starts a file
 * writer, unit events fill the queues, and end events drain them. PumpWriter decides what is
 * written next, by time for an ordinary writer and at once for a pipelined one. When both streams
 * are closed the file is flushed and StopFileWriter reports success. m_idle separates the states:
 * it turns false only after a complete start and true again in StopFileWriter, and while it is
 * true incoming units just give their credits back.
 */
#include "engine/export/conversion/EkFileConvertEngineWriter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioEffectResourceManager.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/export/EkAVFileWriterSetup.h"
#include "engine/export/EkPCMFileWriter.h"
#include "engine/export/conversion/EkFileConvertEngineWorker.h"
#include "engine/export/conversion/EkFileConvertOutputFormat.h"
#include "engine/export/conversion/EkFileConvertTask.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// 1 for PQ, 2 for the HLG transfers, else 0.
int32_t hdrKindOf(const EkVariantMap& options)
{
    const CEkString transfer = EkVariantMapValue(options, "video-color-transfer").toString();
    if (transfer == CEkString("st2084"))
        return 1;
    if (transfer == CEkString("hlg") || transfer == CEkString("hlg dolby vision"))
        return 2;
    return 0;
}

bool listed(const std::vector<int32_t>& values, int32_t value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The input pixel format the writer is fed: 10-bit for HDR output unless
// 8-bit is forced, else planar 4:2:0, packed 4:2:2, or what it lists first.
int32_t choosePixelFormat(const std::vector<int32_t>& formats, bool hdr)
{
    // A writer that lists neither 10-bit format falls through to the 8-bit choices, even for HDR
    // output.
    if (hdr) {
        for (int32_t format : {EK_PIXFMT_YUV420P10, EK_PIXFMT_P010})
            if (listed(formats, format))
                return format;
    }
    for (int32_t format : {EK_PIXFMT_YUV420P, EK_PIXFMT_YUYV422})
        if (listed(formats, format))
            return format;
    // Needs a non-empty list; addVideoStream turns an empty one down before calling.
    return formats.front();
}

} // namespace

CEkFileConvertEngineWriter::CEkFileConvertEngineWriter(CEkFileConvertEngineWorker* worker)
    : m_worker(worker)
{
}

CEkFileConvertEngineWriter::~CEkFileConvertEngineWriter()
{
    // Stopping a writer that is not idle hands queued credits back, so the worker must still exist
    // at this point.
    StopFileWriter(false, false);
}

void CEkFileConvertEngineWriter::RequestVideoFrame()
{
    // The way back for the credit of a frame given to a pipelined writer, since
    // WriteNextVideoFrame keeps that credit when the write succeeds.
    m_worker->ReturnVideoCredit(true);
}

void CEkFileConvertEngineWriter::RequestAudioSamples()
{
    m_worker->ReturnAudioCredit(true);
}

void CEkFileConvertEngineWriter::OnWriterError(const CEkString&)
{
    // Only leaves a code with the worker; the end of the pass is not reported from here.
    m_worker->SetPendingEndCode(EkConvertWriterFailedLater);
}

void CEkFileConvertEngineWriter::customEvent(CEkEvent* event)
{
    // False after a failed start, once stopped, and while the worker is stopping this writer.
    // Units arriving then are dropped, but their credits must still go back or the readers would
    // run out of them.
    const bool writing = m_resources && !m_idle && !m_stopping;
    switch (event->type()) {
    case EkConvertWriterStart: {
        IEkAudioSamplesAllocator* allocator = nullptr;
        CreateHostAudioSamplesAllocator(&allocator);
        m_allocator.reset(allocator);
        IEkAudioEffectResourceManager* resources = nullptr;
        if (allocator)
            CreateAudioEffectResourceManager(allocator, &resources);
        m_resources.reset(resources);
        if (!resources ||
            !StartFileWriter(static_cast<CEkFileConvertWriterStartEvent*>(event)->start))
            ReportWriterError();
        break;
    }
    case EkConvertWriterVideoEnded:
        if (writing && !(m_flags & EkWriterNoVideo))
            OnStreamEnded(true);
        break;
    case EkConvertWriterAudioEnded:
        if (writing && !(m_flags & EkWriterNoAudio))
            OnStreamEnded(false);
        break;
    case EkConvertVideoFrame: {
        auto* unit = static_cast<CEkFileConvertVideoFrameEvent*>(event);
        if (writing && !m_videoClosed && unit->frame) {
            if (!QueueVideoFrame(unit->frame.get(), unit->time))
                ReportWriterError();
        }
        else {
            m_worker->ReturnVideoCredit(true);
        }
        break;
    }
    case EkConvertAudioSamples: {
        auto* unit = static_cast<CEkFileConvertAudioSamplesEvent*>(event);
        if (writing && !m_audioClosed && unit->samples)
            QueueAudioSamples(unit->samples.get(), unit->time);
        else
            m_worker->ReturnAudioCredit(true);
        break;
    }
    case EkConvertRequest: {
        auto* request = static_cast<CEkFileConvertEngineRequest*>(event);
        if (request->kind == CEkFileConvertEngineRequest::StopAndReport ||
            request->kind == CEkFileConvertEngineRequest::Stop)
            StopFileWriter(false, request->kind == CEkFileConvertEngineRequest::StopAndReport);
        // The reply follows the stop, so whoever waits for it finds this object's file writer
        // already released. Other kinds of request are only answered.
        request->reply();
        break;
    }
    default:
        CEkObject::customEvent(event);
    }
}

bool CEkFileConvertEngineWriter::StartFileWriter(SEkConvertWriterStart& start)
{
    if (!m_idle) {
        ekCritical("You must stop the previous file writer before starting a new one!");
        return false;
    }
    if ((start.flags & EkWriterNoAudio) && (start.flags & EkWriterNoVideo)) {
        ekCritical("Not any video or audio stream to be writed!");
        return false;
    }
    m_mute.start(EkVariantMapValue(start.options, "convert_detected_mute_threshold").toFloat());
    m_errorReported = false;
    m_hdrFailure = 0;
    m_channelMap.clear();
    const int32_t hdrKind = hdrKindOf(start.options);
    const bool force8Bit = EkVariantMapValue(start.options, "hevc_8bit_encode").toBool();
    // The streams must be added before the writer starts, and the first failing step skips the
    // rest. m_idle is still true on failure, so a later StopFileWriter does nothing and reports
    // nothing.
    if (!createFileWriter(start) || !addVideoStream(start, hdrKind, force8Bit) ||
        !addAudioStream(start) || !startFileWriter(start, hdrKind, force8Bit)) {
        m_fileWriter.reset();
        return false;
    }
    recordStart(start);
    return true;
}

bool CEkFileConvertEngineWriter::createFileWriter(SEkConvertWriterStart& start)
{
    // The presence of the key selects PCM output, whatever its value.
    const bool pcm = start.options.count("convert_pcm_file") != 0;
    // A writer supplied with the start needs neither the factory nor a parent folder for the path.
    if (start.fileWriter) {
        m_fileWriter = std::move(start.fileWriter);
        return true;
    }
    if (!pcm && !m_factory) {
        m_factory.reset(EkCreateFFmpegFileWriterFactoryFor(this));
        if (!m_factory)
            return false;
    }
    if (!EkMakeParentPath(start.outputPath))
        return false;
    const uint32_t flags = start.flags | EkWriterHdrRequested;
    IEkAVFileWriter* writer = nullptr;
    EkResult result = EkOk;
    if (pcm)
        CreatePCMFileWriter(start.outputPath, start.options, flags, &writer);
    else
        result = m_factory->CreateFileWriter(start.outputPath, start.options, flags, &writer);
    // The PCM branch leaves result at EkOk, so there a null writer is the only sign of failure.
    if (EkFailed(result) || !writer) {
        ekCritical("Failed to create file writer for %s, errno=%d",
                   start.outputPath.toUtf8().constData(), result);
        return false;
    }
    m_fileWriter.reset(writer);
    return true;
}

bool CEkFileConvertEngineWriter::addVideoStream(const SEkConvertWriterStart& start, int32_t hdrKind,
                                                bool force8Bit)
{
    // Cleared first, so a pass without video, or one that fails before the stream is added, does
    // not show the format of an earlier start.
    m_inputPixelFormat = -1;
    if (start.flags & EkWriterNoVideo)
        return true;
    int32_t format = EK_PIXFMT_TEXTURE_RGBA8;
    if (!m_fileWriter->AcceptsGpuInput()) {
        std::vector<int32_t> formats;
        m_fileWriter->GetSupportedPixelFormats(formats);
        if (formats.empty()) {
            ekCritical("Couldn't find a valid input video pixel format!");
            return false;
        }
        format = choosePixelFormat(formats, hdrKind != 0 && !force8Bit);
    }
    const int32_t rotation = EkVariantMapValue(start.options, "video-stream-rotation").toInt();
    const EkResult result =
        m_fileWriter->AddVideoStream(start.video, start.frameRate, format, rotation);
    if (EkFailed(result)) {
        ekCritical("Failed to add video stream for %s, errno=0x%d",
                   start.outputPath.toUtf8().constData(), result);
        return false;
    }
    m_inputPixelFormat = format;
    return true;
}

bool CEkFileConvertEngineWriter::addAudioStream(const SEkConvertWriterStart& start)
{
    m_audio = start.audio;
    if (start.flags & EkWriterNoAudio)
        return true;
    if (!EkAddWriterAudioStream(m_fileWriter.get(), start.outputPath, &m_audio))
        return false;
    // Uses the channel count in m_audio rather than the one in start, because the call above
    // receives m_audio by pointer and may adjust it.
    m_channelMap = EkParseAudioChannelMap(start.options, m_audio.channelCount);
    return true;
}

bool CEkFileConvertEngineWriter::startFileWriter(const SEkConvertWriterStart& start,
                                                 int32_t hdrKind, bool force8Bit)
{
    const EkResult result = m_fileWriter->Start();
    if (EkFailed(result)) {
        ekCritical("Failed to start file writer for %s, errno=0x%08x",
                   start.outputPath.toUtf8().constData(), uint32_t(result));
        // Records the more specific code only; the failure itself is still reported by
        // ReportWriterError.
        if (result == EkErrWriterStart)
            m_worker->SetPendingEndCode(EkConvertWriterStartFailed);
        return false;
    }
    // These two results do not count as failures for EkFailed, so they need their own test. With
    // HDR wanted, EkWriterHdrOnlyFrom8Bit sets m_hdrFailure to 2, which ReportWriterError turns
    // into EkConvertRestart8Bit. With hevc_8bit_encode set the test is skipped, so such a pass
    // does not ask for that restart again.
    if (hdrKind != 0 && !force8Bit &&
        (result == EkWriterCannotWriteHdr || result == EkWriterHdrOnlyFrom8Bit)) {
        m_hdrFailure = result == EkWriterCannotWriteHdr ? 1 : 2;
        return false;
    }
    return true;
}

void CEkFileConvertEngineWriter::recordStart(const SEkConvertWriterStart& start)
{
    m_outputPath = start.outputPath;
    m_flags = start.flags | EkWriterHdrRequested;
    m_start = start.start;
    m_duration = start.duration;
    m_progress = 0;
    m_pipelined = m_fileWriter->IsPipelined();
    if (!(m_flags & EkWriterNoAudio)) {
        m_audioFrameSize = m_fileWriter->GetAudioFrameSize(0);
        // In microseconds: 1024 samples at 48000 Hz give 21333.
        m_audioFrameDuration = EkRescaleRounded(m_audioFrameSize, 1000000, m_audio.sampleRate);
    }
    m_audioFrames.start(m_audio, m_audioFrameSize, CEkAudioFrameRepacker::Timing::FollowBuffers,
                        m_allocator.get());
    m_frameInterval = EkConvertFrameInterval(start.options);
    m_nextFrameTime = 0;
    m_lastVideoTime = EkNoTime;
    m_lastAudioTime = EkNoTime;
    // A stream that is not written counts as closed from the beginning, so the end of the other
    // one alone is enough to flush.
    m_videoClosed = (m_flags & EkWriterNoVideo) != 0;
    m_audioClosed = (m_flags & EkWriterNoAudio) != 0;
    m_flushed = false;
    m_idle = false;
}

bool CEkFileConvertEngineWriter::QueueVideoFrame(IEkVideoFrame* frame, int64_t time)
{
    if (frame->GetMemoryLocation() == EkMemoryLocationGpu) {
        ekCritical("We currently only support host input frame!");
        m_worker->ReturnVideoCredit(true);
        return false;
    }
    time -= m_start;
    // A frame thinned out to lower the frame rate is a success, not an error, and its credit goes
    // back at once.
    if (!EkAdmitThinnedFrame(time, m_frameInterval, &m_nextFrameTime)) {
        m_worker->ReturnVideoCredit(true);
        return true;
    }
    // The event keeps its own reference, so the queue needs one more to hold the frame after the
    // event is gone.
    frame->AddRef();
    m_videoQueue.push_back({EkUnknownPtr<IEkVideoFrame>(frame), time});
    return PumpWriter(false, false);
}

bool CEkFileConvertEngineWriter::audioGoesNext() const
{
    if (m_flags & EkWriterNoAudio)
        return false;
    // Once the video has ended there is nothing to wait for.
    if (m_videoClosed)
        return true;
    // The first video frame goes ahead of all audio. After that the stream that is behind is next:
    // with video at 40000, audio at 21333 is due, while audio at 42666 lets video go. Equal times
    // favour video.
    return m_lastVideoTime != EkNoTime &&
           (m_lastAudioTime == EkNoTime || m_lastAudioTime < m_lastVideoTime);
}

bool CEkFileConvertEngineWriter::writeInTimeOrder()
{
    for (;;) {
        const int written = audioGoesNext() ? WriteNextAudioSamples(false) : WriteNextVideoFrame();
        // Stops as soon as the stream whose turn it is has nothing to write, even if the other has
        // units waiting; writing those would break the time order. Zero is therefore a normal end
        // and only -1 a failure.
        if (written <= 0)
            return written == 0;
    }
}

bool CEkFileConvertEngineWriter::PumpWriter(bool drainVideo, bool drainAudio)
{
    // Without a pipeline the units go out in time order first, and a drain then writes what that
    // order held back. A pipelined writer skips the ordering and gets everything queued, video
    // before audio.
    if (!m_pipelined) {
        if (!writeInTimeOrder())
            return false;
        if (!drainVideo && !drainAudio)
            return true;
    }
    int written = 0;
    if (drainVideo || m_pipelined)
        while ((written = WriteNextVideoFrame()) > 0) {
        }
    if (written < 0)
        return false;
    if (drainAudio || m_pipelined)
        while ((written = WriteNextAudioSamples(drainAudio)) > 0) {
        }
    return written >= 0;
}

int CEkFileConvertEngineWriter::WriteNextVideoFrame()
{
    if (m_videoQueue.empty())
        return 0;
    SQueued<IEkVideoFrame> unit = std::move(m_videoQueue.front());
    m_videoQueue.pop_front();
    // Exactly one credit per frame: an ordinary writer's goes back before the write, so the reader
    // can go on meanwhile, and a failure must not return it again. A pipelined writer's goes back
    // here only on failure.
    if (!m_pipelined)
        m_worker->ReturnVideoCredit(true);
    const EkResult result = m_fileWriter->WriteVideoFrame(unit.unit.get(), unit.time);
    if (EkFailed(result)) {
        ekCritical("WriteVideoFrame() failed! errno%d", result);
        if (m_pipelined)
            m_worker->ReturnVideoCredit(true);
        return -1;
    }
    m_lastVideoTime = unit.time;
    reportProgress(unit.time);
    return 1;
}

void CEkFileConvertEngineWriter::reportProgress(int64_t time)
{
    // Halfway through, 1500000 of 3000000 gives 5000. Times outside the range are clamped, and a
    // duration of 0 gives 0 instead of a division by zero.
    const double fraction =
        m_duration > 0 ? std::clamp(double(time) / double(m_duration), 0.0, 1.0) : 0.0;
    const int32_t progress = int32_t(std::lround(fraction * 10000));
    // Frames that round to the same value cause no further report.
    if (progress == m_progress)
        return;
    m_progress = progress;
    m_worker->ReportConvertProgress(progress);
}

void CEkFileConvertEngineWriter::OnStreamEnded(bool video)
{
    bool written = true;
    if (video) {
        m_videoClosed = true;
        written = PumpWriter(true, false);
        m_fileWriter->EndVideoStream();
    }
    else {
        // Audio is written up to the video first, then to its end.
        written = (m_pipelined ? PumpWriter(false, false) : writeInTimeOrder());
        int audio = 0;
        while (written && (audio = WriteNextAudioSamples(true)) > 0) {
        }
        written = written && audio >= 0;
        m_audioClosed = true;
        m_fileWriter->EndAudioStream();
        written = written && PumpWriter(false, false);
    }
    if (!written) {
        ReportWriterError();
        return;
    }
    // The streams may end in either order; the second end triggers the flush.
    if (m_videoClosed && m_audioClosed)
        flush();
}

void CEkFileConvertEngineWriter::flush()
{
    const EkResult result = m_fileWriter->FlushWriter();
    m_flushed = true;
    if (EkFailed(result)) {
        ekCritical("FlushWriter() failed! errno=%d", result);
        ReportWriterError();
        return;
    }
    // m_flushed is set by now, which makes StopFileWriter choose EkConvertSucceeded.
    StopFileWriter(false, true);
}

void CEkFileConvertEngineWriter::StopFileWriter(bool abort, bool report)
{
    // An idle writer reports nothing, even when a report was asked for.
    if (m_idle)
        return;
    // An output that was not finished is abandoned, not flushed: a stopped
    // or failed conversion leaves nothing at its destination.
    const int32_t code = m_flushed && !abort ? EkConvertSucceeded : EkConvertCancelled;
    // Released before the report, so this object no longer holds the output when the worker learns
    // of the end.
    m_fileWriter.reset();
    if (report) {
        // The last frame usually starts before the end of the range, for example 2960000 of
        // 3000000, which is 9867, so the final step to 10000 is made here.
        if (code == EkConvertSucceeded && m_progress < 10000)
            m_worker->ReportConvertProgress(10000);
        m_worker->ReportConvertEnd(code, 0, CEkString());
    }
    m_outputPath = CEkString();
    m_flags = 0;
    m_start = m_duration = 0;
    m_progress = 0;
    m_audioFrameSize = 0;
    m_audioFrameDuration = 0;
    m_audio = SEkAudioResolution();
    m_inputPixelFormat = -1;
    // Queued units still hold their credits, so they are counted before the queues are cleared.
    for (size_t i = 0; i < m_videoQueue.size(); ++i)
        m_worker->ReturnVideoCredit(true);
    for (size_t i = 0; i < m_audioFrames.queued(); ++i)
        m_worker->ReturnAudioCredit(true);
    m_videoQueue.clear();
    m_audioFrames.clear();
    m_lastVideoTime = m_lastAudioTime = EkNoTime;
    m_videoClosed = m_audioClosed = true;
    m_flushed = false;
    m_idle = true;
}

void CEkFileConvertEngineWriter::ReportWriterError()
{
    if (m_errorReported)
        return;
    m_errorReported = true;
    // Reports once per start and leaves the file writer open; StopFileWriter releases it. An HDR
    // refusal becomes a restart code instead of a plain failure.
    const int32_t code = m_hdrFailure == 1   ? EkConvertRestartWithoutHdr
                         : m_hdrFailure == 2 ? EkConvertRestart8Bit
                                             : EkConvertFailed;
    m_worker->ReportConvertEnd(code, 0, CEkString());
}
