#include "engine/media/audio/EkAudioBatchDecoding.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"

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

void trimToPacketDuration(const SEkAudioBatchSource& source, AVFrame* frame)
{
    if (!source.trimToPacketDuration || source.decoder->codec_id != AV_CODEC_ID_AAC ||
        frame->pkt_duration <= 0 || frame->sample_rate <= 0)
        return;
    const int64_t samples = av_rescale_q(frame->pkt_duration, source.stream->time_base,
                                         AVRational{1, frame->sample_rate});
    if (samples > 0 && samples < frame->nb_samples)
        frame->nb_samples = int(samples);
}

// Queues every frame the decoder has ready; false on a receive failure.
bool receiveFrames(const SEkAudioBatchSource& source, std::deque<AVFrame*>* queue)
{
    for (;;) {
        AVFrame* frame = av_frame_alloc();
        const int received = frame ? avcodec_receive_frame(source.decoder, frame) : AVERROR(ENOMEM);
        if (received >= 0)
            trimToPacketDuration(source, frame);
        if (received < 0 || frame->nb_samples <= 0)
            av_frame_free(&frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return true;
        if (received < 0) {
            ekCritical("avcodec_receive_frame() failed for %s due to %s", source.path,
                       EkAVErrorText(received).c_str());
            return false;
        }
        if (frame)
            queue->push_back(frame);
    }
}

bool seekBy(AVFormatContext* context, const AVStream* stream, int64_t time, int64_t startOffset,
            const char* path)
{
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
            std::min(target, duration + av_rescale_q(startOffset, kMicroseconds, base) - margin);
    }
    return EkSeekFrameWithRetry(context, stream ? stream->index : -1, std::max<int64_t>(target, 0),
                                path);
}

} // namespace

void EkDecodeAudioBatch(const SEkAudioBatchSource& source, bool* draining,
                        std::deque<AVFrame*>* queue)
{
    if (!*draining) {
        std::unique_ptr<AVPacket, SEkPacketDeleter> packet(av_packet_alloc());
        if (!packet)
            return;
        int failedPackets = 0;
        for (;;) {
            const int read = av_read_frame(source.context, packet.get());
            if (read < 0) {
                if (read != AVERROR_EOF)
                    ekCritical("Failed to read packet of media file %s:%s", source.path,
                               EkAVErrorText(read).c_str());
                if (source.decoder->codec->capabilities & AV_CODEC_CAP_DELAY) {
                    avcodec_send_packet(source.decoder, nullptr);
                    *draining = true;
                }
                break;
            }
            if (packet->stream_index != source.stream->index) {
                av_packet_unref(packet.get());
                continue;
            }
            const size_t before = queue->size();
            const bool decoded = EkSendPacket(source.decoder, packet.get(), source.path) &&
                                 receiveFrames(source, queue);
            av_packet_unref(packet.get());
            if (queue->size() > before)
                return;
            if (!decoded && ++failedPackets > kMaxFailedPackets)
                return;
        }
    }
    if (*draining)
        receiveFrames(source, queue);
}

bool EkSeekAudioInput(AVFormatContext* context, const AVStream* stream, int64_t time,
                      int64_t startOffset, const char* path)
{
    const int64_t target = time + startOffset;
    if (std::strstr(context->iformat->name, "matroska"))
        return seekBy(context, nullptr, target, startOffset, path);
    return seekBy(context, stream, target, startOffset, path) ||
           seekBy(context, nullptr, target, startOffset, path);
}

int64_t EkAudioFrameTime(const AVFrame* frame, const AVStream* stream)
{
    const int64_t ticks = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->pkt_dts;
    return ticks != AV_NOPTS_VALUE ? av_rescale_q(ticks, stream->time_base, kMicroseconds)
                                   : EkNoTime;
}
