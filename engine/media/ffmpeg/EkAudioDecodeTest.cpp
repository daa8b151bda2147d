/*
 * Decodes one audio stream of an opened demuxer context up to its first frame with samples.
 * EkDecodeFirstAudioFrame() opens a decoder, decodeFirstFrame() feeds it that stream's packets and
 * decodePacket() collects the output. Reading starts wherever the context stands, and the position
 * is not restored afterwards. The caller frees the returned frame; null means that none came out.
 */
#include "engine/media/ffmpeg/EkAudioDecodeTest.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Sends one packet and receives until the decoder wants more. Gives a frame
// with samples, or null with *stop set when decoding must give up.
AVFrame* decodePacket(AVCodecContext* decoder, const AVPacket* packet, bool* stop)
{
    const int sent = avcodec_send_packet(decoder, packet);
    // Neither of these two results ends the attempt: the decoder may still hold frames, so
    // receiving goes on below.
    if (sent == AVERROR(EAGAIN)) {
        ekCritical("Encounter AVERROR(EAGAIN)");
    }
    else if (sent == AVERROR_EOF) {
        ekCritical("Encounter AVERROR(AVERROR_EOF)");
    }
    else if (sent < 0) {
        ekCritical("avcodec_send_packet() failed due to: %s", EkAVErrorText(sent).c_str());
        *stop = true;
        return nullptr;
    }
    AVFrame* frame = av_frame_alloc();
    while (frame) {
        const int received = avcodec_receive_frame(decoder, frame);
        if (received == 0) {
            // An empty frame is cleared and the same AVFrame is used for the next receive.
            if (frame->nb_samples > 0)
                return frame;
            av_frame_unref(frame);
            continue;
        }
        // EAGAIN asks for the next packet, so *stop stays unset and the caller reads on.
        if (received != AVERROR(EAGAIN) && received != AVERROR_EOF) {
            ekCritical("avcodec_receive_frame() failed due to: %s",
                       EkAVErrorText(received).c_str());
            *stop = true;
        }
        break;
    }
    av_frame_free(&frame);
    return nullptr;
}

AVFrame* decodeFirstFrame(AVFormatContext* context, AVCodecContext* decoder, int streamIndex)
{
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = nullptr;
    bool stop = false;
    while (packet && !frame && !stop) {
        const int read = av_read_frame(context, packet);
        if (read < 0) {
            if (read != AVERROR_EOF)
                ekCritical("Failed to read packet due to: %s", EkAVErrorText(read).c_str());
            break;
        }
        // Packets of other streams are skipped but still unreferenced below.
        if (packet->stream_index == streamIndex)
            frame = decodePacket(decoder, packet, &stop);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return frame;
}

} // namespace

AVFrame* EkDecodeFirstAudioFrame(AVFormatContext* context, int streamIndex)
{
    const AVCodecParameters* parameters = context->streams[streamIndex]->codecpar;
    const char* name = avcodec_get_name(parameters->codec_id);
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) {
        ekCritical("Failed to find decoder for %s", name);
        return nullptr;
    }
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    if (!decoder) {
        ekCritical("Failed to allocate decoder context for %s", name);
        return nullptr;
    }
    AVFrame* frame = nullptr;
    if (avcodec_parameters_to_context(decoder, parameters) >= 0) {
        // Frame threading would hold back output by several frames; one thread lets the first come
        // out as early as possible.
        decoder->thread_count = 1;
        const int opened = avcodec_open2(decoder, codec, nullptr);
        if (opened < 0)
            ekCritical("avcodec_open2() failed due to %s", EkAVErrorText(opened).c_str());
        else
            frame = decodeFirstFrame(context, decoder, streamIndex);
    }
    // The frame holds its own references to its data and outlives the decoder.
    avcodec_free_context(&decoder);
    return frame;
}
