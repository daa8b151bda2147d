/*
 * Wraps the caller's frames and sample buffers in AVFrames, encodes them and muxes the packets.
 * Input is first checked against the encoder, then its time goes from microseconds to encoder
 * ticks. EncoderSteps ties an encoder to its stream, and the packets come back through it to
 * WritePacket. Writing needs a started writer; DrainEncoders fetches what the encoders still hold
 * and so needs the container still open.
 */
#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/export/EkFFMpegFileWriter.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/render/frames/EkHostImageBuffer.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>

namespace {

constexpr AVRational kMicroseconds{1, 1000000};
// Packet duration of live video, in the encoder's milliseconds.
constexpr int64_t kLiveVideoPacketDuration = 40;

// Frees the frame but not the samples or pixels: frames built here carry bare plane pointers
// without buffer references.
struct SFrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using EkFramePtr = std::unique_ptr<AVFrame, SFrameFree>;

AVColorSpace colorSpaceOf(IEkVideoFrame* frame)
{
    switch (frame->GetAttribute(EkFrameAttrYuvColorMatrix).toInt()) {
    case 1:
        return AVCOL_SPC_SMPTE170M;
    case 2:
        return AVCOL_SPC_BT2020_CL;
    default:
        return AVCOL_SPC_BT709;
    }
}

} // namespace

// The lambdas hold raw pointers and path points into m_pathText, so the steps must not outlive the
// writer, encoder or stream.
SEkEncoderSteps CEkFFMpegFileWriter::EncoderSteps(AVCodecContext* encoder, AVStream* stream,
                                                  bool keepDuration)
{
    SEkEncoderSteps steps;
    steps.send = [encoder](const AVFrame* frame) { return avcodec_send_frame(encoder, frame); };
    steps.receive = [encoder](AVPacket* packet) { return avcodec_receive_packet(encoder, packet); };
    steps.write = [this, encoder, stream, keepDuration](AVPacket* packet) {
        return WritePacket(packet, encoder, stream, keepDuration);
    };
    steps.path = m_pathText.c_str();
    return steps;
}

EkResult CEkFFMpegFileWriter::WritePacket(AVPacket* packet, AVCodecContext* encoder,
                                          AVStream* stream, bool keepDuration)
{
    packet->stream_index = stream->index;
    // Must come before the rescaling, which converts duration along with pts and dts. Audio keeps
    // its encoder's duration; video takes one frame's, or 40 ms when live output has no known
    // frame rate.
    if (!keepDuration)
        packet->duration = m_videoPacketDuration ? m_videoPacketDuration
                           : isLive()            ? kLiveVideoPacketDuration
                                                 : 0;
    // The muxer may change a stream's time base when the header is written, so it is read per
    // packet. With a base of 1/90000, a video pts of 40 becomes 3600.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    // Live packets skip interleaving, and a failed write is logged yet returns EkOk so that
    // encoding goes on.
    if (isLive()) {
        const int written = av_write_frame(m_format, packet);
        if (written < 0)
            ekCritical("av_write_frame() failed for %s, error string=%s", m_pathText.c_str(),
                       EkAVErrorText(written).c_str());
        return EkOk;
    }
    const int written = av_interleaved_write_frame(m_format, packet);
    if (written < 0) {
        ekCritical("av_interleaved_write_frame() failed for %s, error string=%s",
                   m_pathText.c_str(), EkAVErrorText(written).c_str());
        return EkErrUnexpected;
    }
    return EkOk;
}

EkResult CEkFFMpegFileWriter::WriteVideoFrame(IEkVideoFrame* frame, int64_t time)
{
    if (!m_format)
        return EkErrNotOpen;
    if (!m_started)
        return EkErrUnexpected;
    if (!m_videoStream)
        return EkErrInvalidArg;
    if (!frame)
        return EkErrNullPointer;
    const bool gif = m_videoEncoder->codec_id == AV_CODEC_ID_GIF;
    const int32_t format = frame->GetPixelFormat();
    // GIF frames arrive as RGBA while the encoder is opened with BGR8, so comparing with pix_fmt
    // would refuse them.
    if (gif ? format != EK_PIXFMT_RGBA : EkToAVPixelFormat(format) != m_videoEncoder->pix_fmt) {
        ekCritical("Invalid pixel format of input image!");
        return EkErrInvalidArg;
    }
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    // The GIF conversion relies on this check: it reads as many rows and columns as its buffer
    // has, which is the encoder's size.
    if (position.width != m_videoEncoder->width || position.height != m_videoEncoder->height) {
        ekCritical("Invalid input image size!");
        return EkErrInvalidArg;
    }
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    // Passing planes as both input and output works because ConvertToGifPixels assigns the output
    // only after the last row is read.
    if (gif && !ConvertToGifPixels(planes, &planes))
        return EkErrOutOfMemory;
    EkFramePtr picture(av_frame_alloc());
    if (!picture)
        return EkErrOutOfMemory;
    const int planeCount = gif ? 1 : EkcPlaneCountOfPixelFormat(format);
    for (int i = 0; i < planeCount; ++i) {
        // Nothing is copied here: without buffer references avcodec_send_frame copies the data
        // itself, so the planes and the GIF buffer can be reused afterwards.
        picture->data[i] = planes.planes[i];
        picture->linesize[i] = planes.lineSizes[i];
    }
    picture->width = m_videoEncoder->width;
    picture->height = m_videoEncoder->height;
    picture->format = m_videoEncoder->pix_fmt;
    picture->colorspace = colorSpaceOf(frame);
    picture->color_range =
        frame->GetAttribute(EkFrameAttrFullRangeYuv).toBool() ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    // Encoder ticks are milliseconds, so 33366 microseconds becomes pts 33.
    picture->pts = av_rescale_q(time, kMicroseconds, m_videoEncoder->time_base);
    return EkEncodeFrame(EncoderSteps(m_videoEncoder, m_videoStream, false), picture.get());
}

// Alpha is dropped. RGBA 255, 128, 64 gives 0x40 from blue, 0x20 from green and 0x07 from red, so
// 0x67. The result points into m_gifBuffer and lasts until the next call.
bool CEkFFMpegFileWriter::ConvertToGifPixels(const SEkImagePlanes& rgba, SEkImagePlanes* out)
{
    // Without its buffer the frame cannot be turned into GIF pixels.
    if (!m_gifBuffer || !m_gifBuffer->buffer)
        return false;
    const SEkImagePlanes& target = m_gifBuffer->planes;
    for (int y = 0; y < m_gifBuffer->height; ++y) {
        const uint8_t* source = rgba.planes[0] + ptrdiff_t(y) * rgba.lineSizes[0];
        uint8_t* row = target.planes[0] + ptrdiff_t(y) * target.lineSizes[0];
        for (int x = 0; x < m_gifBuffer->width; ++x, source += 4) {
            // 3-3-2 bits: blue in the top two, green in the middle three,
            // red in the low three.
            row[x] = uint8_t((source[2] & 0xC0) | ((source[1] >> 5) << 3) | (source[0] >> 5));
        }
    }
    *out = target;
    return true;
}

// Covers every stream before anything is encoded, so a bad second buffer cannot leave the first
// stream ahead. The array needs an entry per audio encoder, in the order the streams were added.
EkResult CEkFFMpegFileWriter::CheckAudioInput(IEkAudioSamples* const* samples)
{
    for (size_t i = 0; i < m_audioEncoders.size(); ++i) {
        IEkAudioSamples* buffer = samples[i];
        const AVCodecContext* encoder = m_audioEncoders[i];
        if (!buffer)
            return EkErrNullPointer;
        if (EkToAVSampleFormat(buffer->GetSampleFormat()) != encoder->sample_fmt) {
            ekCritical("Invalid input audio sample format!");
            return EkErrInvalidArg;
        }
        // A frame_size of 0 accepts any count; otherwise it must match, so an AAC encoder with
        // 1024 refuses 1000 samples.
        if (encoder->frame_size && buffer->GetActualSampleCount() != encoder->frame_size) {
            ekCritical("Invalid input audio sample frame size!");
            return EkErrInvalidArg;
        }
        if (buffer->GetChannelCount() != encoder->ch_layout.nb_channels) {
            ekCritical("Invalid input audio channel count!");
            return EkErrInvalidArg;
        }
    }
    return EkOk;
}

EkResult CEkFFMpegFileWriter::WriteAudioSamples(IEkAudioSamples* const* samples,
                                                const int64_t* times)
{
    if (!m_format)
        return EkErrNotOpen;
    if (!m_started || m_audioEncoders.empty())
        return EkErrUnexpected;
    if (!samples || !times)
        return EkErrNullPointer;
    if (const EkResult checked = CheckAudioInput(samples); EkFailed(checked))
        return checked;
    for (size_t i = 0; i < m_audioEncoders.size(); ++i) {
        AVCodecContext* encoder = m_audioEncoders[i];
        EkFramePtr frame(av_frame_alloc());
        if (!frame)
            return EkErrOutOfMemory;
        SEkAudioSampleBuffers buffers = {};
        samples[i]->GetSampleBuffers(&buffers);
        frame->format = encoder->sample_fmt;
        frame->nb_samples = samples[i]->GetActualSampleCount();
        frame->sample_rate = encoder->sample_rate;
        av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
        // The audio time base is one sample, so at 48000 Hz a time of 1000000 microseconds gives
        // pts 48000.
        frame->pts = av_rescale_q(times[i], kMicroseconds, encoder->time_base);
        // Planar formats have a plane per channel, two for stereo; interleaved ones hold all
        // channels in the first.
        const int planes = av_sample_fmt_is_planar(encoder->sample_fmt)
                               ? std::min(encoder->ch_layout.nb_channels, EkMaxAudioPlanes)
                               : 1;
        for (int plane = 0; plane < planes; ++plane)
            frame->data[plane] = buffers.planes[plane];
        frame->linesize[0] = buffers.lineSize;
        frame->extended_data = frame->data;
        const EkResult result =
            EkEncodeFrame(EncoderSteps(encoder, m_audioStreams[i], true), frame.get());
        if (EkFailed(result))
            return result;
    }
    return EkOk;
}

EkResult CEkFFMpegFileWriter::DrainEncoders()
{
    if (m_videoEncoder) {
        const EkResult result = EkDrainEncoder(EncoderSteps(m_videoEncoder, m_videoStream, false));
        if (EkFailed(result))
            return result;
    }
    for (size_t i = 0; i < m_audioEncoders.size(); ++i) {
        // Encoders without the delay capability hold nothing back, so they have nothing to drain.
        if (!(m_audioEncoders[i]->codec->capabilities & AV_CODEC_CAP_DELAY))
            continue;
        const EkResult result =
            EkDrainEncoder(EncoderSteps(m_audioEncoders[i], m_audioStreams[i], true));
        if (EkFailed(result))
            return result;
    }
    return EkOk;
}
