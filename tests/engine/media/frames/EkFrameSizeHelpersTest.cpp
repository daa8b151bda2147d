/*
 * Runs tables of cases through the arithmetic for proxy scaling, image upload sizes, downscaling
 * into a box and frame pool budgets. Each test feeds one helper and prints the input beside a
 * mismatch, so a failing row can be found. The tests share no state beyond the small resolution()
 * builder.
 */
#include "engine/media/frames/EkFrameSizeHelpers.h"

#include <gtest/gtest.h>

namespace {

SEkVideoResolution resolution(uint32_t width, uint32_t height)
{
    SEkVideoResolution video;
    video.imageWidth = width;
    video.imageHeight = height;
    return video;
}

} // namespace

TEST(EkFrameSizeHelpers, ScaleVideoResolutionAlignsChangedSides)
{
    struct Case {
        uint32_t width, height;
        SEkRational scale;
        uint32_t scaledWidth, scaledHeight;
    };
    // A third of 1000 is 333 and comes out as 336. Small results stop at 128x72: a sixteenth of
    // 1920x1080 would be 120 wide, and 100x50 halved even ends up larger than its source. A scale
    // of 1 leaves odd sides alone.
    const Case cases[] = {
        {1920, 1080, {1, 2}, 960, 540},
        {1920, 1080, {1, 16}, 128, 72},
        {1921, 1079, {1, 1}, 1921, 1079},
        {1000, 1000, {1, 3}, 336, 336},
        {3840, 2160, {1, 4}, 960, 540},
        {100, 50, {1, 2}, 128, 72},
        // Not a scale: the size stays.
        {1920, 1080, {1, 0}, 1920, 1080},
        {1920, 1080, {0, 1}, 1920, 1080},
    };
    for (const Case& c : cases) {
        SEkVideoResolution video = resolution(c.width, c.height);
        // Values set here must come through the scaling unchanged.
        video.imagePAR = {4, 3};
        video.hdrMode = 2;
        const SEkVideoResolution scaled = EkScaleVideoResolution(video, c.scale);
        EXPECT_EQ(scaled.imageWidth, c.scaledWidth) << c.width << "x" << c.height;
        EXPECT_EQ(scaled.imageHeight, c.scaledHeight) << c.width << "x" << c.height;
        EXPECT_EQ(scaled.imagePAR.num, 4);
        EXPECT_EQ(scaled.hdrMode, 2);
        // The requested scale is recorded even when it is unusable and the size stayed as it was.
        EXPECT_EQ(scaled.proxyScale.num, c.scale.num);
        EXPECT_EQ(scaled.proxyScale.den, c.scale.den);
    }
}

TEST(EkFrameSizeHelpers, ImageUploadSize)
{
    struct Case {
        uint32_t width, height;
        int32_t uploadWidth, uploadHeight;
    };
    // Smaller images grow until the short side is 1080: 1280x720 grows by 1.5 to 1920x1080. Larger
    // ones keep their size, and an empty size stays empty.
    const Case cases[] = {
        {1280, 720, 1920, 1080},  {720, 1280, 1080, 1920},  {3840, 2160, 3840, 2160},
        {1920, 1080, 1920, 1080}, {1000, 1000, 1080, 1080}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SEkFrameSize size = EkComputeImageUploadSize(resolution(c.width, c.height));
        EXPECT_EQ(size.width, c.uploadWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.uploadHeight) << c.width << "x" << c.height;
    }
}

TEST(EkFrameSizeHelpers, DownscaleSize)
{
    struct Case {
        int32_t limitWidth, limitHeight, width, height;
        int32_t resultWidth, resultHeight;
    };
    // The tighter side decides: 4000x1000 in a box turned to 1920x1080 shrinks by 0.48 to
    // 1920x480, while 4001x3001 is bound by its height and gets 1440x1080. A result of -1 by -1
    // means no downscale, either because the image already fits or because a side is negative.
    const Case cases[] = {
        {1920, 1080, 3840, 2160, 1920, 1080},
        // The box turns with a portrait image.
        {1920, 1080, 2160, 3840, 1080, 1920},
        {1080, 1920, 4000, 1000, 1920, 480},
        {1920, 1080, 1280, 720, -1, -1},
        {1920, 1080, 1920, 1080, -1, -1},
        {1920, 1080, 4001, 3001, 1440, 1080},
        {-1, 1080, 4000, 3000, -1, -1},
        {1920, 1080, 4000, -3000, -1, -1},
    };
    for (const Case& c : cases) {
        const SEkFrameSize size =
            EkComputeDownscaleSize(c.limitWidth, c.limitHeight, c.width, c.height);
        EXPECT_EQ(size.width, c.resultWidth) << c.width << "x" << c.height;
        EXPECT_EQ(size.height, c.resultHeight) << c.width << "x" << c.height;
    }
}

TEST(EkFrameSizeHelpers, FramePoolBudgets)
{
    // One frame at four bytes a pixel; the budgets below are whole multiples of such frames.
    const uint32_t hd = 1920u * 1080u * 4u;
    const uint32_t uhd = 3840u * 2160u * 4u;
    const uint32_t k8 = 7680u * 4320u * 4u;
    const uint32_t k16 = 15360u * 8640u * 4u;
    struct Case {
        int32_t kind;
        uint32_t flags;
        uint32_t budget;
    };
    // With several size flags set the largest one decides, and an unknown kind gets no budget.
    const Case cases[] = {
        {EkFramePoolVideoSource, 0, 9 * hd},
        {EkFramePoolVideoProcessor, 0, 14 * hd},
        {EkFramePoolFileWriter, 0, hd},
        {EkFramePoolVideoSource, EkFramePool4K, 7 * uhd},
        {EkFramePoolVideoProcessor, EkFramePool4K, 8 * uhd},
        {EkFramePoolVideoProcessor, EkFramePool8K | EkFramePool4K, 6 * k8},
        {EkFramePoolVideoSource, EkFramePool16K | EkFramePool4K, 4 * k16},
        // Above the signed 32-bit range, still exact as unsigned.
        {EkFramePoolVideoProcessor, EkFramePool16K, 5 * k16},
        {EkFramePoolFileWriter, EkFramePool16K, k16},
        {2, 0, 0},
        {0, EkFramePool4K, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkComputeFramePoolBudget(c.kind, c.flags), c.budget) << c.kind << " " << c.flags;
    // Five such frames take 2654208000 bytes, above 2147483647 but still below the unsigned limit.
    EXPECT_GT(5ull * k16, uint64_t(INT32_MAX));
}
