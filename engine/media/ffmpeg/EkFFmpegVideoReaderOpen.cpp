/*
 * Opens a media file for decoding and takes it down again. open() works in a fixed order: the
 * input, the packet, the video stream, its start offset, the decoder, then the options that need
 * the stream's frame rate or duration. A failure after the input has opened goes through close(),
 * which the destructor runs as well. The optional preload comes last because it seeks and decodes
 * with everything else in place.
 */
#include "engine/media/ffmpeg/EkDecodeFrameWorker.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/core/thread/EkIdealThreadCount.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/thread/EkThread.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxCodedSide = 15360;
constexpr int kIntraCheckEntries = 30;

bool isTransportOrFlash(const AVFormatContext* context)
{
    const char* name = context->iformat->name;
    return std::strcmp(name, "mpegts") == 0 || std::strcmp(name, "flv") == 0;
}

int bestVideoStream(AVFormatContext* context)
{
    return av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
}

} // namespace

CEkFFmpegVideoReader::CEkFFmpegVideoReader(CEkInterruptionRefObject* interruption,
                                           const EkVariantMap& options)
    : m_interruption(interruption), m_options(options)
{
}

CEkFFmpegVideoReader::~CEkFFmpegVideoReader()
{
    close();
    // close() leaves the packet allocated, so it is freed here.
    av_packet_free(&m_packet);
}

// Judges by a sample: at most the first 30 index entries are checked, and one without the key flag
// is enough for false. Without a frame count or an index there is no evidence, so the answer is
// false too.
bool CEkFFmpegVideoReader::isAllIntra() const
{
    const int entries = avformat_index_get_entries_count(m_stream);
    if (m_stream->nb_frames <= 0 || entries <= 0)
        return false;
    for (int i = 0; i < std::min(entries, kIntraCheckEntries); ++i)
        if (!(avformat_index_get_entry(m_stream, i)->flags & AVINDEX_KEYFRAME))
            return false;
    return true;
}

bool CEkFFmpegVideoReader::openStreams(const SEkAVFileInfo* info)
{
    AVFormatContext* context = m_input.context();
    const CEkByteArray pathText = m_path.toUtf8();
    const char* path = pathText.constData();
    // Information from the caller saves the slow probe, but a context that lists no streams yet is
    // probed anyway, and m_info is then filled afresh instead of copied.
    const bool probe = !info || context->nb_streams == 0;
    int index = -1;
    if (probe) {
        const int32_t kind = EkGetAVFileTypeFromPath(m_path);
        const int analysed = avformat_find_stream_info(context, nullptr);
        if (analysed < 0) {
            ekCritical("avformat_find_stream_info() failed for %s due to %s", path,
                       EkAVErrorText(analysed).c_str());
            return false;
        }
        if (!EkCheckAVStreams(context, kind, true, false, nullptr)) {
            ekCritical("%s is not a valid media file!", path);
            return false;
        }
        if (EkGetAVFileInfoFFMpeg(context, false, m_path, kind, true, false, &m_info, nullptr) !=
            EkOk)
            return false;
        index = bestVideoStream(context);
    }
    else {
        m_info = *info;
        index = bestVideoStream(context);
        // MPEG-TS and FLV may reveal their streams only in the packets, so these are read even
        // when the caller supplied the information. The result is not checked; the stream is
        // searched for again only if the first search found none.
        if (isTransportOrFlash(context)) {
            avformat_find_stream_info(context, nullptr);
            if (index < 0)
                index = bestVideoStream(context);
        }
    }
    if (index < 0) {
        ekCritical("Failed to find best video stream for %s", path);
        return false;
    }
    if (m_info.videoStreamCount == 0) {
        ekCritical("%s doesn't contain a video stream!", path);
        return false;
    }
    m_stream = context->streams[index];
    if (!m_stream->codecpar) {
        ekCritical("Codec parameters are not available for %s", path);
        return false;
    }
    // Has FFmpeg read packets and work out the parameters when a side is above the limit. Opening
    // goes on whatever comes of it.
    if (m_stream->codecpar->width > kMaxCodedSide || m_stream->codecpar->height > kMaxCodedSide)
        avformat_find_stream_info(context, nullptr);
    return true;
}

// Thread count, thread type and packet time base must be set before avcodec_open2(), which starts
// the decoder's threads from them.
bool CEkFFmpegVideoReader::openDecoder()
{
    const AVCodec* codec = nullptr;
    m_decoder = EkAllocDecoderContext(m_stream, &codec);
    if (!m_decoder)
        return false;
    m_descriptor = avcodec_descriptor_get(m_stream->codecpar->codec_id);
    if (!m_descriptor) {
        ekCritical("Failed to get codec descriptor for %s",
                   avcodec_get_name(m_stream->codecpar->codec_id));
        return false;
    }
    m_allIntra = isAllIntra();
    // Such a codec threads by its own means, and a count of 0 lets it choose the number. For the
    // others a positive setting wins over the machine's ideal count.
    if (codec->capabilities & AV_CODEC_CAP_OTHER_THREADS) {
        m_decoder->thread_count = 0;
    }
    else if (EkGetDecoderThreadCountSetting() > 0) {
        m_decoder->thread_count = EkGetDecoderThreadCountSetting();
        ekDebug("Reader max thread count is %d", m_decoder->thread_count);
    }
    else {
        m_decoder->thread_count = EkGetIdealThreadCount();
    }
    const bool frames = codec->capabilities & AV_CODEC_CAP_FRAME_THREADS;
    const bool slices = codec->capabilities & AV_CODEC_CAP_SLICE_THREADS;
    // Frame threads delay output by about a frame per thread, so a stream of key frames prefers
    // slices, while other streams prefer frame threads. Either falls back to the other kind when
    // the codec offers just that one: a slice-only codec gets slices in both branches.
    if (!m_allIntra)
        m_decoder->thread_type = frames || !slices ? FF_THREAD_FRAME : FF_THREAD_SLICE;
    else
        m_decoder->thread_type = slices || !frames ? FF_THREAD_SLICE : FF_THREAD_FRAME;
    m_decoder->pkt_timebase = m_stream->time_base;
    const int opened = avcodec_open2(m_decoder, codec, nullptr);
    if (opened < 0) {
        ekCritical("avcodec_open2() failed due to %s", EkAVErrorText(opened).c_str());
        return false;
    }
    return true;
}

bool CEkFFmpegVideoReader::open(const CEkString& path, const SEkAVFileInfo* info,
                                CEkWebReaderManager* webManager)
{
    m_path = path;
    const int opened = m_input.open(path, nullptr, webManager);
    // Nothing else has been set up at this point, so clearing the path is enough and close() is
    // not needed.
    if (opened < 0) {
        const char* form = path.startsWith(CEkString(":/"))
                               ? "avformat_open_input() for %s failed due to %s"
                               : "avformat_open_input() failed for %s due to %s";
        ekCritical(form, path.toUtf8().constData(), EkAVErrorText(opened).c_str());
        m_path = CEkString();
        return false;
    }
    m_packet = av_packet_alloc();
    if (!m_packet || !openStreams(info)) {
        close();
        return false;
    }
    // Needs m_stream, which openStreams() has just chosen.
    m_startOffset = EkGetStreamStartOffset(m_stream);
    if (!openDecoder()) {
        close();
        return false;
    }
    bool ok = false;
    const auto keyInterval = m_options.find(CEkString(EkReaderOptionKeyInterval));
    const int frames = keyInterval != m_options.end() ? keyInterval->second.toInt(&ok) : 0;
    const SEkRational rate = m_info.videoStreamInfo.frameRate;
    // Half a key interval in microseconds: 50 frames at 25/1 give 40000 * 50 * 0.5 = 1000000. A
    // missing or unreadable option, or a rate that is not positive, leaves the threshold as it
    // was.
    if (ok && frames > 0 && rate.num > 0 && rate.den > 0)
        m_forwardThreshold = std::llround(double(rate.den) / rate.num * 1000000.0 * frames * 0.5);
    // The mere presence of the option counts; its value is not read.
    m_convertHighBitDepth =
        m_options.find(CEkString(EkReaderOptionKeepHighBitDepth)) == m_options.end();
    m_open = true;
    applyPreloadTime();
    return true;
}

// A failed preload does not fail the open: the target is recorded only when a frame was really
// decoded.
void CEkFFmpegVideoReader::applyPreloadTime()
{
    const auto preload = m_options.find(CEkString(EkReaderOptionPreloadTime));
    if (preload == m_options.end())
        return;
    bool ok = false;
    int64_t time = preload->second.toLongLong(&ok);
    if (!ok || time < 0)
        return;
    // Keeps the time inside the file: with a duration of 5000000, a request for 9000000 becomes
    // 4999999. The outer maximum turns the -1 of a zero duration into 0.
    time = std::max<int64_t>(0, std::min(time, m_info.duration - 1));
    if (seekAndDecode(time, 0, 0, nullptr) == EkOk && m_current.frame)
        m_preloadTarget = time;
}

// The worker goes first: wait() returns once its thread has ended, so that thread cannot touch the
// frames, decoder or input released after it. m_stream belongs to the input's context and is just
// forgotten, before the input closes.
void CEkFFmpegVideoReader::close()
{
    m_lastRequestTime = m_lastReturnedTime = EkNoTime;
    if (m_worker) {
        m_worker->reset();
        m_worker->deleteLater();
        m_workerThread->quit();
        m_workerThread->wait();
        delete m_workerThread;
        m_worker = nullptr;
        m_workerThread = nullptr;
    }
    dropCurrent();
    dropPending();
    m_positioned = false;
    m_draining = false;
    m_info = SEkAVFileInfo();
    avcodec_free_context(&m_decoder);
    m_descriptor = nullptr;
    m_stream = nullptr;
    m_input.close();
    m_path = CEkString();
    m_open = false;
}
