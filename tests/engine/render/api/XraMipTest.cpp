/*
 * Pins the arithmetic of mip chains and the bytes per pixel of each texture format.
 */
#include "engine/render/api/XraMip.h"

#include "engine/render/api/XraTexture.h"

#include <gtest/gtest.h>

TEST(XraMip, LevelCountsAndSizes)
{
    struct Count {
        int32_t width, height, levels;
    };
    // The longer side decides: 1920 halves ten times, rounding down, before it reaches 1, which
    // makes 11 levels. An empty size still counts one.
    const Count counts[] = {{1920, 1080, 11}, {1, 1, 1},     {2, 1, 2}, {256, 256, 9},
                            {255, 3, 8},      {1, 4096, 13}, {0, 0, 1}};
    for (const Count& c : counts)
        EXPECT_EQ(XraMipLevelCount(c.width, c.height), c.levels) << c.width << "x" << c.height;

    struct Size {
        SXraSize size;
        int32_t level;
        SXraSize expected;
    };
    // Sides are halved rounding down but not below 1: 1080 at level 4 is 67, and 3 at level 2 is
    // 1. Level 40 exceeds the width of a 32-bit shift and must still give 1x1.
    const Size sizes[] = {
        {{5, 3}, 0, {5, 3}},          {{5, 3}, 2, {1, 1}},        {{1920, 1080}, 1, {960, 540}},
        {{1920, 1080}, 4, {120, 67}}, {{1920, 1080}, 10, {1, 1}}, {{64, 32}, 6, {1, 1}},
        {{0, 0}, 0, {0, 0}},          {{64, 64}, 40, {1, 1}},
    };
    for (const Size& s : sizes) {
        const SXraSize level = XraMipLevelSize(s.size, s.level);
        EXPECT_EQ(level, s.expected) << s.size.width << "x" << s.size.height << " @" << s.level;
    }
}

TEST(XraTextureFormat, BytesPerPixel)
{
    const uint8_t expected[] = {4, 4, 1, 1, 2, 2, 8, 2, 4, 8, 2, 4, 16, 4, 2, 3, 4, 4, 1, 2};
    for (int32_t format = 0; format < 20; ++format)
        EXPECT_EQ(CXraTexture::BytesPerPixel(format), expected[format]) << format;
    EXPECT_EQ(CXraTexture::BytesPerPixel(XraFormatD24), 3);
    // Formats outside 0 to 19 have no size and give 0.
    EXPECT_EQ(CXraTexture::BytesPerPixel(20), 0);
    EXPECT_EQ(CXraTexture::BytesPerPixel(-1), 0);
}
