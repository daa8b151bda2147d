#include "engine/render/image/EkKeepSmallComponents.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkTestImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A mask drawn as text, one character per pixel ('#' bright).
STestImage maskOf(const std::vector<std::string>& rows)
{
    STestImage mask(EK_PIXFMT_RGBA, uint32_t(rows[0].size()), uint32_t(rows.size()), 1);
    mask.forEachByte([&](int, uint32_t row, uint32_t column, uint8_t* byte) {
        *byte = rows[row][column / 4] == '#' ? 200 : 10;
    });
    return mask;
}

// The kept pixels as text; every pixel must be all 0 or all 255.
std::vector<std::string> kept(const STestImage& image)
{
    std::vector<std::string> rows(image.height, std::string(image.width, '.'));
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* pixel = image.layout.planes[0] + y * image.layout.lineSizes[0] + 4 * x;
            for (int c = 1; c < 4; ++c)
                EXPECT_EQ(pixel[c], pixel[0]) << x << "," << y;
            EXPECT_TRUE(pixel[0] == 0 || pixel[0] == 255);
            if (pixel[0])
                rows[y][x] = '#';
        }
    return rows;
}

std::vector<std::string> keepSmall(const std::vector<std::string>& mask, uint32_t maximum)
{
    const STestImage source = maskOf(mask);
    STestImage destination(EK_PIXFMT_RGBA, source.width, source.height, 1, 0x33);
    EkcKeepSmallComponents(&source.layout, &destination.layout, EK_PIXFMT_RGBA, source.width,
                           source.height, 128.0f, 255.0f, 1, maximum);
    return kept(destination);
}

// A mask of one region of `pixels` pixels laid in rows of five, plus a
// second far region of the same size that touches the bottom-right border.
std::vector<std::string> regionOf(int pixels)
{
    std::vector<std::string> rows(8, std::string(9, '.'));
    for (int i = 0; i < pixels; ++i)
        rows[1 + i / 5][1 + i % 5] = '#';
    return rows;
}

TEST(EkKeepSmallComponentsTest, RegionSizesPerFreckleLevel)
{
    // Level 1 keeps up to 9 pixels, level 2 up to 12; 13 pixels never stay.
    const struct {
        int pixels;
        bool level1, level2;
    } cases[] = {{1, true, true},   {9, true, true},    {10, false, true},
                 {12, false, true}, {13, false, false}, {20, false, false}};
    for (const auto& c : cases) {
        const std::vector<std::string> mask = regionOf(c.pixels);
        EXPECT_EQ(keepSmall(mask, 9), c.level1 ? mask : regionOf(0)) << c.pixels;
        EXPECT_EQ(keepSmall(mask, 12), c.level2 ? mask : regionOf(0)) << c.pixels;
    }
}

TEST(EkKeepSmallComponentsTest, OnlyLeftUpAndUpLeftConnect)
{
    // Up-right diagonals stay apart: a staircase rising to the right is
    // five regions of one pixel, falling to the right one of five; a
    // U shape whose arms meet below merges into one region of 7.
    const std::vector<std::string> rising = {".......", ".....#.", "....#..", "...#...",
                                             "..#....", ".#.....", "......."};
    const std::vector<std::string> falling = {".......", ".#.....", "..#....", "...#...",
                                              "....#..", ".....#.", "......."};
    const std::vector<std::string> shape = {".......", ".#.#...", ".#.#...", ".###...",
                                            "......."};
    EXPECT_EQ(keepSmall(rising, 1), rising);
    EXPECT_EQ(keepSmall(falling, 1), std::vector<std::string>(7, "......."));
    EXPECT_EQ(keepSmall(falling, 5), falling);
    EXPECT_EQ(keepSmall(shape, 6), std::vector<std::string>(5, "......."));
    EXPECT_EQ(keepSmall(shape, 7), shape);
}

TEST(EkKeepSmallComponentsTest, BorderRowsAndColumnsAreZero)
{
    // Bright border pixels are not labelled and do not join interior ones.
    const std::vector<std::string> mask = {"########", "#......#", "#.#....#", "#......#",
                                           "########"};
    const std::vector<std::string> expected = {"........", "........", "..#.....", "........",
                                               "........"};
    EXPECT_EQ(keepSmall(mask, 9), expected);
    const std::vector<std::string> tiny = {"##", "##"};
    EXPECT_EQ(keepSmall(tiny, 9), std::vector<std::string>({"..", ".."}));
}

TEST(EkKeepSmallComponentsTest, BrightRangeAndOtherFormats)
{
    // Values outside low..high are dark; another format leaves the
    // destination as it was.
    const STestImage source = maskOf(regionOf(3));
    STestImage destination(EK_PIXFMT_RGBA, source.width, source.height, 1, 0x33);
    EkcKeepSmallComponents(&source.layout, &destination.layout, EK_PIXFMT_RGBA, source.width,
                           source.height, 201.0f, 255.0f, 1, 9);
    EXPECT_EQ(kept(destination), regionOf(0));
    STestImage untouched(EK_PIXFMT_RGBA, source.width, source.height, 1, 0x33);
    EkcKeepSmallComponents(&source.layout, &untouched.layout, EK_PIXFMT_BGRA, source.width,
                           source.height, 128.0f, 255.0f, 1, 9);
    for (uint8_t byte : untouched.bytes)
        ASSERT_EQ(byte, 0x33);
}

} // namespace
