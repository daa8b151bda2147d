/*
 * Covers the FFmpeg steps around decoding: choosing and allocating a stream's decoder, sending it
 * packets, and seeking the container. Failures are logged here, so the caller has only the result
 * to act on. The decoder context comes back filled from the stream's parameters but not opened;
 * the caller opens it with the codec returned beside it and frees it.
 */
#include "engine/media/ffmpeg/EkFFmpegReaderSteps.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"

#include "engine/core/log/EkMessageLogger.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstring>

bool EkSeekFrameWithRetry(AVFormatContext* context, int streamIndex, int64_t target,
                          const char* path)
{
    // The target is in the stream's time base, or in microseconds when the index is -1. The
    // backward flag asks for a key frame at or before the target, from which decoding can run
    // forward to it.
    int sought = av_seek_frame(context, streamIndex, target, AVSEEK_FLAG_BACKWARD);
    if (sought >= 0)
        return true;
    ekCritical("av_seek_frame() failed for %s due to %s", path, EkAVErrorText(sought).c_str());
    // Without the flag FFmpeg may land after the target, so after this fallback the first frame
    // can be later than the time asked.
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
    // EAGAIN means the decoder's frames must be received first, and EOF that it is already
    // draining. The packet was not taken in either case, but the result is true so that the caller
    // can go on to receive frames.
    return sent >= 0 || sent == AVERROR(EAGAIN) || sent == AVERROR_EOF;
}

bool EkDecoderHoldsFramesBack(const AVCodecContext* decoder)
{
    // Such a decoder still holds frames when the packets run out and gives them up only after a
    // null packet. The active thread type is settled when the decoder is opened, so ask after
    // that.
    return (decoder->codec->capabilities & AV_CODEC_CAP_DELAY) ||
           (decoder->active_thread_type & FF_THREAD_FRAME);
}

namespace {

// FFmpeg's own VP8 and VP9 decoders leave out the alpha that WebM carries
// beside the picture: a stream marked with alpha goes to libvpx's decoders,
// which put it back, where they are present.
const AVCodec* decoderFor(const AVStream* stream)
{
    const AVCodecID id = stream->codecpar->codec_id;
    const AVDictionaryEntry* alpha = av_dict_get(stream->metadata, "alpha_mode", nullptr, 0);
    if ((id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9) && alpha &&
        std::strcmp(alpha->value, "1") == 0)
        if (const AVCodec* withAlpha =
                avcodec_find_decoder_by_name(id == AV_CODEC_ID_VP9 ? "libvpx-vp9" : "libvpx"))
            return withAlpha;
    // Also reached when the build has no libvpx decoder: the picture then decodes without its
    // alpha.
    return avcodec_find_decoder(id);
}

} // namespace

AVCodecContext* EkAllocDecoderContext(const AVStream* stream, const AVCodec** codec)
{
    const AVCodecParameters* parameters = stream->codecpar;
    const char* name = avcodec_get_name(parameters->codec_id);
    *codec = decoderFor(stream);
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
        // Freeing also sets the pointer to null, so the return below reports this failure as null
        // too, though the codec is already set.
        avcodec_free_context(&decoder);
    }
    return decoder;
}
