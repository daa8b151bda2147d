/*
 * Checks EkcRotateImage against ffmpeg's transpose, hflip and vflip filters. expectEqualsFfmpeg
 * takes the source and the expected results from one EkFfmpegFrames call, so the result for
 * cases[i] is frames[i + 1]. Two further tests use images small enough to follow by hand: one
 * fixes the direction of the turn and the treatment of padding, the other the refusal of formats
 * that cannot be turned.
 */
#include "engine/render/image/EkImageOrientation.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkTestImage.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SOrientationFormat {
    int32_t format;
    const char* name;
};

// The filters must describe the same operation as the three fields, since they produce the
// expected frame.
struct SOrientationCase {
    int angle;
    bool mirror, flipSource;
    const char* filters;
};

void expectEqualsFfmpeg(const SOrientationFormat& f, uint32_t width, uint32_t height,
                        const std::vector<SOrientationCase>& cases)
{
    // The first output is the source itself, the others ffmpeg's turns of it.
    std::vector<std::string> passes{""};
    for (const auto& c : cases)
        passes.push_back(std::string("-vf ") + c.filters);
    std::vector<std::vector<uint8_t>> frames =
        EkFfmpegFrames("testsrc", width, height, f.name, passes);
    // Moving out of frames[0] is fine because the loop reads only the frames after it.
    const STestImage source = EkRawImage(f.format, width, height, std::move(frames[0]));
    for (size_t i = 0; i < cases.size(); ++i) {
        const SOrientationCase& c = cases[i];
        SCOPED_TRACE(c.filters);
        // Only quarter turns swap the sides: 37x19 becomes 19x37 at 90 and 270 degrees and keeps
        // its shape at 0 and 180.
        const bool quarter = c.angle == 90 || c.angle == 270;
        STestImage ours(f.format, quarter ? height : width, quarter ? width : height, 1);
        ASSERT_TRUE(EkcRotateImage(&source.layout, f.format, width, height, &ours.layout, c.mirror,
                                   c.flipSource, c.angle));
        // The destination has alignment 1 and so no padding, which lets bytes be compared as a
        // whole.
        EXPECT_EQ(ours.bytes, frames[i + 1]);
    }
}

class EkImageOrientationTest : public testing::TestWithParam<SOrientationFormat> {};

TEST_P(EkImageOrientationTest, EqualsFfmpegByteForByte)
{
    // Mirroring and the source flip come before the clockwise turn, as the order of the filters
    // shows. Mirroring with 180 degrees is hflip followed by hflip and vflip; the two hflips
    // cancel, which leaves vflip.
    const std::vector<SOrientationCase> cases = {
        {90, false, false, "transpose=1"},
        {270, false, false, "transpose=2"},
        {0, true, false, "hflip"},
        {180, true, false, "vflip"},
        {180, false, false, "hflip,vflip"},
        {90, true, false, "hflip,transpose=1"},
        {270, true, false, "hflip,transpose=2"},
        {90, false, true, "vflip,transpose=1"},
        {0, false, true, "vflip"},
    };
    // Odd sizes: the last chroma column and row stand alone, and whole
    // transpose blocks are followed by single samples both ways.
    expectEqualsFfmpeg(GetParam(), 37, 19, cases);
}

TEST_P(EkImageOrientationTest, LargerQuarterTurnsEqualFfmpegByteForByte)
{
    // Several cache tiles each way, the last ones partial, with strips of
    // small blocks left beside the large ones at the right and bottom.
    expectEqualsFfmpeg(GetParam(), 157, 91,
                       {{90, false, false, "transpose=1"}, {270, false, false, "transpose=2"}});
}

INSTANTIATE_TEST_SUITE_P(Formats, EkImageOrientationTest,
                         testing::Values(SOrientationFormat{EK_PIXFMT_GRAY8, "gray"},
                                         SOrientationFormat{EK_PIXFMT_RGBA, "rgba"},
                                         SOrientationFormat{EK_PIXFMT_YUV420P, "yuv420p"},
                                         SOrientationFormat{EK_PIXFMT_NV12, "nv12"},
                                         SOrientationFormat{EK_PIXFMT_YUV420P10, "yuv420p10le"}),
                         [](const testing::TestParamInfo<SOrientationFormat>& info) {
                             return std::string(info.param.name);
                         });

TEST(EkImageOrientationSmallTest, QuarterTurnReadsTheFirstColumnBottomUp)
{
    // 2 wide, 3 high: rows (1 2) (3 4) (5 6).
    STestImage source(EK_PIXFMT_GRAY8, 2, 3, 1);
    // The list has exactly the 2 * 3 bytes the image already holds. A longer one could make the
    // vector reallocate, and the layout's pointers would then lead to freed memory.
    source.bytes = {1, 2, 3, 4, 5, 6};
    // Alignment 4 pads each row of three pixels with one byte, so bytes 3 and 7 are the padding.
    STestImage rotated(EK_PIXFMT_GRAY8, 3, 2, 4, 0xEE);
    ASSERT_TRUE(
        EkcRotateImage(&source.layout, EK_PIXFMT_GRAY8, 2, 3, &rotated.layout, false, false, 90));
    EXPECT_EQ(rotated.content(), std::vector<uint8_t>({5, 3, 1, 6, 4, 2}));
    // The padding of each destination row is never written.
    EXPECT_EQ(rotated.bytes[3], 0xEE);
    EXPECT_EQ(rotated.bytes[7], 0xEE);
}

TEST(EkImageOrientationSmallTest, OtherFormatsAreRefused)
{
    // The angle picks the message: 0 and 180 degrees are reported as mirroring, even without the
    // mirror flag, and quarter turns as rotation.
    const struct {
        int32_t format;
        int angle;
        bool mirror;
        const char* message;
    } cases[] = {
        {EK_PIXFMT_RGB24, 0, true, "Mirror image with format=7 is not supported!"},
        {EK_PIXFMT_YUYV422, 180, false, "Mirror image with format=1 is not supported!"},
        {EK_PIXFMT_YUV422P, 90, false, "Rotate image with format=2 is not supported!"},
        {EK_PIXFMT_P010, 270, false, "Rotate image with format=16 is not supported!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        STestImage source(c.format, 4, 4, 1);
        // A square image keeps its dimensions in a quarter turn, so one destination size suits all
        // the cases.
        STestImage destination(c.format, 4, 4, 1, 0x77);
        EkLogCapture log;
        EXPECT_FALSE(EkcRotateImage(&source.layout, c.format, 4, 4, &destination.layout, c.mirror,
                                    false, c.angle));
        EXPECT_TRUE(log.contains(c.message)) << log.text();
        for (uint8_t byte : destination.bytes)
            ASSERT_EQ(byte, 0x77);
    }
}

} // namespace
