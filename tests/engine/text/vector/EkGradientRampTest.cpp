/*
 * Checks the texels that EkBuildGradientRamp makes from a list of stops, read back as four
 * components per texel. The tests cover interpolation between stops, the flat colour before the
 * first and after the last stop, lists with unusable stops, and the flag that chooses
 * premultiplied colour with alpha or unscaled colour with full alpha. Expected values are exact
 * integers, so truncation instead of rounding is part of what is checked.
 */
#include "engine/text/vector/EkGradientRamp.h"

#include <gtest/gtest.h>

namespace {

// Alpha comes fourth and the position last, so stop(1, 0, 0, 0.5f, 0) is half-transparent red at
// the start.
SEkGradientStop stop(float r, float g, float b, float a, float position)
{
    SEkGradientStop s;
    s.red = r;
    s.green = g;
    s.blue = b;
    s.alpha = a;
    s.position = position;
    return s;
}

struct STexel {
    int r, g, b, a;
};

STexel texel(const CEkGradientRamp& ramp, int k)
{
    // k counts texels, not components: texel 10 starts at ramp[40].
    return {ramp[4 * k], ramp[4 * k + 1], ramp[4 * k + 2], ramp[4 * k + 3]};
}

void expectTexel(const CEkGradientRamp& ramp, int k, STexel expected)
{
    const STexel t = texel(ramp, k);
    EXPECT_EQ(t.r, expected.r) << "texel " << k;
    EXPECT_EQ(t.g, expected.g) << "texel " << k;
    EXPECT_EQ(t.b, expected.b) << "texel " << k;
    EXPECT_EQ(t.a, expected.a) << "texel " << k;
}

const SEkGradientStop kRed = stop(1, 0, 0, 1, 0);
const SEkGradientStop kBlue = stop(0, 0, 1, 1, 1);

} // namespace

TEST(EkGradientRampTest, RedToBlueRunsFromFirstToAlmostLastColour)
{
    const CEkGradientRamp ramp = EkBuildGradientRamp({kRed, kBlue}, true);
    expectTexel(ramp, 0, {255, 0, 0, 255});
    // Half-way: 127.5 of each, truncated.
    expectTexel(ramp, 128, {127, 0, 127, 255});
    // 255/256 of the way to blue.
    expectTexel(ramp, 255, {0, 0, 254, 255});
}

TEST(EkGradientRampTest, StopsOutOfOrderOrOutOfRangeAreIgnored)
{
    struct {
        const char* name;
        std::vector<SEkGradientStop> stops;
        STexel everywhere;
    } cases[] = {
        {"one stop", {stop(0, 1, 0, 1, 0.3f)}, {0, 255, 0, 255}},
        {"out of order keeps the first",
         {stop(0, 1, 0, 1, 0.5f), stop(1, 0, 0, 1, 0.2f)},
         {0, 255, 0, 255}},
        {"repeated position keeps the first",
         {stop(0, 0, 1, 1, 0.4f), stop(1, 0, 0, 1, 0.4f)},
         {0, 0, 255, 255}},
        {"out of range",
         {stop(1, 0, 0, 1, -0.1f), stop(0, 0, 1, 1, 0.5f), stop(1, 1, 0, 1, 1.5f)},
         {0, 0, 255, 255}},
        {"none is opaque white", {}, {255, 255, 255, 255}},
    };
    // Each list leaves at most one usable stop, so both ends and the middle of the ramp must show
    // the same colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CEkGradientRamp ramp = EkBuildGradientRamp(c.stops, true);
        for (int k : {0, 77, 128, 255})
            expectTexel(ramp, k, c.everywhere);
    }
}

TEST(EkGradientRampTest, ColoursBeyondTheEndStopsHoldAndBetweenStopsInterpolate)
{
    const CEkGradientRamp ramp = EkBuildGradientRamp(
        {stop(1, 0, 0, 1, 0.25f), stop(0, 1, 0, 1, 0.5f), stop(0, 0, 1, 1, 0.75f)}, true);
    expectTexel(ramp, 0, {255, 0, 0, 255});
    // Texel k stands for position k / 256, so 64 falls exactly on the stop at 0.25. Texel 96 is at
    // 0.375, half-way to the stop at 0.5, where 127.5 truncates to 127.
    expectTexel(ramp, 64, {255, 0, 0, 255});
    expectTexel(ramp, 96, {127, 127, 0, 255});
    expectTexel(ramp, 128, {0, 255, 0, 255});
    expectTexel(ramp, 160, {0, 127, 127, 255});
    expectTexel(ramp, 192, {0, 0, 255, 255});
    expectTexel(ramp, 255, {0, 0, 255, 255});
}

TEST(EkGradientRampTest, PremultiplicationScalesColourAndOtherwiseAlphaIsOpaque)
{
    const std::vector<SEkGradientStop> halfRed = {stop(1, 0, 0, 0.5f, 0)};
    // A single stop fills the whole ramp, so texel 10 is as good as another. Here 0.5 * 255 =
    // 127.5 truncates to 127, for alpha and for the scaled red.
    expectTexel(EkBuildGradientRamp(halfRed, true), 10, {127, 0, 0, 127});
    expectTexel(EkBuildGradientRamp(halfRed, false), 10, {255, 0, 0, 255});
    // Colours outside 0 to 1 saturate.
    expectTexel(EkBuildGradientRamp({stop(2, -1, 0.5f, 1, 0)}, true), 0, {255, 0, 127, 255});
}
