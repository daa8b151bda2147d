/*
 * Checks the conversions between HSV and RGB against fixed tables, with hue in degrees and the
 * other components from 0 to 1. The second test feeds the computed HSV back through EkcHsvToRgb,
 * so its colours must also survive the round trip.
 */
#include "engine/render/image/EkHsvConversion.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(EkHsvConversionTest, HsvToRgb)
{
    // Hue wraps around: 360 gives the red of 0, and -60 the magenta of 300.
    const struct {
        float hue, saturation, value;
        std::array<float, 3> rgb;
    } cases[] = {
        {0, 1, 1, {1, 0, 0}},
        {120, 1, 1, {0, 1, 0}},
        {360, 1, 1, {1, 0, 0}},
        {-60, 1, 1, {1, 0, 1}},
        {240, 1, 0.5f, {0, 0, 0.5f}},
        {30, 0.5f, 1, {1, 0.75f, 0.5f}},
        {200, 0, 0.25f, {0.25f, 0.25f, 0.25f}},
    };
    for (const auto& c : cases) {
        std::array<float, 3> rgb;
        EkcHsvToRgb(c.hue, c.saturation, c.value, &rgb[0], &rgb[1], &rgb[2]);
        // The comparison is exact, so a new case needs components that floats hold exactly, such
        // as 0.75.
        EXPECT_EQ(rgb, c.rgb) << c.hue;
    }
}

TEST(EkHsvConversionTest, RgbToHsvAndBack)
{
    const struct {
        std::array<float, 3> rgb, hsv;
    } cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}}, {{0, 0, 0}, {0, 0, 0}},
        {{1, 0, 1}, {300, 1, 1}},           {{0, 0.5f, 1}, {210, 1, 1}},
        {{1, 0.75f, 0.5f}, {30, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        std::array<float, 3> hsv, rgb;
        EkcRgbToHsv(c.rgb[0], c.rgb[1], c.rgb[2], &hsv[0], &hsv[1], &hsv[2]);
        EXPECT_EQ(hsv, c.hsv) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
        EkcHsvToRgb(hsv[0], hsv[1], hsv[2], &rgb[0], &rgb[1], &rgb[2]);
        EXPECT_EQ(rgb, c.rgb);
    }
}

} // namespace
