/*
 * Translates pixel and sample formats between FFmpeg and the engine, and holds shared conventions
 * for stream starts, pixel aspect, channel layouts, packets and HDR metadata. Both pixel-format
 * directions scan the same table and stop at the first match, so the order of its rows decides the
 * result. The functions are independent of each other's calls and keep no state between them.
 */
#include "engine/media/ffmpeg/EkFFmpegFormats.h"

#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <utility>

namespace {

struct PixelFormatPair {
    AVPixelFormat ffmpeg;
    int32_t engine;
};

// Engine ids in order; the first entry of an id is its FFmpeg format.
constexpr PixelFormatPair kPixelFormats[] = {
    {AV_PIX_FMT_YUV420P, EK_PIXFMT_YUV420P},
    {AV_PIX_FMT_YUVJ420P, EK_PIXFMT_YUV420P},
    {AV_PIX_FMT_YUYV422, EK_PIXFMT_YUYV422},
    {AV_PIX_FMT_YUV422P, EK_PIXFMT_YUV422P},
    {AV_PIX_FMT_YUVJ422P, EK_PIXFMT_YUV422P},
    {AV_PIX_FMT_UYVY422, EK_PIXFMT_UYVY422},
    {AV_PIX_FMT_NV12, EK_PIXFMT_NV12},
    {AV_PIX_FMT_NV21, EK_PIXFMT_NV21},
    {AV_PIX_FMT_GRAY8, EK_PIXFMT_GRAY8},
    {AV_PIX_FMT_RGB24, EK_PIXFMT_RGB24},
    {AV_PIX_FMT_BGR24, EK_PIXFMT_BGR24},
    {AV_PIX_FMT_ARGB, EK_PIXFMT_ARGB},
    {AV_PIX_FMT_RGBA, EK_PIXFMT_RGBA},
    {AV_PIX_FMT_BGRA, EK_PIXFMT_BGRA},
    {AV_PIX_FMT_YUV420P10LE, EK_PIXFMT_YUV420P10},
    {AV_PIX_FMT_YUV422P10LE, EK_PIXFMT_YUV422P10},
    {AV_PIX_FMT_P010LE, EK_PIXFMT_P010},
};

} // namespace

int32_t EkFromAVPixelFormat(AVPixelFormat format)
{
    // Several FFmpeg formats can give one id: YUV420P and YUVJ420P both return EK_PIXFMT_YUV420P,
    // so the id alone does not tell full range from limited.
    for (const PixelFormatPair& pair : kPixelFormats)
        if (pair.ffmpeg == format)
            return pair.engine;
    return EK_PIXFMT_NONE;
}

bool EkPixelFormatHasAlpha(AVPixelFormat format)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
}

AVPixelFormat EkToAVPixelFormat(int32_t format)
{
    // The first match wins: EK_PIXFMT_YUV420P gives YUV420P, not its YUVJ twin, as long as the
    // plain format stays ahead of the twin in the table.
    for (const PixelFormatPair& pair : kPixelFormats)
        if (pair.engine == format)
            return pair.ffmpeg;
    return AV_PIX_FMT_NONE;
}

AVSampleFormat EkToAVSampleFormat(int32_t format)
{
    if (format < EK_SAMPLE_FMT_U8 || format > EK_SAMPLE_FMT_DBLP)
        return AV_SAMPLE_FMT_NONE;
    return static_cast<AVSampleFormat>(format);
}

int64_t EkGetStreamStartOffset(const AVStream* stream)
{
    const AVRational base = stream->time_base;
    // A zero numerator would divide by zero below.
    if (stream->start_time == AV_NOPTS_VALUE || base.num == 0)
        return 0;
    // Ten seconds in the stream's own units: with a 1/90000 base that is 900000, so a start of
    // 900000 gives 0 and one of 1800000 gives 20000000 microseconds.
    const int64_t tenSeconds = int64_t(base.den) * 10 / base.num;
    if (stream->start_time <= tenSeconds)
        return 0;
    return av_rescale_q(stream->start_time, base, AVRational{1, 1000000});
}

SEkRational EkPixelAspectRatioOf(int width, int height, AVRational given)
{
    const bool valid = given.num > 0 && given.den > 0;
    if (width == 720 && (height == 576 || height == 486)) {
        // Returned before the reduction below, so a given 32:30 stays 32:30 here, while at other
        // sizes it becomes 16:15.
        if (valid)
            return {given.num, given.den};
        return height == 576 ? SEkRational{16, 15} : SEkRational{9, 10};
    }
    SEkRational ratio{1, 1};
    if (valid) {
        ratio = {given.num, given.den};
        ratio.reduce();
    }
    return ratio;
}

AVChannelLayout EkGetDefaultChannelLayout(int channelCount)
{
    AVChannelLayout layout;
    // A count without a standard layout comes back with unspecified order but still carries the
    // count.
    av_channel_layout_default(&layout, channelCount);
    return layout;
}

void EkInitPacket(AVPacket* packet)
{
    if (!packet)
        return;
    // Unref releases the data the packet refers to before resetting its fields, so the packet must
    // already be in a valid state, not raw memory.
    av_packet_unref(packet);
}

void EkFillMasteringDisplayMetadata(const float* maxLuminance, AVMasteringDisplayMetadata* metadata)
{
    if (!maxLuminance || !metadata)
        return;
    // Rows are red, green and blue, columns x and y, the order the metadata's display_primaries
    // uses.
    static const double primaries[3][2] = {{0.708, 0.292}, {0.170, 0.797}, {0.131, 0.046}};
    // av_d2q finds a fraction with terms of at most 10000: 0.708 becomes 177/250.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            metadata->display_primaries[i][j] = av_d2q(primaries[i][j], 10000);
    metadata->white_point[0] = av_d2q(0.3127, 10000);
    metadata->white_point[1] = av_d2q(0.329, 10000);
    metadata->min_luminance = av_d2q(0.1, 10000);
    metadata->max_luminance = av_d2q(*maxLuminance, 10000);
}
