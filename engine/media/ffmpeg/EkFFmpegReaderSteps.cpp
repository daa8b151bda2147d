#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

bool EkSeekFrameWithRetry(AVFormatContext* context, int streamIndex, int64_t target,
                          const char* path)
{
    int sought = av_seek_frame(context, streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (sought >= 0)
        return true;
    ekCritical("av_seek_frame() failed for %s due to %s", path, EkAVErrorText(sought).c_str());
    sought = av_seek_frame(context, streamIndex, target, 0);
    if (sought >= 0)
        return true;
    ekCritical("av_seek_frame() failed again without AVSEEK_FLAG_BACKWARD flag for %s due to %s",
               path, EkAVErrorText(sought).c_str());
    return false;
}

bool EkSendPacket(AVCodecContext* decoder, const AVPacket* packet, const char* path)
{
    const int sent = avcodec_send_packet(decoder, packet);
    if (sent == AVERROR(EAGAIN))
        ekCritical("Encounter AVERROR(EAGAIN) for %s", path);
    else if (sent == AVERROR_EOF)
        ekCritical("Encounter AVERROR(AVERROR_EOF) for %s", path);
    else if (sent < 0)
        ekCritical("avcodec_send_packet() failed for %s due to %s", path,
                   EkAVErrorText(sent).c_str());
    return sent >= 0 || sent == AVERROR(EAGAIN) || sent == AVERROR_EOF;
}

bool EkDecoderHoldsFramesBack(const AVCodecContext* decoder)
{
    return (decoder->codec->capabilities & AV_CODEC_CAP_DELAY) ||
           (decoder->active_thread_type & FF_THREAD_FRAME);
}

AVCodecContext* EkAllocDecoderContext(const AVStream* stream, const AVCodec** codec)
{
    const AVCodecParameters* parameters = stream->codecpar;
    const char* name = avcodec_get_name(parameters->codec_id);
    *codec = avcodec_find_decoder(parameters->codec_id);
    if (!*codec) {
        ekCritical("Failed to find decoder for %s", name);
        return nullptr;
    }
    AVCodecContext* decoder = avcodec_alloc_context3(*codec);
    if (!decoder) {
        ekCritical("Failed to allocate decoder context for %s", name);
        return nullptr;
    }
    const int copied = avcodec_parameters_to_context(decoder, parameters);
    if (copied < 0) {
        ekCritical("avcodec_parameters_to_context() failed due to %s",
                   EkAVErrorText(copied).c_str());
        avcodec_free_context(&decoder);
    }
    return decoder;
}
