/*
 * Reads one kind of media, video frames or audio buffers, for a conversion and posts each unit to
 * the engine worker. A start event opens or reuses a reader, positions it and posts the first
 * read-next event; each such event reads at most one unit, paid for with one of the worker's
 * credits. While reads succeed the object posts the next event to itself, and when credits run out
 * it goes idle until the worker returns one with a poke. A stop request releases the readers and
 * clears the per-task flags, so that the next start opens its file anew.
 */
#include "engine/export/conversion/EkFileConvertEngineReaderWorker.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/export/EkPCMFileReader.h"
#include "engine/export/conversion/EkFileConvertEngineWorker.h"
#include "engine/media/readers/EkAudioFileReader.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

namespace {

// Frames with a repeated timestamp are skipped at most this many times in a
// row, so a decoder that repeats one forever still moves on.
constexpr int kRepeatedTimestampRetries = 11;
// Audio that ends before the range is padded in blocks of this many samples.
constexpr int32_t kSilenceBlock = 1024;
// A reverse segment starts at the frame found this far before its end.
constexpr int64_t kReverseSegment = 1000000;

// Converts a sample count to a duration: 480 samples at 48000 Hz give 10000 microseconds.
int64_t SamplesToMicroseconds(int64_t count, int32_t rate)
{
    return EkRescaleRational(count, SEkRational{1, rate}, SEkRational{1, 1000000});
}

} // namespace

// The worker is held by reference and called from this object's thread, so it has to outlive the
// reader.
CEkFileConvertEngineReaderWorker::CEkFileConvertEngineReaderWorker(
    CEkFileConvertEngineWorker& worker, bool isVideo)
    : m_worker(worker), m_isVideo(isVideo)
{
}

CEkFileConvertEngineReaderWorker::~CEkFileConvertEngineReaderWorker()
{
    ReleaseReaders();
}

void CEkFileConvertEngineReaderWorker::customEvent(CEkEvent* event)
{
    switch (event->type()) {
    case EkConvertReaderStart: {
        auto* start = static_cast<CEkFileConvertReaderStartEvent*>(event);
        // Cleared before the start, since the previous segment may have ended the stream and
        // ReadNext would otherwise refuse to read the new range.
        m_endOfStream = false;
        if (!StartReader(start->path, start->from, start->to, start->flags, start->options))
            ReportReaderFailure(4);
        else
            CEkObject::postEvent(this, new CEkEvent(EkConvertReaderReadNext));
        break;
    }
    case EkConvertReaderReadNext:
        ReadNext();
        break;
    case EkConvertRequest: {
        auto* request = static_cast<CEkFileConvertEngineRequest*>(event);
        // Other kinds of request change nothing here and only get their answer, which tells the
        // sender that the events queued before it have been handled.
        if (request->kind == CEkFileConvertEngineRequest::StopAndReport ||
            request->kind == CEkFileConvertEngineRequest::Stop) {
            ReleaseReaders();
            // Read-next events still in the queue return at once from now on, until a start
            // succeeds.
            m_stopped = true;
            m_failed = false;
            // A later reverse task starts without the last segment's flag.
            m_reverse = false;
            m_lastSegment = false;
        }
        // The answer comes last, because the sender is blocked on it and goes on as if the readers
        // were already gone.
        request->reply();
        break;
    }
    default:
        CEkObject::customEvent(event);
    }
}

// Clearing the pointers makes a second call harmless and tells the next start to create a new
// reader.
void CEkFileConvertEngineReaderWorker::ReleaseReaders()
{
    if (m_videoReader)
        m_videoReader->Release();
    m_videoReader = nullptr;
    if (m_audioReader)
        m_audioReader->Release();
    m_audioReader = nullptr;
}

// Passes on the first failure only; m_failed then also blocks further reads until a stop or a
// successful start clears it. The code is 4 for a failed start, otherwise the result of the read.
void CEkFileConvertEngineReaderWorker::ReportReaderFailure(int32_t code)
{
    if (m_failed)
        return;
    m_failed = true;
    m_worker.ReportConvertEnd(code, 0, CEkString());
}

bool CEkFileConvertEngineReaderWorker::TakeCredit()
{
    return m_isVideo ? m_worker.TakeVideoCredit() : m_worker.TakeAudioCredit();
}

void CEkFileConvertEngineReaderWorker::ReturnCredit()
{
    if (m_isVideo)
        m_worker.ReturnVideoCredit(true);
    else
        m_worker.ReturnAudioCredit(true);
}

void CEkFileConvertEngineReaderWorker::ReadNext()
{
    // m_stopRequested is set from the worker's thread ahead of its stop request, so pokes queued
    // before that request are skipped too, while m_stopped covers the time after it.
    if (m_stopped || m_failed || m_stopRequested.load())
        return;
    if (m_endOfStream) {
        // After the last reverse segment every credit drives one more cached
        // frame out of the worker.
        if (m_isVideo && m_reverse && m_lastSegment && m_worker.TakeVideoCredit())
            CEkObject::postEvent(&m_worker,
                                 new CEkFileConvertVideoFrameEvent(nullptr, EkNoTime, 0));
        return;
    }
    // Without a credit the chain of read-next events simply ends here; the poke that comes with a
    // returned credit starts it again.
    if (!TakeCredit())
        return;
    const int32_t result = m_isVideo ? ReadVideoFrame() : ReadAudioSamples();
    if (result == EkReaderReadMore) {
        // Posting instead of looping lets a stop request be handled between two reads.
        CEkObject::postEvent(this, new CEkEvent(EkConvertReaderReadNext));
    }
    else if (result == EkReaderReadEnded) {
        // The credit stays with the final unit or marker that was just posted, so it is not
        // returned here.
        m_endOfStream = true;
    }
    else {
        // Nothing was posted, so the credit goes back. The poke this causes is handled after
        // m_failed is set below and therefore reads nothing.
        ReturnCredit();
        ReportReaderFailure(result);
    }
}

bool CEkFileConvertEngineReaderWorker::StartReader(const CEkString& path, int64_t from, int64_t to,
                                                   int32_t flags, const EkVariantMap& options)
{
    m_from = from;
    m_to = to;
    // The flags add up over the starts of one task: once a segment was started in reverse, later
    // segments stay reversed until a stop clears it.
    m_reverse = m_reverse || (flags & EkConvertReaderReverse);
    m_hardwareDecodingDisabled =
        m_hardwareDecodingDisabled || (flags & EkConvertReaderNoHardwareDecoding);
    m_lastSegment = m_lastSegment || (flags & EkConvertReaderLastSegment);
    const bool started =
        m_isVideo ? StartVideoReader(path, flags) : StartAudioReader(path, options);
    if (!started)
        return false;
    // Set again for every start, so the first unit of each video segment carries the first-frame
    // flag.
    m_firstFrame = true;
    m_stopped = false;
    m_failed = false;
    return true;
}

bool CEkFileConvertEngineReaderWorker::StartVideoReader(const CEkString& path, int32_t flags)
{
    // A reader left from an earlier segment is used again and only sought; the path counts only
    // when a reader is created.
    if (!m_videoReader) {
        const int32_t readerFlags =
            (m_hardwareDecodingDisabled ? EkConvertReaderNoHardwareDecoding : 0) |
            (flags & EkConvertReaderHdrFrames);
        m_videoReader = m_worker.CreateVideoFileReader(path, readerFlags);
        if (!m_videoReader) {
            ekCritical() << "File convert: get video file reader error!";
            return false;
        }
    }
    // No real frame has this time, so the first frame of a segment is not taken for a repeat of
    // the previous segment's last one.
    m_lastVideoTimestamp = EkNoTime;
    int64_t start = m_from;
    if (m_reverse) {
        IEkVideoFrame* frame = nullptr;
        const SEkVideoReadRequest request;
        // For a segment ending at 5000000 this asks for the frame at 4000000; if that frame's own
        // time is 3980000, reading starts there. An end at 600000 is clamped to 0. When no frame
        // is found, the start stays at m_from.
        m_videoReader->GetFrameAtTime(std::max<int64_t>(0, m_to - kReverseSegment), 0, nullptr, 0,
                                      &request, &frame);
        if (frame) {
            start = frame->GetTimestamp();
            frame->Release();
        }
    }
    const EkResult result = m_videoReader->Seek(start, 0);
    if (EkFailed(result)) {
        ekCritical() << "File convert: start video file reader failed! error=" << int(result);
        return false;
    }
    return true;
}

bool CEkFileConvertEngineReaderWorker::StartAudioReader(const CEkString& path,
                                                        const EkVariantMap& options)
{
    m_nextAudioTimestamp = m_from;
    // A new reader starts at the beginning: seeking there would flush a
    // decoder that has not decoded yet and lose the first frame's priming.
    const bool fresh = !m_audioReader;
    if (!m_audioReader) {
        if (EkVariantMapValue(options, "convert_reverse_cache_audio_stream").toBool()) {
            CreatePCMFileReader(path, options, &m_audioReader);
        }
        else if (IEkAudioFileReaderFactory* factory = m_worker.ffmpegAudioReaderFactory()) {
            if (EkFailed(factory->CreateReader(path, nullptr, -1, &m_audioReader)))
                ekCritical() << "Failed to create audio file reader for " << path;
        }
    }
    if (!m_audioReader) {
        ekCritical() << "File convert: get audio file reader error!";
        return false;
    }
    // A new reader with m_from 0 is left where it is; a reused one is sought even to 0, since it
    // stands wherever the last range ended.
    const EkResult result = fresh && m_from <= 0 ? EkOk : m_audioReader->Seek(m_from, 0);
    if (EkFailed(result)) {
        ekCritical() << "File convert: start audio file reader failed! error=" << int(result);
        return false;
    }
    if (EkFailed(m_audioReader->GetStreamInfo(&m_audioStreamInfo))) {
        // Without stream information, 44100 Hz stereo keeps the timestamp and silence calculations
        // below working, as they divide by these values.
        m_audioStreamInfo.sampleRate = 44100;
        m_audioStreamInfo.channelCount = 2;
    }
    // Stand until the first buffer arrives, so that a stream with no audio at all can still be
    // padded: 2048 bytes per channel are 1024 samples of 16 bits.
    m_lastSampleFormat = EK_SAMPLE_FMT_S16;
    m_lastPlaneSize = m_audioStreamInfo.channelCount * 2048;
    return true;
}

int32_t CEkFileConvertEngineReaderWorker::ReadVideoFrame()
{
    if (!m_videoReader) {
        ekCritical() << "File convert: video file reader is invalid!";
        return EkReaderNoReader;
    }
    const int32_t flag = m_firstFrame ? EkConvertUnitFirstFrame : 0;
    // The flag is used up by this read even if it yields no frame; the empty marker below then
    // carries it.
    m_firstFrame = false;
    IEkVideoFrame* frame = nullptr;
    EkResult result = m_videoReader->GetNextFrame(nullptr, 0, nullptr, &frame);
    // If the last retry still brings the same timestamp, that frame is posted like a new one.
    for (int retry = 0; frame && frame->GetTimestamp() == m_lastVideoTimestamp &&
                        retry < kRepeatedTimestampRetries;
         ++retry) {
        frame->Release();
        frame = nullptr;
        result = m_videoReader->GetNextFrame(nullptr, 0, nullptr, &frame);
    }
    if (!frame) {
        if (result != EkErrEndOfStream)
            return EkReaderReadFailed;
        CEkObject::postEvent(&m_worker, new CEkFileConvertVideoFrameEvent(nullptr, EkNoTime, flag));
        return EkReaderReadEnded;
    }
    // Taken before posting: the event takes over the frame, and the worker's thread may already
    // have released it when the lines below run.
    const int64_t timestamp = frame->GetTimestamp();
    CEkObject::postEvent(&m_worker, new CEkFileConvertVideoFrameEvent(frame, timestamp, flag));
    m_lastVideoTimestamp = timestamp;
    // The frame that reaches the end is still posted and serves as the final unit, with no marker
    // after it. With m_to at 2000000, a frame at 1966667 reads on and one at 2000000 ends the
    // stream.
    return timestamp >= m_to ? EkReaderReadEnded : EkReaderReadMore;
}

int32_t CEkFileConvertEngineReaderWorker::ReadAudioSamples()
{
    if (!m_audioReader) {
        ekCritical() << "File convert: audio file reader is invalid!";
        return EkReaderNoReader;
    }
    IEkAudioSamples* samples = nullptr;
    const EkResult result = m_audioReader->ReadSamples(&samples, 0);
    if (samples) {
        const int64_t timestamp = samples->GetTimestamp();
        const int32_t format = samples->GetSampleFormat();
        const int32_t count = samples->GetActualSampleCount();
        // The plane's length from the count: asking a buffer for its planes
        // may copy the block it shares with its reader.
        m_lastSampleFormat = format;
        // 1024 stereo float samples give 4096 bytes when planar, one channel per plane, and 8192
        // when interleaved.
        m_lastPlaneSize = count * EkSampleFormatBytes(format) *
                          (EkIsPlanarSampleFormat(format) ? 1 : samples->GetChannelCount());
        CEkObject::postEvent(&m_worker, new CEkFileConvertAudioSamplesEvent(samples, timestamp, 0));
        // The end of this buffer, which is where silence begins if the stream stops here.
        m_nextAudioTimestamp =
            timestamp + SamplesToMicroseconds(count, m_audioStreamInfo.sampleRate);
        return timestamp >= m_to ? EkReaderReadEnded : EkReaderReadMore;
    }
    if (result != EkErrEndOfStream)
        return EkReaderReadFailed;
    if (m_nextAudioTimestamp < m_to)
        return PadAudioWithSilence();
    CEkObject::postEvent(&m_worker, new CEkFileConvertAudioSamplesEvent(nullptr, EkNoTime, 0));
    return EkReaderReadEnded;
}

// Posts one block per call. The next read meets the end of the stream again and returns here until
// m_nextAudioTimestamp reaches m_to; the last block may run past it.
int32_t CEkFileConvertEngineReaderWorker::PadAudioWithSilence()
{
    const int32_t channels = m_audioStreamInfo.channelCount;
    const int32_t rate = m_audioStreamInfo.sampleRate;
    // At least 1, so that a format without a known size cannot cause a division by zero.
    const int32_t bytes = std::max(EkSampleFormatBytes(m_lastSampleFormat), 1);
    const int32_t perPlane = EkIsPlanarSampleFormat(m_lastSampleFormat)
                                 ? m_lastPlaneSize / bytes
                                 : m_lastPlaneSize / bytes / std::max(channels, 1);
    const int32_t capacity = std::max(perPlane, kSilenceBlock);
    IEkAudioSamplesAllocator* allocator = m_worker.hostAudioSamplesAllocator();
    IEkAudioSamples* silence = nullptr;
    if (!allocator ||
        EkFailed(allocator->AllocateAudioSamples(uint32_t(m_lastSampleFormat), rate, capacity,
                                                 uint32_t(channels), &silence))) {
        // Without a buffer for silence the audio ends early with the usual marker, and the
        // conversion goes on instead of failing.
        CEkObject::postEvent(&m_worker, new CEkFileConvertAudioSamplesEvent(nullptr, EkNoTime, 0));
        return EkReaderReadEnded;
    }
    SEkAudioSampleBuffers buffers;
    silence->GetSampleBuffers(&buffers);
    EkFillAudioSilence(buffers.planes, 0, capacity, channels, m_lastSampleFormat);
    silence->SetActualSampleCount(kSilenceBlock);
    silence->SetTimestamp(m_nextAudioTimestamp);
    CEkObject::postEvent(&m_worker, new CEkFileConvertAudioSamplesEvent(
                                        silence, m_nextAudioTimestamp, EkConvertUnitSilence));
    // Advances by the same count the block was given, about 21333 microseconds at 48000 Hz. A gap
    // from 1000000 to 1050000 thus takes three blocks.
    m_nextAudioTimestamp += SamplesToMicroseconds(kSilenceBlock, rate);
    return EkReaderReadMore;
}
