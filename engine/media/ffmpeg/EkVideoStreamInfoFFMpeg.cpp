/*
 * Describes a video stream in the engine's terms from what FFmpeg has already parsed. The main
 * function gives up at the first essential it lacks, be it time base, duration, frame rate or
 * size, and fields written before that point keep their new values. Helpers translate the codec,
 * pixel format, transfer curve and display matrix, falling back to a plain default for what they
 * don't recognise. Durations come out in microseconds.
 */
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/bitstream/EkHevcParameterSets.h"
#include "engine/media/probing/EkMediaProbing.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstring>

namespace {

constexpr AVRational kStreamInfoMicroseconds = {1, 1000000};

// Related FFmpeg ids share one engine kind, such as the three WMV versions.
int32_t codecKindOf(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264:
        return EkVideoCodecH264;
    case AV_CODEC_ID_HEVC:
        return EkVideoCodecHevc;
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MSMPEG4V1:
    case AV_CODEC_ID_MSMPEG4V2:
    case AV_CODEC_ID_MSMPEG4V3:
        return EkVideoCodecMpeg4;
    case AV_CODEC_ID_VP8:
        return EkVideoCodecVp8;
    case AV_CODEC_ID_VP9:
        return EkVideoCodecVp9;
    case AV_CODEC_ID_WMV1:
    case AV_CODEC_ID_WMV2:
    case AV_CODEC_ID_WMV3:
        return EkVideoCodecWmv;
    case AV_CODEC_ID_MPEG1VIDEO:
        return EkVideoCodecMpeg1;
    case AV_CODEC_ID_MPEG2VIDEO:
        return EkVideoCodecMpeg2;
    case AV_CODEC_ID_MJPEG:
    case AV_CODEC_ID_MJPEGB:
        return EkVideoCodecMjpeg;
    default:
        return EkVideoCodecOther;
    }
}

// A format in neither table reports 8, and so does an unset one. The parameter is a plain int
// because FFmpeg's codec parameters store the format that way.
int32_t bitDepthOf(int format)
{
    static const AVPixelFormat nineBit[] = {
        AV_PIX_FMT_YUV420P9BE,  AV_PIX_FMT_YUV420P9LE,  AV_PIX_FMT_YUV444P9BE,
        AV_PIX_FMT_YUV444P9LE,  AV_PIX_FMT_YUV422P9BE,  AV_PIX_FMT_YUV422P9LE,
        AV_PIX_FMT_GBRP9BE,     AV_PIX_FMT_GBRP9LE,     AV_PIX_FMT_YUVA420P9BE,
        AV_PIX_FMT_YUVA420P9LE, AV_PIX_FMT_YUVA422P9BE, AV_PIX_FMT_YUVA422P9LE,
        AV_PIX_FMT_YUVA444P9BE, AV_PIX_FMT_YUVA444P9LE};
    static const AVPixelFormat tenBit[] = {
        AV_PIX_FMT_YUV420P10BE,  AV_PIX_FMT_YUV420P10LE,  AV_PIX_FMT_YUV422P10BE,
        AV_PIX_FMT_YUV422P10LE,  AV_PIX_FMT_YUV444P10BE,  AV_PIX_FMT_YUV444P10LE,
        AV_PIX_FMT_GBRP10BE,     AV_PIX_FMT_GBRP10LE,     AV_PIX_FMT_YUVA420P10BE,
        AV_PIX_FMT_YUVA420P10LE, AV_PIX_FMT_YUVA422P10BE, AV_PIX_FMT_YUVA422P10LE,
        AV_PIX_FMT_YUVA444P10BE, AV_PIX_FMT_YUVA444P10LE, AV_PIX_FMT_YUV440P10BE,
        AV_PIX_FMT_YUV440P10LE};
    for (AVPixelFormat candidate : nineBit)
        if (candidate == format)
            return 9;
    for (AVPixelFormat candidate : tenBit)
        if (candidate == format)
            return 10;
    return 8;
}

int32_t hdrTransferOf(const AVCodecParameters* parameters)
{
    int32_t transfer = parameters->color_trc;
    // Containers often leave an HEVC stream's transfer unspecified although
    // its sequence parameter set carries one.
    if (parameters->codec_id == AV_CODEC_ID_HEVC && transfer == AVCOL_TRC_UNSPECIFIED &&
        parameters->extradata && parameters->extradata_size > 0)
        EkGetHevcTransferCharacteristics(parameters->extradata, size_t(parameters->extradata_size),
                                         &transfer);
    // PQ is the SMPTE 2084 curve and HLG the ARIB STD-B67 one. Any other value, including one
    // still unspecified, counts as SDR.
    if (transfer == AVCOL_TRC_SMPTE2084)
        return EkHdrTransferPq;
    if (transfer == AVCOL_TRC_ARIB_STD_B67)
        return EkHdrTransferHlg;
    return EkHdrTransferSdr;
}

// The stream's own duration comes first and is converted from its time base. The container's is
// already in microseconds and is returned as it is. The flag tells a missing duration from a real
// 0.
int64_t streamDurationMicroseconds(AVFormatContext* context, AVStream* stream, bool* known)
{
    *known = true;
    if (stream->duration != AV_NOPTS_VALUE)
        return av_rescale_q(stream->duration, stream->time_base, kStreamInfoMicroseconds);
    if (context->duration != AV_NOPTS_VALUE)
        return context->duration;
    *known = false;
    return 0;
}

} // namespace

int32_t EkGetStreamDisplayRotation(const AVStream* stream)
{
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    // The matrix turns counter-clockwise; the engine counts clockwise turns.
    const double degrees = -av_display_rotation_get(matrix);
    // FFmpeg returns NaN for a matrix that has no valid rotation.
    if (std::isnan(degrees))
        return 0;
    // Only angles within one degree of a quarter turn count: 90.6 gives 1, while 45 rounds to 1
    // but misses by 45 and gives 0. The last step maps negative turns into 0 to 3, so -90 becomes
    // 3.
    const long turns = std::lround(degrees / 90.0);
    if (std::fabs(degrees - double(turns) * 90.0) > 1.0)
        return 0;
    return int32_t(((turns % 4) + 4) % 4);
}

bool EkGetVideoStreamInfoFFMpeg(AVFormatContext* context, AVStream* stream,
                                SEkVideoStreamInfo* info)
{
    // The conversions below divide by parts of the time base, so a zero in it ends the work here.
    const AVRational base = stream->time_base;
    if (base.num == 0 || base.den == 0)
        return false;
    const AVCodecParameters* parameters = stream->codecpar;
    info->codecKind = codecKindOf(parameters->codec_id);
    bool known = false;
    info->duration = streamDurationMicroseconds(context, stream, &known);
    if (!known)
        return false;
    const int entries = avformat_index_get_entries_count(stream);
    // Corrects a duration that falls short of the index because the stream starts late. In a
    // 1/1000 time base the 30 ms margin is 30 ticks: with duration 10000, start 500 and a last
    // entry at 10460, 10030 is below 10460 and 500 above 30, so the result is 10500 ticks, or
    // 10500000 microseconds.
    if (entries > 0 && stream->duration != AV_NOPTS_VALUE && stream->start_time != AV_NOPTS_VALUE) {
        const int64_t margin = av_rescale_q(30000, kStreamInfoMicroseconds, base);
        const AVIndexEntry* last = avformat_index_get_entry(stream, entries - 1);
        if (stream->duration + margin < last->timestamp && stream->start_time > margin)
            info->duration =
                av_rescale_q(stream->duration + stream->start_time, base, kStreamInfoMicroseconds);
    }
    // The average rate is preferred; FFmpeg's estimated base rate serves when the average is
    // unset. With neither, the stream is refused.
    if (stream->avg_frame_rate.num != 0 && stream->avg_frame_rate.den != 0)
        info->frameRate = {stream->avg_frame_rate.num, stream->avg_frame_rate.den};
    else if (stream->r_frame_rate.num != 0 && stream->r_frame_rate.den != 0)
        info->frameRate = {stream->r_frame_rate.num, stream->r_frame_rate.den};
    else
        return false;
    info->width = parameters->width;
    info->height = parameters->height;
    if (info->width == 0 || info->height == 0)
        return false;
    info->pixelAspectRatio = EkPixelAspectRatioOf(parameters->width, parameters->height,
                                                  parameters->sample_aspect_ratio);
    info->displayRotation = EkGetStreamDisplayRotation(stream);
    info->bitDepth = bitDepthOf(parameters->format);
    info->hdrTransfer = hdrTransferOf(parameters);
    return true;
}
