#include "engine/media/caf/EkCafDecoder.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <climits>

namespace {

constexpr int kKeyDistancesExamined = 10;
constexpr int64_t kDefaultKeySpanUs = 200000;

// The demuxer of the region with its best video stream, or false (logged).
// On failure nothing stays open.
bool openRegion(const CEkString& path, int64_t begin, int64_t end,
                std::unique_ptr<CEkEkFileCustomFFMpegIO>* io, AVFormatContext** format,
                AVStream** stream)
{
    *io = CEkEkFileCustomFFMpegIO::createRegion(path, begin, end, EkCustomIOBufferSize);
    if (!*io)
        return false;
    AVFormatContext* context = avformat_alloc_context();
    if (!context || !(*io)->attachToFormatContext(context)) {
        avformat_free_context(context);
        io->reset();
        return false;
    }
    const int opened = avformat_open_input(&context, "", nullptr, nullptr);
    if (opened < 0) {
        ekWarning() << "CAF: avformat_open_input() failed due to:" << EkAVErrorText(opened).c_str();
        io->reset();
        return false;
    }
    avformat_find_stream_info(context, nullptr);
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        ekWarning("CAF: Failed to find video stream!");
        avformat_close_input(&context);
        io->reset();
        return false;
    }
    *format = context;
    *stream = context->streams[index];
    return true;
}

// The largest distance between key entries over the first few distances of
// the stream's index; the frame count when no distance is found, 0 without
// frame count or index.
int32_t keySpacingOf(AVStream* stream)
{
    const int entries = avformat_index_get_entries_count(stream);
    if (stream->nb_frames <= 0 || entries <= 0)
        return 0;
    int32_t spacing = 0;
    int distances = 0;
    int previousKey = -1;
    for (int i = 0; i < entries && distances < kKeyDistancesExamined; ++i) {
        if (!(avformat_index_get_entry(stream, i)->flags & AVINDEX_KEYFRAME))
            continue;
        if (previousKey >= 0) {
            spacing = std::max(spacing, int32_t(i - previousKey));
            ++distances;
        }
        previousKey = i;
    }
    return distances > 0 ? spacing : int32_t(stream->nb_frames);
}

// Pictures whose first plane is 8-bit luma of a 4:2:0 layout.
bool hasEightBitLuma(int format)
{
    return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P ||
           format == AV_PIX_FMT_NV12 || format == AV_PIX_FMT_NV21;
}

} // namespace

CEkAlphaAVFrameVideoFrameWrapper::CEkAlphaAVFrameVideoFrameWrapper(AVFrame* clone) : m_frame(clone)
{
    m_pixelFormat = EK_PIXFMT_GRAY8;
    m_memoryLocation = EkMemoryLocationHost;
    m_imagePosition = {clone->width, clone->height, 0, 0};
    if (clone->width == 720 && clone->height == 576) {
        m_pixelAspectRatio = {16, 15};
    }
    else if (clone->width == 720 && clone->height == 486) {
        m_pixelAspectRatio = {9, 10};
    }
    else if (clone->sample_aspect_ratio.num > 0 && clone->sample_aspect_ratio.den > 0) {
        m_pixelAspectRatio = {clone->sample_aspect_ratio.num, clone->sample_aspect_ratio.den};
        m_pixelAspectRatio.reduce();
    }
}

CEkAlphaAVFrameVideoFrameWrapper::~CEkAlphaAVFrameVideoFrameWrapper()
{
    av_frame_free(&m_frame);
}

EkResult CEkAlphaAVFrameVideoFrameWrapper::GetHostPlanes(SEkImagePlanes* planes)
{
    if (!planes)
        return EkErrNullPointer;
    *planes = SEkImagePlanes();
    planes->planes[0] = m_frame->data[0];
    planes->lineSizes[0] = m_frame->linesize[0];
    return EkOk;
}

CEkCafDecoder::CEkCafDecoder(bool alpha, const SEkRational& frameRate)
    : m_alpha(alpha), m_frameRate(frameRate), m_timestampA(INT64_MIN), m_timestampB(INT64_MIN)
{
}

CEkCafDecoder::~CEkCafDecoder()
{
    close();
}

std::unique_ptr<CEkCafDecoder> CEkCafDecoder::create(const CEkString& path, bool alpha,
                                                     const SEkRational& frameRate, int64_t begin,
                                                     int64_t end)
{
    std::unique_ptr<CEkCafDecoder> decoder(new CEkCafDecoder(alpha, frameRate));
    if (!decoder->open(path, begin, end))
        return nullptr;
    return decoder;
}

bool CEkCafDecoder::open(const CEkString& path, int64_t begin, int64_t end)
{
    if (!openRegion(path, begin, end, &m_io, &m_format, &m_stream))
        return false;
    const AVCodec* codec = avcodec_find_decoder(m_stream->codecpar->codec_id);
    if (!codec) {
        ekWarning("CAF: Failed to find decoder for '%s'!",
                  avcodec_get_name(m_stream->codecpar->codec_id));
        close();
        return false;
    }
    m_codec = avcodec_alloc_context3(codec);
    if (!m_codec) {
        ekWarning("CAF: Failed to allocate decoder context!");
        close();
        return false;
    }
    if (avcodec_parameters_to_context(m_codec, m_stream->codecpar) < 0) {
        ekWarning("CAF: avcodec_parameters_to_context() failed!");
        close();
        return false;
    }
    m_keySpacing = keySpacingOf(m_stream);
    const AVRational frameDuration = {m_frameRate.den, m_frameRate.num};
    m_keySpan = m_keySpacing > 0
                    ? av_rescale_q(m_keySpacing - 1, frameDuration, m_stream->time_base)
                    : av_rescale_q(kDefaultKeySpanUs, AV_TIME_BASE_Q, m_stream->time_base);
    m_codec->thread_count = 1;
    const int opened = avcodec_open2(m_codec, codec, nullptr);
    if (opened < 0) {
        ekWarning() << "CAF: avcodec_open2() failed due to:" << EkAVErrorText(opened).c_str();
        close();
        return false;
    }
    m_path = path;
    m_draining = false;
    return true;
}

void CEkCafDecoder::close()
{
    dropKeptFrames();
    m_stream = nullptr;
    if (m_format)
        avformat_close_input(&m_format);
    m_io.reset();
    avcodec_free_context(&m_codec);
    m_draining = false;
}

void CEkCafDecoder::dropKeptFrames()
{
    av_frame_free(&m_frameA);
    av_frame_free(&m_frameB);
    m_timestampA = INT64_MIN;
    m_timestampB = INT64_MIN;
}

AVFrame* CEkCafDecoder::keptFrameAt(int64_t target) const
{
    if (!m_frameA || m_timestampA == INT64_MIN || m_timestampA > target)
        return nullptr;
    if (target == m_timestampA || (m_frameB && target < m_timestampB))
        return m_frameA;
    return m_frameB && target == m_timestampB ? m_frameB : nullptr;
}

bool CEkCafDecoder::needsSeek(int64_t target) const
{
    if (m_keySpacing < 2 || !m_frameA)
        return true;
    const int64_t newest = m_frameB ? m_timestampB : m_timestampA;
    return target < newest || target - newest > m_keySpan;
}

bool CEkCafDecoder::seekTo(int64_t target)
{
    ++m_stats.seeks;
    const int sought = av_seek_frame(m_format, m_stream->index, target, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
        ekCritical() << "av_seek_frame() failed for " << m_path
                     << " due to: " << EkAVErrorText(sought).c_str();
        return false;
    }
    avcodec_flush_buffers(m_codec);
    dropKeptFrames();
    m_draining = false;
    return true;
}

AVFrame* CEkCafDecoder::decodeNext(bool* atEnd)
{
    *atEnd = false;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    AVFrame* result = nullptr;
    for (;;) {
        // Pictures the decoder already holds come out before more input.
        const int received = avcodec_receive_frame(m_codec, frame);
        if (received >= 0) {
            result = frame;
            frame = nullptr;
            break;
        }
        if (received == AVERROR_EOF) {
            if (m_draining)
                *atEnd = true;
            else
                ekCritical("avcodec_receive_frame() return AVERROR_EOF which not flushing!");
            break;
        }
        if (received == AVERROR(EINVAL)) {
            ekCritical("avcodec_receive_frame() return AVERROR(EINVAL)!");
            break;
        }
        if (received != AVERROR(EAGAIN)) {
            ekCritical() << "avcodec_receive_frame() failed for" << m_path
                         << "due to:" << EkAVErrorText(received).c_str();
            break;
        }
        if (m_draining) {
            // A draining decoder that asks for input has nothing left.
            *atEnd = true;
            break;
        }
        const int read = av_read_frame(m_format, packet);
        if (read < 0) {
            if (read != AVERROR_EOF)
                ekCritical() << "av_read_frame() failed for" << m_path
                             << "due to:" << EkAVErrorText(read).c_str();
            if (!(m_codec->codec->capabilities & AV_CODEC_CAP_DELAY)) {
                *atEnd = true;
                break;
            }
            avcodec_send_packet(m_codec, nullptr);
            m_draining = true;
            continue;
        }
        if (packet->stream_index != m_stream->index) {
            av_packet_unref(packet);
            continue;
        }
        const int sent = avcodec_send_packet(m_codec, packet);
        av_packet_unref(packet);
        if (sent == AVERROR(EAGAIN)) {
            ekCritical("avcodec_send_packet() return AVERROR(EAGAIN)!");
        }
        else if (sent == AVERROR_EOF) {
            ekCritical("avcodec_send_packet() return AVERROR_EOF!");
        }
        else if (sent < 0) {
            ekCritical() << "avcodec_send_packet() failed for" << m_path
                         << "due to:" << EkAVErrorText(sent).c_str();
            break;
        }
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    if (result)
        ++m_stats.decodedFrames;
    return result;
}

void CEkCafDecoder::keep(AVFrame* frame)
{
    const int64_t timestamp = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->pkt_dts;
    if (!m_frameA) {
        m_frameA = frame;
        m_timestampA = timestamp;
        return;
    }
    if (m_frameB) {
        av_frame_free(&m_frameA);
        m_frameA = m_frameB;
        m_timestampA = m_timestampB;
    }
    m_frameB = frame;
    m_timestampB = timestamp;
}

void CEkCafDecoder::frameAt(int64_t n, IEkVideoFrame** frame)
{
    if (!frame)
        return;
    *frame = nullptr;
    if (!m_format || n < 0 || n >= m_stream->nb_frames)
        return;
    const int64_t target =
        av_rescale_q(n, AVRational{m_frameRate.den, m_frameRate.num}, m_stream->time_base);
    const AVFrame* found = keptFrameAt(target);
    if (!found && needsSeek(target) && !seekTo(target))
        return;
    while (!found) {
        bool atEnd = false;
        AVFrame* decoded = decodeNext(&atEnd);
        if (!decoded) {
            if (atEnd)
                found = m_frameB ? m_frameB : m_frameA;
            if (!found)
                return;
            break;
        }
        keep(decoded);
        found = keptFrameAt(target);
    }
    wrap(found, frame);
}

void CEkCafDecoder::wrap(const AVFrame* frame, IEkVideoFrame** result) const
{
    if (!m_alpha) {
        EkCreateVideoFrameFromAVFrame(frame, 0, false, true, result);
        return;
    }
    if (!hasEightBitLuma(frame->format))
        return;
    AVFrame* clone = av_frame_clone(frame);
    if (clone)
        *result = new CEkAlphaAVFrameVideoFrameWrapper(clone);
}

int32_t EkCafMp4FrameCount(const CEkString& path, int64_t begin, int64_t end)
{
    std::unique_ptr<CEkEkFileCustomFFMpegIO> io;
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    if (!openRegion(path, begin, end, &io, &format, &stream))
        return 0;
    const int32_t count = int32_t(stream->nb_frames);
    avformat_close_input(&format);
    return std::max(count, 0);
}
