#include "engine/face/tracker/EkFaceBoxGeometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectIntBox(const SEkFaceIntBox& box, int32_t l, int32_t t, int32_t r, int32_t b)
{
    EXPECT_EQ(box.left, l);
    EXPECT_EQ(box.top, t);
    EXPECT_EQ(box.right, r);
    EXPECT_EQ(box.bottom, b);
}

} // namespace

TEST(EkFaceBoxGeometry, AligningKeepsWholeChromaSamples)
{
    expectIntBox(EkFaceAlignBoxInside({-3, 5, 10, 11}), 0, 6, 9, 11);
    expectIntBox(EkFaceAlignBoxDown({3, 5, 10, 11}), 2, 4, 9, 11);
    expectIntBox(EkFaceAlignBoxDown({-4, 0, 1, 0}), 0, 0, 1, -1);
}

TEST(EkFaceBoxGeometry, NormalisingWidensANarrowBoxTowardsTheRoom)
{
    const SEkFaceBox out = EkFaceNormaliseBox({0, 0, 5, 100}, 640, 480);
    EXPECT_FLOAT_EQ(out.left, 0);
    EXPECT_FLOAT_EQ(out.right, 30.25f);
    EXPECT_FLOAT_EQ(out.bottom, 100);
    // Near the right edge it grows to the left; small sides grow to 16.
    const SEkFaceBox right = EkFaceNormaliseBox({630, 10, 639, 15}, 640, 480);
    EXPECT_FLOAT_EQ(right.right, 639);
    EXPECT_FLOAT_EQ(right.left, 624);
    EXPECT_FLOAT_EQ(right.bottom - right.top, 15);
    // Clipped to the frame first.
    const SEkFaceBox clipped = EkFaceNormaliseBox({-5, -5, 700, 500}, 640, 480);
    EXPECT_FLOAT_EQ(clipped.left, 0);
    EXPECT_FLOAT_EQ(clipped.right, 639);
    EXPECT_FLOAT_EQ(clipped.bottom, 479);
}

TEST(EkFaceBoxGeometry, UsableCropsLieInsideAndAreOverNineteenPixels)
{
    struct Case {
        SEkFaceIntBox box;
        bool usable;
        int32_t right;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, true, 100},  {{0, 0, 640, 100}, true, 639},
        {{-1, 0, 100, 100}, false, 100}, {{0, 0, 641, 100}, false, 641},
        {{0, 0, 19, 100}, false, 19},   {{0, 0, 20, 20}, true, 20},
    };
    for (const Case& c : cases) {
        SEkFaceIntBox box = c.box;
        EXPECT_EQ(EkFaceIsUsableCrop(&box, 640, 480), c.usable) << c.box.right;
        EXPECT_EQ(box.right, c.right);
    }
}

TEST(EkFaceBoxGeometry, ExpandingGrowsByAFractionWithinTheLimits)
{
    const SEkFaceBox out = EkFaceExpandBox(100, 100, {10, 20, 29.5f, 89}, 0.25f);
    // Whole sizes 20 and 70: grown by 5 and 17, clipped at the bottom.
    EXPECT_FLOAT_EQ(out.left, 5);
    EXPECT_FLOAT_EQ(out.top, 3);
    EXPECT_FLOAT_EQ(out.right, 34.5f);
    EXPECT_FLOAT_EQ(out.bottom, 99);
}

TEST(EkFaceBoxGeometry, SquareCropsGrowByTheMarginAndKeepThePreviousCrop)
{
    SEkFaceIntBox squared, clipped;
    // A 40 x 60 box grown by 0.2 (8 and 12), then squared by moving the left
    // edge by 28.
    EkFaceSquareCrop(640, 480, {100, 100, 140, 160}, 0.2f, false, {}, &squared, &clipped);
    expectIntBox(squared, 64, 88, 148, 172);
    expectIntBox(clipped, 64, 88, 148, 172);
    // Still inside that crop with half a margin to spare: the crop is kept.
    EkFaceSquareCrop(640, 480, {102, 101, 141, 160}, 0.2f, true, squared, &squared, &clipped);
    expectIntBox(squared, 64, 88, 148, 172);
    // Past the right edge: the margin grows by a fifth and the right edge
    // moves right instead.
    EkFaceSquareCrop(640, 480, {610, 100, 650, 160}, 0.2f, false, {}, &squared, &clipped);
    EXPECT_EQ(squared.right - squared.left, squared.bottom - squared.top);
    EXPECT_EQ(squared.left, 610 - 9);
    EXPECT_EQ(clipped.right, 639);
}

TEST(EkFaceBoxGeometry, CroppedPlanesStartAtTheBoxCorner)
{
    uint8_t data[4] = {};
    SEkImagePlanes planes;
    planes.planes[0] = planes.planes[1] = planes.planes[2] = data;
    planes.lineSizes[0] = 100;
    planes.lineSizes[1] = 50;
    planes.lineSizes[2] = 50;
    const SEkFaceIntBox box{4, 6, 20, 20};
    EXPECT_EQ(EkFaceCropPlanes(planes, box, 0).planes[2] - data, 3 * 50 + 2);
    EXPECT_EQ(EkFaceCropPlanes(planes, box, 4).planes[1] - data, 3 * 50 + 4);
    EXPECT_EQ(EkFaceCropPlanes(planes, box, 10).planes[0] - data, 6 * 100 + 16);
}

TEST(EkFaceBoxGeometry, BytesBecomeUnscaledFloatsWithoutRowGaps)
{
    const uint8_t rows[] = {1, 2, 3, 99, 4, 5, 6, 99};
    float out[6];
    EkFaceBytesToFloats(rows, 4, 1, 2, out, 3);
    EXPECT_EQ(std::vector<float>(out, out + 6), std::vector<float>({1, 2, 3, 4, 5, 6}));

    // Rows long enough for whole vector steps and a tail, 0 and 255 among them.
    std::vector<uint8_t> wide(2 * 40, 77);
    std::vector<float> expected;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 37; ++x)
            expected.push_back(float(wide[size_t(y * 40 + x)] = uint8_t(y * 128 + x * 7 % 256)));
    wide[3] = 0, expected[3] = 0;
    wide[40 + 36] = 255, expected[37 + 36] = 255;
    std::vector<float> converted(expected.size());
    EkFaceBytesToFloats(wide.data(), 40, 37, 2, converted.data(), 1);
    EXPECT_EQ(converted, expected);
}
