/*
 * Checks how a glyph rectangle and a scale become a mask size in whole pixels, plus the rectangle
 * that mask really covers. A table pins exact results, then further tests stress the size limit,
 * rounding on a pen's pixel grid, the lower bound of the scale and rectangle union. The mask
 * function returns its results through its last two arguments, so each test declares those first
 * and reads them after the call.
 */
#include "engine/text/glyphs/EkGlyphMaskGeometry.h"

#include <gtest/gtest.h>

namespace {

struct SGeometryCase {
    const char* what;
    SEkRectF rect;
    float scale;
    int32_t maxSize;
    int32_t padding;
    int32_t width, height;
    // In the units of rect, not pixels: the mask size divided by the scale finally used, so 24
    // pixels at scale 2 cover 12 units.
    SEkRectF covered;
};

TEST(EkGlyphMaskGeometryTest, SizesAndCoveredRectangles)
{
    // Padding 1 adds two pixels per side here: 10.2 rounds up to 11, plus 4 is 15. Past the
    // maximum, the scale drops so that the margin still fits: (100 - 4) / 300 = 0.32, and 150 *
    // 0.32 + 4 = 52.
    const SGeometryCase cases[] = {
        {"fits", {5, 7, 10.2f, 20}, 1.0f, 4096, 1, 15, 24, {3, 5, 15, 24}},
        {"no padding", {5, 7, 10.2f, 20}, 1.0f, 4096, 0, 11, 20, {5, 7, 11, 20}},
        {"shrunk to the maximum", {0, 0, 300, 150}, 1.0f, 100, 1, 100, 52,
         {-2 / 0.32f, -2 / 0.32f, 100 / 0.32f, 52 / 0.32f}},
        {"only the height too large", {0, 0, 10, 300}, 1.0f, 100, 1, 7, 100,
         {-2 / 0.32f, -2 / 0.32f, 7 / 0.32f, 100 / 0.32f}},
        {"empty rectangle still one pixel", {1, 1, 0, 0}, 1.0f, 4096, 1, 5, 5, {-1, -1, 5, 5}},
        {"scale doubles", {0, 0, 10, 10}, 2.0f, 4096, 1, 24, 24, {-1, -1, 12, 12}},
    };
    for (const SGeometryCase& c : cases) {
        int32_t size[2];
        SEkRectF covered;
        EkComputeGlyphMaskGeometry(c.rect, c.scale, c.maxSize, c.padding, size, covered);
        EXPECT_EQ(size[0], c.width) << c.what;
        EXPECT_EQ(size[1], c.height) << c.what;
        EXPECT_NEAR(covered.x, c.covered.x, 1e-3) << c.what;
        EXPECT_NEAR(covered.y, c.covered.y, 1e-3) << c.what;
        EXPECT_NEAR(covered.width, c.covered.width, 1e-3) << c.what;
        EXPECT_NEAR(covered.height, c.covered.height, 1e-3) << c.what;
    }
}

TEST(EkGlyphMaskGeometryTest, HugeRectanglesNeverExceedTheMaximum)
{
    int32_t size[2];
    SEkRectF covered;
    EkComputeGlyphMaskGeometry({0, 0, 1e7f, 3e6f}, 1.0f, 4096, 1, size, covered);
    EXPECT_LE(size[0], 4096);
    EXPECT_LE(size[1], 4096);
    // Shrinking must lower the resolution, not crop the rectangle.
    EXPECT_GE(covered.width, 1e7f);
}

TEST(EkGlyphMaskGeometryTest, RectanglesOnThePixelGridKeepTheirWholePixels)
{
    // A caption's glyphs at 48 pixels: each body mask on its pen's grid, and
    // a layer 6 pixels wider on every side, put on the same grid again.
    const float scale = 48.0f / 256.0f, outline = 6.0f / scale;
    for (int i = 0; i < 300; ++i) {
        const float penX = 113.7f * float(i), penY = 190.25f;
        const SEkRectF ink{penX + 9.5f + 0.37f * float(i % 7), penY - 180.0f + 0.61f * float(i % 5),
                           140.0f + 0.83f * float(i % 11), 185.0f + 0.29f * float(i % 13)};
        int32_t mask[2], layer[2];
        SEkRectF body, target;
        EkComputeGlyphMaskGeometry(EkAlignRectToPixelGrid(ink, scale, penX, penY), scale, 4096, 1,
                                   mask, body);
        // Padding is 0 because body already includes the mask's margin. An edge drifting off the
        // grid through float rounding could add a pixel, giving 13 instead of 12.
        EkComputeGlyphMaskGeometry(EkAlignRectToPixelGrid(body.grown(outline), scale, penX, penY),
                                   scale, 4096, 0, layer, target);
        ASSERT_EQ(layer[0], mask[0] + 12) << i;
        ASSERT_EQ(layer[1], mask[1] + 12) << i;
    }
}

TEST(EkGlyphMaskGeometryTest, FontSizesBelowOnePixelCountAsOne)
{
    EXPECT_FLOAT_EQ(EkSafeMaskScale(0.0f), 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(EkSafeMaskScale(-3.0f), 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(EkSafeMaskScale(0.5f), 0.5f);
}

TEST(EkRectFTest, UnitedIgnoresZeroSizeAndNormalises)
{
    const SEkRectF a{0, 0, 10, 10};
    const SEkRectF zero{50, 50, 0, 0};
    // Counting the empty rectangle's position would give 50 here.
    EXPECT_FLOAT_EQ(a.united(zero).width, 10);
    EXPECT_FLOAT_EQ(zero.united(a).x, 0);
    const SEkRectF flipped{30, 30, -10, -5}; // 20..30 x 25..30
    const SEkRectF u = a.united(flipped);
    EXPECT_FLOAT_EQ(u.x, 0);
    EXPECT_FLOAT_EQ(u.y, 0);
    EXPECT_FLOAT_EQ(u.width, 30);
    EXPECT_FLOAT_EQ(u.height, 30);
    // A line (zero width, some height) is not ignored.
    const SEkRectF line{-5, 2, 0, 4};
    EXPECT_FLOAT_EQ(a.united(line).x, -5);
}

} // namespace
