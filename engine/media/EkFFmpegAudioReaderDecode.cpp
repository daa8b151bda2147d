#include "engine/media/EkFFmpegAudioReader.h"
#include "engine/media/EkFFmpegErrors.h"
#include "engine/media/EkFFmpegFrameWrappers.h"
#include "engine/media/EkFFmpegReaderSteps.h"

#include "engine/core/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr AVRational kMicroseconds = {1, 1000000};
// Packets that gave no frame and failed to decode before a batch gives up.
constexpr int kMaxFailedPackets = 30;

struct SEkPacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

} // namespace

bool CEkFFmpegAudioReader::sendAndReceive(const AVPacket* packet)
{
    const CEkByteArray pathText = m_path.toUtf8();
    const char* path = pathText.constData();
    if (!EkSendPacket(m_decoder, packet, path))
        return false;
    for (;;) {
        AVFrame* frame = av_frame_alloc();
        const int received = frame ? avcodec_receive_frame(m_decoder, frame) : AVERROR(ENOMEM);
        if (received < 0 || frame->nb_samples <= 0)
            av_frame_free(&frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            ekCritical("avcodec_receive_frame() failed for %s due to %s", path,
                       EkAVErrorText(received).c_str());
            return false;
        }
        if (frame)
            m_queue.push_back(frame);
    }
}

void CEkFFmpegAudioReader::decodeBatch()
{
    if (!m_draining) {
        std::unique_ptr<AVPacket, SEkPacketDeleter> packet(av_packet_alloc());
        if (!packet)
            return;
        int failedPackets = 0;
        for (;;) {
            const int read = av_read_frame(m_input.context(), packet.get());
            if (read < 0) {
                if (read != AVERROR_EOF)
                    ekCritical("Failed to read packet of media file %s:%s",
                               m_path.toUtf8().constData(), EkAVErrorText(read).c_str());
                if (m_decoder->codec->capabilities & AV_CODEC_CAP_DELAY) {
                    avcodec_send_packet(m_decoder, nullptr);
                    m_draining = true;
                }
                break;
            }
            if (packet->stream_index != m_stream->index) {
                av_packet_unref(packet.get());
                continue;
            }
            const size_t before = m_queue.size();
            const bool decoded = sendAndReceive(packet.get());
            av_packet_unref(packet.get());
            if (m_queue.size() > before)
                return;
            if (!decoded && ++failedPackets > kMaxFailedPackets)
                return;
        }
    }
    if (m_draining)
        sendAndReceive(nullptr);
}

EkResult CEkFFmpegAudioReader::ReadSamples(IEkAudioSamples** samples, int32_t)
{
    if (!samples)
        return EkErrNullPointer;
    *samples = nullptr;
    if (!m_open)
        return EkErrNotOpen;
    // Without a seek the blocks count from 0, a late-starting stream's too
    // (counting from its start, not from time 0, which would stamp its first
    // seconds all 0).
    if (m_runStart == EkNoTime)
        m_runStart = m_startOffset;
    if (m_queue.empty())
        decodeBatch();
    if (m_queue.empty())
        return EkErrEndOfStream;
    AVFrame* frame = m_queue.front();
    m_queue.pop_front();
    const int64_t counted =
        av_rescale_q(m_samplesDelivered, AVRational{1, m_decoder->sample_rate}, kMicroseconds);
    const int64_t timestamp = std::max<int64_t>(counted + m_runStart - m_startOffset, 0);
    m_samplesDelivered += frame->nb_samples;
    const EkResult wrapped =
        EkCreateAudioSamplesFromAVFrame(frame, frame->nb_samples, timestamp, samples);
    av_frame_free(&frame);
    return wrapped;
}

EkResult CEkFFmpegAudioReader::Seek(int64_t time, int32_t)
{
    if (!m_open)
        return EkErrNotOpen;
    clearQueue();
    m_runStart = EkNoTime;
    m_samplesDelivered = 0;
    avcodec_flush_buffers(m_decoder);
    m_draining = false;
    const int64_t target = std::max<int64_t>(time + m_startOffset, 0);
    // Matroska and WebM are sought at container level, where the demuxer uses its cues.
    const bool containerOnly = std::strstr(m_input.context()->iformat->name, "matroska");
    const bool sought = containerOnly
                            ? seekContainer(-1, target)
                            : seekContainer(m_stream->index, target) || seekContainer(-1, target);
    if (!sought)
        return EkErrUnexpected;
    decodeBatch();
    if (m_queue.empty())
        return EkErrEndOfStream;
    const AVFrame* first = m_queue.front();
    const int64_t ticks = first->pts != AV_NOPTS_VALUE ? first->pts : first->pkt_dts;
    m_runStart =
        ticks != AV_NOPTS_VALUE ? av_rescale_q(ticks, m_stream->time_base, kMicroseconds) : target;
    return EkOk;
}

bool CEkFFmpegAudioReader::seekContainer(int streamIndex, int64_t time)
{
    AVFormatContext* context = m_input.context();
    if (streamIndex >= int(context->nb_streams))
        return false;
    const AVStream* stream = streamIndex >= 0 ? context->streams[streamIndex] : nullptr;
    const AVRational base = stream ? stream->time_base : kMicroseconds;
    int64_t target = av_rescale_q(time, kMicroseconds, base);
    int64_t duration = AV_NOPTS_VALUE;
    if (stream && stream->duration != AV_NOPTS_VALUE)
        duration = stream->duration;
    else if (context->duration != AV_NOPTS_VALUE)
        duration = av_rescale_q(context->duration, kMicroseconds, base);
    if (duration != AV_NOPTS_VALUE) {
        const int64_t margin = stream ? int64_t(base.den) / (2 * int64_t(base.num)) : 500000;
        target =
            std::min(target, duration + av_rescale_q(m_startOffset, kMicroseconds, base) - margin);
    }
    return EkSeekFrameWithRetry(context, streamIndex, std::max<int64_t>(target, 0),
                                m_path.toUtf8().constData());
}
