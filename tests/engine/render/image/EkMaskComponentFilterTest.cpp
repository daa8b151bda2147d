#include "engine/render/image/EkMaskComponentFilter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/image/EkGuardedBuffer.h"
#include "tests/engine/render/image/EkTestImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A mask drawn as text, one character per pixel ('#' in range).
STestImage alignedMaskOf(const std::vector<std::string>& rows, uint32_t alignment = 1)
{
    STestImage mask(EK_PIXFMT_RGBA, uint32_t(rows[0].size()), uint32_t(rows.size()), alignment);
    mask.forEachByte([&](int, uint32_t row, uint32_t column, uint8_t* byte) {
        *byte = rows[row][column / 4] == '#' ? 200 : 10;
    });
    return mask;
}

// The filter's result as text: '#' for a kept pixel.
std::vector<std::string> keptPixels(const uint8_t* pixels, int32_t lineSize, uint32_t width,
                                    uint32_t height)
{
    std::vector<std::string> rows(height, std::string(width, '.'));
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = pixels + ptrdiff_t(y) * lineSize + 4 * x;
            EXPECT_TRUE(pixel[0] == pixel[3] && (pixel[0] == 0 || pixel[0] == 0xFF));
            if (pixel[0])
                rows[y][x] = '#';
        }
    return rows;
}

TEST(EkMaskComponentFilterTest, KeepsSmallSpots)
{
    const struct {
        std::vector<std::string> mask;
        uint32_t minimum, maximum;
        std::vector<std::string> kept;
    } cases[] = {
        // A lone pixel weighs 1; a border pixel is never labelled.
        {{"#.....", "..#...", "......", ".....#"}, 1, 9, {"......", "..#...", "......", "......"}},
        // A run of any length is one label of weight 1.
        {{".......", ".#####.", "......."}, 1, 1, {".......", ".#####.", "......."}},
        {{"........", ".#####..", "........", "........"},
         1,
         1,
         {"........", ".#####..", "........", "........"}},
        // Two runs joined below weigh more: label 2, label 3, then a merge.
        {{".......", ".#.#...", ".###...", "......."},
         1,
         2,
         {".......", ".......", ".......", "......."}},
        {{".......", ".#.#...", ".###...", "......."},
         3,
         3,
         {".......", ".#.#...", ".###...", "......."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask[1]);
        const STestImage source = alignedMaskOf(c.mask);
        STestImage destination(EK_PIXFMT_RGBA, source.width, source.height, 1, 0x33);
        EkFilterMaskComponents(&source.layout, &destination.layout, EK_PIXFMT_RGBA, source.width,
                               source.height, 100.0f, 255.0f, c.minimum, c.maximum);
        EXPECT_EQ(keptPixels(destination.layout.planes[0], destination.layout.lineSizes[0],
                             source.width, source.height),
                  c.kept);
    }
}

TEST(EkMaskComponentFilterTest, WritesOnlyWithinANarrowerDestination)
{
    // The source rows are padded; the destination's rows are tight and its
    // last row ends at an inaccessible page.
    const STestImage source = alignedMaskOf({"......", "..#...", "......", "......"}, 64);
    const uint32_t width = source.width, height = source.height;
    CEkGuardedBuffer pixels(size_t(width) * 4 * height);
    SEkImagePlanes destination;
    destination.planes[0] = pixels.data();
    destination.lineSizes[0] = int32_t(width * 4);
    EkFilterMaskComponents(&source.layout, &destination, EK_PIXFMT_RGBA, width, height, 100.0f,
                           255.0f, 1, 9);
    EXPECT_EQ(keptPixels(pixels.data(), destination.lineSizes[0], width, height),
              std::vector<std::string>({"......", "..#...", "......", "......"}));

    // Too narrow to hold a row, or another format: nothing happens.
    std::memset(pixels.data(), 0x42, pixels.size());
    destination.lineSizes[0] = int32_t(width * 4 - 4);
    EkFilterMaskComponents(&source.layout, &destination, EK_PIXFMT_RGBA, width, height - 1, 100.0f,
                           255.0f, 1, 9);
    destination.lineSizes[0] = int32_t(width * 4);
    EkFilterMaskComponents(&source.layout, &destination, EK_PIXFMT_BGRA, width, height, 100.0f,
                           255.0f, 1, 9);
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_EQ(pixels.data()[i], 0x42);
}

} // namespace
