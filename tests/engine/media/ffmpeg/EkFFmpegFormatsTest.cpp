/*
 * Checks the small conversions between engine and FFmpeg values: pixel and sample formats, channel
 * layouts, stream start offsets and mastering display metadata. They are called directly on
 * constants and on structs filled in by hand, so no media file is opened. Several cases sit on
 * either side of a limit, where a changed comparison would show.
 */
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

TEST(EkFFmpegFormatsTest, PixelFormatsRoundTripAndFullRangeFoldsOntoLimited)
{
    // The loop relies on the engine's ids being consecutive. The two texture ids inside the range
    // have no FFmpeg counterpart.
    for (int32_t id = EK_PIXFMT_YUV420P; id <= EK_PIXFMT_P010; ++id) {
        const AVPixelFormat format = EkToAVPixelFormat(id);
        if (id == EK_PIXFMT_TEXTURE_RGBA8 || id == EK_PIXFMT_TEXTURE_RGBA16F) {
            EXPECT_EQ(format, AV_PIX_FMT_NONE) << id;
            continue;
        }
        EXPECT_EQ(EkFromAVPixelFormat(format), id) << id;
    }
    EXPECT_EQ(EkFromAVPixelFormat(AV_PIX_FMT_YUVJ420P), EK_PIXFMT_YUV420P);
    EXPECT_EQ(EkFromAVPixelFormat(AV_PIX_FMT_YUVJ422P), EK_PIXFMT_YUV422P);
    EXPECT_EQ(EkToAVPixelFormat(EK_PIXFMT_NV12), AV_PIX_FMT_NV12);
    EXPECT_EQ(EkToAVPixelFormat(EK_PIXFMT_NV21), AV_PIX_FMT_NV21);
    EXPECT_EQ(EkToAVPixelFormat(EK_PIXFMT_YUV420P10), AV_PIX_FMT_YUV420P10LE);
    // Near relatives of supported formats, such as 4:4:4 or big-endian 10-bit, must give -1 and
    // not the closest match.
    for (AVPixelFormat other : {AV_PIX_FMT_RGB565LE, AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUV420P10BE,
                                AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_NONE})
        EXPECT_EQ(EkFromAVPixelFormat(other), -1) << other;
    EXPECT_EQ(EkToAVPixelFormat(17), AV_PIX_FMT_NONE);
}

TEST(EkFFmpegFormatsTest, SampleFormatsAreFFmpegNumbers)
{
    EXPECT_EQ(EkToAVSampleFormat(0), AV_SAMPLE_FMT_U8);
    EXPECT_EQ(EkToAVSampleFormat(8), AV_SAMPLE_FMT_FLTP);
    EXPECT_EQ(EkToAVSampleFormat(9), AV_SAMPLE_FMT_DBLP);
    EXPECT_EQ(EkToAVSampleFormat(10), AV_SAMPLE_FMT_NONE);
    EXPECT_EQ(EkToAVSampleFormat(-1), AV_SAMPLE_FMT_NONE);
    AVChannelLayout layout = EkGetDefaultChannelLayout(6);
    EXPECT_EQ(EkChannelCount(layout), 6);
    EXPECT_EQ(layout.u.mask, uint64_t(AV_CH_LAYOUT_5POINT1_BACK));
    av_channel_layout_uninit(&layout);
}

TEST(EkFFmpegFormatsTest, StartOffsetAppliesOnlyAfterTenSeconds)
{
    AVStream stream = {};
    stream.time_base = {1, 90000};
    stream.start_time = AV_NOPTS_VALUE;
    EXPECT_EQ(EkGetStreamStartOffset(&stream), 0);
    // 900000 ticks at 90 kHz are exactly 10 s and still give 0. One tick more gives the whole
    // start time, 10000011 microseconds, not the part beyond 10 s.
    stream.start_time = 900000;
    EXPECT_EQ(EkGetStreamStartOffset(&stream), 0);
    stream.start_time = 900001;
    EXPECT_EQ(EkGetStreamStartOffset(&stream), 10000011);
    stream.start_time = 8 * 90000;
    EXPECT_EQ(EkGetStreamStartOffset(&stream), 0);
}

TEST(EkFFmpegFormatsTest, MasteringDisplayDefaultsAreBt2020WithD65)
{
    AVMasteringDisplayMetadata metadata = {};
    const float maxLuminance = 1000.0f;
    // Without a luminance the metadata stays untouched.
    EkFillMasteringDisplayMetadata(nullptr, &metadata);
    EXPECT_EQ(metadata.max_luminance.num, 0);
    EkFillMasteringDisplayMetadata(&maxLuminance, &metadata);
    EXPECT_DOUBLE_EQ(av_q2d(metadata.display_primaries[0][0]), 0.708);
    EXPECT_DOUBLE_EQ(av_q2d(metadata.display_primaries[2][1]), 0.046);
    EXPECT_DOUBLE_EQ(av_q2d(metadata.white_point[0]), 0.3127);
    EXPECT_DOUBLE_EQ(av_q2d(metadata.min_luminance), 0.1);
    EXPECT_DOUBLE_EQ(av_q2d(metadata.max_luminance), 1000.0);
    // The luminances are filled in while their flag stays 0.
    EXPECT_EQ(metadata.has_luminance, 0);
    // A null packet must be accepted.
    EkInitPacket(nullptr);
}
