// The district tables and presets of "skin color", the cheek patches and the
// reduction that averages them.
#include "engine/effects/beauty/skin/EkSkinColorDistricts.h"
#include "engine/effects/beauty/skin/EkSkinColorPatches.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The RGB colour of a reference (Y, Cb, Cr on the 0 to 255 scale), by
// solving the effect's conversion.
std::array<float, 3> rgbOf(const std::array<float, 3>& reference)
{
    // The rows give Y, Cb and Cr from RGB. Each chroma row sums to about zero, so a grey has no
    // chroma beyond the offset.
    const double m[3][3] = {
        {0.18259, 0.61423, 0.06201}, {-0.10064, -0.33857, 0.43922}, {0.43922, -0.39894, -0.04027}};
    // The offsets, 16 for Y and 128 for both chromas, come off first, which leaves a purely linear
    // system. A reference of (16, 128, 128) gives a zero vector and so black.
    const double v[3] = {reference[0] / 255.0 - 16.0 / 255.0, reference[1] / 255.0 - 128.0 / 255.0,
                         reference[2] / 255.0 - 128.0 / 255.0};
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    std::array<float, 3> rgb{};
    // Cramer's rule: each channel is the determinant of the matrix with that column replaced by
    // the right-hand side, over the determinant of the matrix itself.
    for (int column = 0; column < 3; ++column) {
        double replaced[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                replaced[r][c] = c == column ? v[r] : m[r][c];
        // Solved in double and narrowed only here, and not clamped: clamping would move a
        // reference outside the RGB cube away from itself and spoil the near-zero distances
        // expected below.
        rgb[size_t(column)] = float(det(replaced) / det(m));
    }
    return rgb;
}

TEST(EkSkinColorDistrictsTest, GreyInDistrictTwoPicksTheLastSlot)
{
    const EkSkinColorDistricts districts = EkMakeSkinColorDistricts();
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    // Converted, this grey is about (125.5, 128, 128) on the reference scale. District 2 has five
    // filled slots, so slot 4 is the last that can win.
    const SEkSkinColorChoice choice = EkChooseSkinColorSlot(districts[2], grey);
    EXPECT_EQ(choice.slot, 4);
    EXPECT_NEAR(choice.distance, 0.0463f, 5e-4f);
    const SEkSkinColorRule& rule = districts[2].rules[4];
    EXPECT_FALSE(rule.useColorTable);
    EXPECT_EQ(rule.presetType, 5);
    EXPECT_DOUBLE_EQ(rule.strength, 1.0);
}

TEST(EkSkinColorDistrictsTest, EachReferenceColourChoosesItsOwnSlotFirstOnTies)
{
    // District 3 holds the same colour in slots 2 and 3: the first one wins.
    const EkSkinColorDistricts districts = EkMakeSkinColorDistricts();
    // Each case takes its colour from `slot` and must be given `expected`. They differ only in {3,
    // 3, 2}, where slots 2 and 3 are equally far and the search has to keep the earlier one.
    const struct {
        int32_t district, slot, expected;
    } cases[] = {{3, 2, 2}, {3, 3, 2}, {0, 0, 0}, {2, 3, 3}, {7, 3, 3}, {5, 2, 2}};
    for (const auto& c : cases) {
        const std::array<float, 3> rgb =
            rgbOf(districts[size_t(c.district)].references[size_t(c.slot)]);
        const SEkSkinColorChoice choice =
            EkChooseSkinColorSlot(districts[size_t(c.district)], rgb.data());
        EXPECT_EQ(choice.slot, c.expected) << "district " << c.district << " slot " << c.slot;
        // The colour was derived from the reference itself, so only rounding in the conversion and
        // its inverse may remain.
        EXPECT_LT(choice.distance, 1e-4f);
    }
    // The tie matters because the two rules differ: slot 2 applies preset 4 at strength 0.7, slot
    // 3 a colour table of kind 2. A search that let the later slot win would change the treatment
    // of the same skin.
    const SEkSkinColorRule& rule = districts[3].rules[2];
    EXPECT_FALSE(rule.useColorTable);
    EXPECT_EQ(rule.presetType, 4);
    EXPECT_DOUBLE_EQ(rule.strength, 0.7);
    EXPECT_TRUE(districts[3].rules[3].useColorTable);
    EXPECT_EQ(districts[3].rules[3].tableKind, 2);
}

TEST(EkSkinColorDistrictsTest, EmptySlotsAreNeverChosen)
{
    const EkSkinColorDistricts districts = EkMakeSkinColorDistricts();
    // Black, white, red and blue are corners of the RGB cube, where a colour lies far from skin
    // references and an empty slot would have its best chance.
    const float colors[][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 1}};
    // Filled slots per district, always from slot 0 upwards. The array must follow the district
    // tables: a further district without an entry here would count as zero and fail the last
    // check.
    const int32_t filled[kEkSkinColorDistrictCount] = {4, 4, 5, 4, 4, 3, 3, 4};
    for (int32_t d = 0; d < kEkSkinColorDistrictCount; ++d) {
        for (int32_t slot = filled[d]; slot < SEkSkinColorDistrict::kSlots; ++slot) {
            // Empty slots hold a reference far beyond the 0 to 255 scale, so that the
            // nearest-colour search passes them over without a separate flag.
            EXPECT_FLOAT_EQ(districts[size_t(d)].references[size_t(slot)][0], 9999.9f);
            EXPECT_EQ(districts[size_t(d)].rules[size_t(slot)].presetType, 0);
            // Unused slots have strength 0, except in district 0, where they hold 1.
            EXPECT_DOUBLE_EQ(districts[size_t(d)].rules[size_t(slot)].strength, d == 0 ? 1.0 : 0.0);
        }
        for (const auto& color : colors)
            EXPECT_LT(EkChooseSkinColorSlot(districts[size_t(d)], color).slot, filled[d]);
    }
}

TEST(EkSkinColorDistrictsTest, PresetsOutsideOneToFiveHaveNoConstants)
{
    EXPECT_FLOAT_EQ(EkSkinColorPresetOf(3).rgbGamma[2], 1.2f);
    EXPECT_FLOAT_EQ(EkSkinColorPresetOf(5).blackLight, 0.08f);
    EXPECT_FLOAT_EQ(EkSkinColorPresetOf(1).stepUB, 0.9f);
    // 0 and 6 are the values just outside the range, and 0 is also the type that empty slots
    // carry. A lookup with any of these must yield zeroed steps instead of reading past the
    // presets.
    for (const int32_t type : {0, 6, 9, -1}) {
        EXPECT_FALSE(EkIsSkinColorPreset(type));
        const SEkSkinColorPreset none = EkSkinColorPresetOf(type);
        EXPECT_EQ(none.stepLB, 0.0f);
        EXPECT_EQ(none.stepUB, 0.0f);
    }
}

TEST(EkSkinColorPatchesTest, CheekPatchesFromTheirLandmarkPairs)
{
    // Patch 0 is built from points 6 and 82, patch 1 from 83 and 26. The midpoint of the first
    // pair is (120.5, 200.5), so the centre is rounded down as well as the side.
    std::vector<SEkLandmark2D> points(106);
    points[6] = {100.0f, 200.0f};
    points[82] = {141.0f, 201.0f};
    points[83] = {300.0f, 150.0f};
    points[26] = {300.0f, 250.0f};
    const auto patches = EkSkinColorPatches(points, 400, 300);
    // Centre (120, 200), side floor(41.01 x 0.85) = 34.
    EXPECT_DOUBLE_EQ(patches[0].weight, 34.0 * 34.0);
    // Pixels become clip coordinates from -1 to 1: the left edge, pixel 103 of 400, lands at
    // -0.485.
    EXPECT_FLOAT_EQ(patches[0].left, (120.0f - 17.0f) / 400.0f * 2.0f - 1.0f);
    EXPECT_FLOAT_EQ(patches[0].right, (120.0f + 17.0f) / 400.0f * 2.0f - 1.0f);
    // Pixel rows grow downwards and clip coordinates upwards, hence the flip: row 183 gives -0.22
    // and row 217 about -0.447, so top stays above bottom.
    EXPECT_FLOAT_EQ(patches[0].top, 1.0f - (200.0f - 17.0f) / 300.0f * 2.0f);
    EXPECT_FLOAT_EQ(patches[0].bottom, 1.0f - (200.0f + 17.0f) / 300.0f * 2.0f);
    // Centre (300, 200), side 85.
    EXPECT_DOUBLE_EQ(patches[1].weight, 85.0 * 85.0);
    // Half of an odd side is kept as 42.5 and not rounded, so edges can fall between pixels.
    EXPECT_FLOAT_EQ(patches[1].left, (300.0f - 42.5f) / 400.0f * 2.0f - 1.0f);

    // The patch fills the destination; its texture coordinates are the
    // patch's pixels, counted from the top for a top-down texture.
    const auto topDown = EkSkinColorPatchVertices(patches[0], false);
    // Indices 2 and 3 are the texture coordinates of the top left corner, 14 and 15 those of the
    // bottom right.
    EXPECT_FLOAT_EQ(topDown[2], 103.0f / 400.0f);
    EXPECT_FLOAT_EQ(topDown[3], 183.0f / 300.0f);
    EXPECT_FLOAT_EQ(topDown[15], 217.0f / 300.0f);
    const auto bottomUp = EkSkinColorPatchVertices(patches[0], true);
    // For a bottom-up texture only v is mirrored: 0.61 becomes 0.39, while u is unchanged.
    EXPECT_FLOAT_EQ(bottomUp[3], 1.0f - 183.0f / 300.0f);
    EXPECT_FLOAT_EQ(bottomUp[14], 137.0f / 400.0f);

    // A landmark set of any size but 106 gives weight 0, so the patch adds nothing to a weighted
    // average. 107 shows that more points are refused too.
    for (const size_t count : {size_t(0), size_t(68), size_t(107)})
        EXPECT_EQ(EkSkinColorPatches(std::vector<SEkLandmark2D>(count), 400, 300)[0].weight, 0.0);
}

TEST(EkSkinColorPatchesTest, TexelMapFollowsThePatchAcrossItsSquare)
{
    // Pixels 103 to 137 across and 183 to 217 down of 400 x 300 drawn over
    // a square of 340: a tenth of a pixel per texel, from the left edge and
    // from the bottom row, which the target stores first.
    std::vector<SEkLandmark2D> points(106);
    points[6] = {100.0f, 200.0f};
    points[82] = {141.0f, 201.0f};
    const SEkSkinColorPatch patch = EkSkinColorPatches(points, 400, 300)[0];
    // The map is linear in the texel index, so an origin and a step per axis describe it fully.
    const auto at = [](const SEkSkinColorTexelMap& map, float x, float y) {
        return std::array<float, 2>{map.uOrigin + x * map.uStep, map.vOrigin + y * map.vStep};
    };
    const auto topDown = EkSkinColorTexelMap(EkSkinColorPatchVertices(patch, false), 340);
    const auto bottomUp = EkSkinColorTexelMap(EkSkinColorPatchVertices(patch, true), 340);
    // The first and last texels pin both origin and step. Sampling is at texel centres, so 0 lies
    // at pixel 103.05 across and 339 at 136.95. Without the half texel, u would be off by 0.05 /
    // 400, far beyond the tolerance.
    for (const float texel : {0.0f, 339.0f}) {
        const float across = 103.0f + (texel + 0.5f) * 0.1f;
        const float up = 217.0f - (texel + 0.5f) * 0.1f;
        EXPECT_NEAR(at(topDown, texel, texel)[0], across / 400.0f, 1e-6f);
        EXPECT_NEAR(at(topDown, texel, texel)[1], up / 300.0f, 1e-6f);
        EXPECT_NEAR(at(bottomUp, texel, texel)[1], 1.0f - up / 300.0f, 1e-6f);
    }
}

TEST(EkSkinColorPatchesTest, ReductionHalvesFromTheNextPowerOfTwo)
{
    const std::vector<int32_t> sides = EkSkinColorReductionSides(1280);
    EXPECT_EQ(sides, (std::vector<int32_t>{1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1}));
    // The first side is the largest power of two strictly below the input: 1024 starts at 512 and
    // takes 10 passes, 1025 starts at 1024 and takes 11.
    EXPECT_EQ(EkSkinColorReductionSides(1024).size(), 10u);
    EXPECT_EQ(EkSkinColorReductionSides(1025).size(), 11u);
    EXPECT_EQ(EkSkinColorReductionSides(2), std::vector<int32_t>{1});
    // A side of 1 is already a single texel and 0 has nothing to average, so neither needs a pass.
    EXPECT_TRUE(EkSkinColorReductionSides(1).empty());
    EXPECT_TRUE(EkSkinColorReductionSides(0).empty());
}

} // namespace
