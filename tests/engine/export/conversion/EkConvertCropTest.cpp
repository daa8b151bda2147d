/*
 * Pins down the arithmetic of cropping a picture to the output's shape, in two independent steps.
 * The first test covers the rectangle chosen from source and output sizes, the second the byte
 * offsets by which plane pointers move to a rectangle's corner. Both are tables of cases with no
 * real pictures.
 */
#include "engine/export/conversion/EkFileConvertMediaProcessing.h"
#include "engine/render/image/EkPixelFormat.h"

#include <gtest/gtest.h>

// The cut side gets an even length and its offset falls to a multiple of 16. For 640x480 into
// 720x1280 the width is 480 x 0.5625 = 270, and (640 - 270) / 2 = 185 falls to 176.
TEST(EkConvertCrop, FillCropsCutTheLongerSideEvenly)
{
    struct Case {
        int width, height, outputWidth, outputHeight;
        SEkConvertCropRect crop;
    };
    const Case cases[] = {
        // trunc(1080 x 0.5625) = 607, made even; (1920 - 607) / 2 = 656.
        {1920, 1080, 720, 1280, {656, 0, 606, 1080}},
        {1920, 1080, 1280, 720, {0, 0, 1920, 1080}},
        {1000, 562, 1008, 576, {0, 0, 982, 562}}, // x = 8 falls to 0
        {1080, 1920, 1280, 720, {0, 656, 1080, 606}},
        {1, 1080, 1280, 720, {0, 0, 1, 1080}}, // nothing left: the whole frame
        {640, 480, 720, 1280, {176, 0, 270, 480}},
    };
    for (const Case& c : cases) {
        const SEkConvertCropRect crop =
            EkComputeConvertCrop(c.width, c.height, c.outputWidth, c.outputHeight);
        EXPECT_EQ(crop.x, c.crop.x) << c.width << "x" << c.height;
        EXPECT_EQ(crop.y, c.crop.y) << c.width << "x" << c.height;
        EXPECT_EQ(crop.width, c.crop.width) << c.width << "x" << c.height;
        EXPECT_EQ(crop.height, c.crop.height) << c.width << "x" << c.height;
    }
}

TEST(EkConvertCrop, PlanesMoveBySampleWidthOfTheirFormat)
{
    // Pitches differ per plane so that each offset shows which pitch it used.
    constexpr int32_t kPitches[4] = {4000, 2000, 1000, 0};
    // Both are even, so halving for subsampled chroma is exact: 16 and 5.
    constexpr int32_t x = 32, y = 10;
    struct Case {
        int32_t format;
        int64_t offsets[3];
    };
    // Offsets are bytes across plus rows times pitch. NV12 chroma moves 16 pairs of 2 bytes, hence
    // 32, and 5 rows of 2000. A plane the format lacks must stay where it was, hence 0.
    const Case cases[] = {
        {EK_PIXFMT_YUV420P, {32 + 10 * 4000, 16 + 5 * 2000, 16 + 5 * 1000}},
        {EK_PIXFMT_YUV422P, {32 + 10 * 4000, 16 + 10 * 2000, 16 + 10 * 1000}},
        {EK_PIXFMT_NV12, {32 + 10 * 4000, 32 + 5 * 2000, 0}},
        {EK_PIXFMT_NV21, {32 + 10 * 4000, 32 + 5 * 2000, 0}},
        // Ten-bit samples are two bytes wide.
        {EK_PIXFMT_YUV420P10, {64 + 10 * 4000, 32 + 5 * 2000, 32 + 5 * 1000}},
        {EK_PIXFMT_YUV422P10, {64 + 10 * 4000, 32 + 10 * 2000, 32 + 10 * 1000}},
        {EK_PIXFMT_P010, {64 + 10 * 4000, 64 + 5 * 2000, 0}},
        {EK_PIXFMT_YUYV422, {64 + 10 * 4000, 0, 0}},
        {EK_PIXFMT_GRAY8, {32 + 10 * 4000, 0, 0}},
        {EK_PIXFMT_RGB24, {96 + 10 * 4000, 0, 0}},
        {EK_PIXFMT_RGBA, {128 + 10 * 4000, 0, 0}},
    };
    // Larger than the greatest offset, 128 + 10 * 4000 = 40128, so the moved pointers stay inside
    // the array and can be subtracted from its start.
    static uint8_t base[65536];
    for (const Case& c : cases) {
        SEkImagePlanes planes;
        for (int i = 0; i < 4; ++i) {
            planes.planes[i] = base;
            planes.lineSizes[i] = kPitches[i];
        }
        ASSERT_TRUE(EkOffsetPlanesToCrop(&planes, c.format, x, y)) << c.format;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(planes.planes[i] - base, c.offsets[i])
                << "format " << c.format << " plane " << i;
    }
    // A texture format is refused by the return value.
    SEkImagePlanes texture;
    EXPECT_FALSE(EkOffsetPlanesToCrop(&texture, EK_PIXFMT_TEXTURE_RGBA8, x, y));
}
