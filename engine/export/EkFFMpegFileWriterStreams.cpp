/*
 * Adds the video and audio streams: picks an encoder, creates the container's stream, sets up and
 * opens the encoder, then copies its parameters into the stream. Streams must be added after
 * OpenOutput and before Start, at most one of video but several of audio. Settings have to be in
 * place before avcodec_open2 reads them. Once the new stream exists, a failure that ends the call
 * closes the whole writer, as the stream already belongs to the container.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/export/EkFFMpegFileWriter.h"
#include "engine/export/EkFFMpegWriterSettings.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/frames/EkVideoBitrate.h"
#include "engine/render/frames/EkHostImageBuffer.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <string>

namespace {

// The mastering display's peak for PQ output, in candelas per square metre.
constexpr float kPqMasteringLuminance = 1000.0f;
// x265 takes chromaticities in steps of 0.00002 and luminance in steps of 0.0001, so
// L(10000000,100) means a peak of 1000 and a floor of 0.01 candelas per square metre. The peak has
// to agree with kPqMasteringLuminance, which fills the stream's own metadata.
constexpr char kX265HdrParams[] =
    "colorprim=bt2020:colormatrix=bt2020nc:master-display="
    "G(8500,39850)B(6500,2300)R(35400,14600)WP(15635,16450)L(10000000,100)";

CEkString configString(const EkVariantMap& configuration, const char* key)
{
    return EkVariantMapValue(configuration, CEkString(key)).toString();
}

// BT.709 studio-range YUV declared as such: left undeclared, decoders take
// it for BT.601 and shift saturated colours. RGB output declares nothing.
void declareBt709(AVCodecContext* encoder)
{
    // Reads pix_fmt, so that must be set first. Formats with fewer than three components, such as
    // grey, are left alone as well.
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(encoder->pix_fmt);
    if (!format || format->nb_components < 3 ||
        (format->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)))
        return;
    encoder->color_primaries = AVCOL_PRI_BT709;
    encoder->color_trc = AVCOL_TRC_BT709;
    encoder->colorspace = AVCOL_SPC_BT709;
    encoder->color_range = AVCOL_RANGE_MPEG;
}

// Average bit rate: the bit-rate rule as target and ceiling.
void applyAverageBitrate(AVCodecContext* encoder, int64_t bitrate)
{
    encoder->bit_rate = bitrate;
    encoder->rc_max_rate = bitrate;
    encoder->rc_min_rate = 0;
    // A buffer of one second's worth of bits at this rate.
    encoder->rc_buffer_size = int(bitrate);
}

bool isX26x(AVCodecID id)
{
    return id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC;
}

} // namespace

AVStream* CEkFFMpegFileWriter::NewStream(const char* kind)
{
    AVStream* stream = avformat_new_stream(m_format, nullptr);
    if (!stream) {
        ekCritical("Failed to add %s stream!", kind);
        return nullptr;
    }
    // nb_streams already counts the new stream, so the first one gets id 0.
    stream->id = int(m_format->nb_streams) - 1;
    return stream;
}

EkResult CEkFFMpegFileWriter::AddVideoStream(const SEkVideoResolution& resolution,
                                             const SEkRational& frameRate, int32_t pixelFormat,
                                             int32_t rotation)
{
    if (!m_format)
        return EkErrNotOpen;
    if (m_started || m_videoStream)
        return EkErrUnexpected;
    std::vector<int32_t> formats;
    GetSupportedPixelFormats(formats);
    if (std::find(formats.begin(), formats.end(), pixelFormat) == formats.end()) {
        ekCritical("Invalid input image pixel format!");
        return EkErrInvalidArg;
    }
    // The encoder found may be for another codec than the one asked for, so the code below goes by
    // codec->id and not by the configuration.
    const AVCodec* codec = EkFindVideoEncoder(EkVideoCodecIdForName(m_configuration));
    if (!codec)
        return EkErrUnexpected;
    AVStream* stream = NewStream("video");
    if (!stream)
        return EkErrUnexpected;
    // 1, 2 and 3 stand for 90, 180 and 270 degrees; any other value leaves the stream without a
    // matrix.
    if (rotation >= 1 && rotation <= 3) {
        // What a "rotate" tag of 90, 180 or 270 used to give: players turn the
        // picture clockwise. The MP4 muxer reads only the display matrix,
        // whose angle runs the other way.
        auto* matrix = reinterpret_cast<int32_t*>(
            av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, sizeof(int32_t) * 9));
        if (matrix)
            av_display_rotation_set(matrix, 90.0 * rotation);
    }
    if (resolution.imagePAR.num == 0 || resolution.imagePAR.den == 0) {
        ekCritical("Invalid pixel aspect ratio!");
        Close();
        return EkErrInvalidArg;
    }
    // Both assignments must precede OpenVideoEncoder, which copies the aspect ratio from
    // m_videoStream and may attach HDR side data to it.
    stream->sample_aspect_ratio = AVRational{resolution.imagePAR.num, resolution.imagePAR.den};
    m_videoStream = stream;
    if (!OpenVideoEncoder(codec, resolution, pixelFormat)) {
        Close();
        return EkErrUnexpected;
    }
    // At 30 frames per second this is 1/30 s in milliseconds, 33. Without a valid rate it stays 0
    // and WritePacket picks the duration.
    if (frameRate.num > 0 && frameRate.den > 0)
        m_videoPacketDuration =
            av_rescale_q(1, AVRational{frameRate.den, frameRate.num}, m_videoEncoder->time_base);
    // Done after opening because the encoder fills in its extradata, such as H.264 parameter sets,
    // only then.
    const int copied = avcodec_parameters_from_context(stream->codecpar, m_videoEncoder);
    if (copied < 0) {
        ekCritical("avcodec_parameters_from_context() failed due to %s",
                   EkAVErrorText(copied).c_str());
        Close();
        return EkErrUnexpected;
    }
    if (codec->id == AV_CODEC_ID_GIF) {
        if (m_gifBuffer)
            m_gifBuffer->release();
        // One byte per pixel is enough for the 3-3-2 values. If there is no buffer,
        // WriteVideoFrame reports EkErrOutOfMemory.
        m_gifBuffer = SEkHostImageBuffer::create(int32_t(resolution.imageWidth),
                                                 int32_t(resolution.imageHeight), EK_PIXFMT_GRAY8);
    }
    return EkOk;
}

bool CEkFFMpegFileWriter::OpenVideoEncoder(const AVCodec* codec,
                                           const SEkVideoResolution& resolution,
                                           int32_t pixelFormat)
{
    // Held by the member from here on, so a false return leaves it for the caller's Close to free.
    m_videoEncoder = avcodec_alloc_context3(codec);
    if (!m_videoEncoder) {
        ekCritical("Failed to allocate encoder context for %s", codec->name);
        return false;
    }
    AVCodecContext* encoder = m_videoEncoder;
    encoder->codec_id = codec->id;
    // Millisecond ticks; the live packet duration of 40 counts on them.
    encoder->time_base = AVRational{1, 1000};
    const int64_t bitrate = uint32_t(
        EkComputeVideoBitrate(resolution.imageWidth, resolution.imageHeight, m_configuration));
    AVDictionary* options = nullptr;
    // Unless the mode is "abr", H.264 and HEVC run at constant quality and bitrate only matters
    // for the retry below. A cap of 8000000 bounds the peak rate and gives a buffer of 8800000
    // bits.
    if (isX26x(codec->id)) {
        if (configString(m_configuration, EkWriterOptionEncoderMode) == CEkString("abr")) {
            applyAverageBitrate(encoder, bitrate);
        }
        else {
            av_dict_set_int(&options, "crf", EkWriterRateFactor(m_configuration), 0);
            const int cap =
                EkVariantMapValue(m_configuration, CEkString(EkWriterOptionCrfBitrateMax)).toInt();
            if (cap > 0) {
                encoder->rc_max_rate = cap;
                encoder->rc_buffer_size = int(cap * 1.1);
            }
        }
    }
    else {
        encoder->bit_rate = encoder->rc_min_rate = encoder->rc_max_rate = bitrate;
        encoder->rc_buffer_size = int(bitrate);
    }
    if (codec->id == AV_CODEC_ID_H264) {
        // Baseline has no B-frames, which fits EkWriterBFrames returning 0 for live output.
        encoder->profile = isLive() ? FF_PROFILE_H264_BASELINE : FF_PROFILE_H264_HIGH;
        if (!isLive())
            encoder->level = 42;
    }
    encoder->width = int(resolution.imageWidth);
    encoder->height = int(resolution.imageHeight);
    encoder->sample_aspect_ratio = m_videoStream->sample_aspect_ratio;
    encoder->pix_fmt =
        codec->id == AV_CODEC_ID_GIF ? AV_PIX_FMT_BGR8 : EkToAVPixelFormat(pixelFormat);
    if (codec->id == AV_CODEC_ID_H264 && isLive()) {
        av_dict_set(&options, "preset", "veryfast", 0);
    }
    else if (isX26x(codec->id)) {
        const CEkString preset = configString(m_configuration, EkWriterOptionPreset);
        av_dict_set(&options, "preset", preset.isEmpty() ? "faster" : preset.toUtf8().constData(),
                    0);
    }
    encoder->gop_size = EkWriterGopSize(m_configuration);
    // A GOP of 1 makes every frame a key frame, so the minimum distance is lowered to match.
    if (encoder->gop_size == 1)
        encoder->keyint_min = 1;
    encoder->max_b_frames = EkWriterBFrames(codec->id, encoder->width, encoder->height, isLive());
    // No frame may refer across a key frame, so decoding can start at any of them.
    encoder->flags |= AV_CODEC_FLAG_CLOSED_GOP;
    if (codec->id != AV_CODEC_ID_H264)
        av_dict_set(&options, "sc_threshold", "1000000000", 0);
    EkApplyEncoderThreads(codec, encoder, "Video");
    // Containers such as MP4 keep codec headers in the file header, not in the packets, and the
    // encoder must know that before it opens.
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (configString(m_configuration, EkWriterOptionColorSpace) == CEkString("bt709"))
        declareBt709(encoder);
    // Comes after declareBt709 so that HDR values replace the BT.709 ones.
    if (codec->id == AV_CODEC_ID_HEVC && !ApplyHdrSignalling(resolution, &options)) {
        av_dict_free(&options);
        return false;
    }
    // Options the encoder does not know stay in the dictionary instead of failing the call, and
    // av_dict_free drops them.
    int opened = avcodec_open2(encoder, codec, options ? &options : nullptr);
    av_dict_free(&options);
    if (opened < 0) {
        ekCritical("avcodec_open2() failed! error string=%s", EkAVErrorText(opened).c_str());
        ekDebug("Now try using abr rate control.");
        // The retry passes no options, so preset, crf and x265-params no longer apply.
        applyAverageBitrate(encoder, bitrate);
        opened = avcodec_open2(encoder, codec, nullptr);
        if (opened < 0) {
            ekCritical("avcodec_open2() failed again in ABR mode! error string=%s",
                       EkAVErrorText(opened).c_str());
            return false;
        }
    }
    return true;
}

bool CEkFFMpegFileWriter::ApplyHdrSignalling(const SEkVideoResolution& resolution,
                                             AVDictionary** options)
{
    const CEkVariant transfer =
        EkVariantMapValue(m_configuration, CEkString(EkWriterOptionColorTransfer));
    // Needs both a nonzero HDR mode and a configured transfer; otherwise nothing is changed and
    // the result is still true.
    if (resolution.hdrMode == 0 || !transfer.isValid())
        return true;
    AVCodecContext* encoder = m_videoEncoder;
    encoder->color_primaries = AVCOL_PRI_BT2020;
    encoder->colorspace = AVCOL_SPC_BT2020_NCL;
    encoder->color_range = AVCOL_RANGE_MPEG;
    const CEkString kind = transfer.toString();
    if (kind == CEkString("st2084"))
        encoder->color_trc = AVCOL_TRC_SMPTE2084;
    else if (kind == CEkString("hlg"))
        encoder->color_trc = AVCOL_TRC_ARIB_STD_B67;
    av_dict_set(options, "x265-params", kX265HdrParams, 0);
    if (kind == CEkString("st2084")) {
        auto* metadata = reinterpret_cast<AVMasteringDisplayMetadata*>(
            av_stream_new_side_data(m_videoStream, AV_PKT_DATA_MASTERING_DISPLAY_METADATA,
                                    sizeof(AVMasteringDisplayMetadata)));
        if (!metadata)
            return false;
        EkFillMasteringDisplayMetadata(&kPqMasteringLuminance, metadata);
        // Readers ignore the primaries and luminance unless these flags are set.
        metadata->has_primaries = metadata->has_luminance = 1;
    }
    return true;
}

EkResult CEkFFMpegFileWriter::AddAudioStream(const SEkAudioResolution& resolution)
{
    if (!m_format)
        return EkErrNotOpen;
    if (m_started)
        return EkErrUnexpected;
    const AVCodec* codec = EkFindAudioEncoder(EkAudioCodecIdForName(m_configuration));
    if (!codec)
        return EkErrUnexpected;
    AVStream* stream = NewStream("audio");
    if (!stream)
        return EkErrUnexpected;
    // The two vectors share indexes: WriteAudioSamples pairs m_audioEncoders[i] with
    // m_audioStreams[i], so both grow together or the writer is closed.
    m_audioStreams.push_back(stream);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    if (!encoder) {
        ekCritical("Failed to allocate encoder context for %s", codec->name);
        Close();
        return EkErrUnexpected;
    }
    m_audioEncoders.push_back(encoder);
    encoder->sample_fmt = EkToAVSampleFormat(resolution.sampleFormat);
    encoder->bit_rate = EkWriterAudioBitrate(m_configuration);
    encoder->sample_rate = resolution.sampleRate;
    // One tick per sample, so pts counts samples.
    encoder->time_base = AVRational{1, resolution.sampleRate};
    const AVChannelLayout* layout = codec->ch_layouts;
    // The list ends with an entry of zero channels. The first layout with the wanted count wins;
    // with no list or no match the default layout for that count is used.
    while (layout && layout->nb_channels && layout->nb_channels != resolution.channelCount)
        ++layout;
    if (layout && layout->nb_channels)
        av_channel_layout_copy(&encoder->ch_layout, layout);
    else
        encoder->ch_layout = EkGetDefaultChannelLayout(resolution.channelCount);
    if (m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    EkApplyEncoderThreads(codec, encoder, "Audio");
    int result = avcodec_open2(encoder, codec, nullptr);
    if (result < 0) {
        ekCritical("avcodec_open2() failed! error string=%s", EkAVErrorText(result).c_str());
        Close();
        return EkErrUnexpected;
    }
    result = avcodec_parameters_from_context(stream->codecpar, encoder);
    if (result < 0) {
        ekCritical("avcodec_parameters_from_context() failed due to %s",
                   EkAVErrorText(result).c_str());
        Close();
        return EkErrUnexpected;
    }
    return EkOk;
}
