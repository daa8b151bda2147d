/*
 * Checks the conversions between comma-separated text and colours, points and vectors, with one
 * table of texts driving all the readers so that they agree on how parts are counted.
 */
#include "engine/storyboard/EkStoryboardValueConversions.h"

#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(EkStoryboardValueConversionsTest, ComponentsDropEmptyPartsAndDefaultToZero)
{
    const struct {
        const char* text;
        float r, g, b, a;
    } cases[] = {
        {"1,,0.5", 1.0f, 0.5f, 0.0f, 0.0f},
        {"0.2,0.4", 0.2f, 0.4f, 0.0f, 0.0f},
        {"0.1,0.2,0.3,0.4,0.5", 0.1f, 0.2f, 0.3f, 0.4f},
        {"x,1,y,1", 0.0f, 1.0f, 0.0f, 1.0f},
        {"", 0.0f, 0.0f, 0.0f, 0.0f},
        {",,,", 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const CEkString text(c.text);
        const SEkColor color = EkStringToColor(text);
        EXPECT_FLOAT_EQ(color.red, c.r) << c.text;
        EXPECT_FLOAT_EQ(color.green, c.g) << c.text;
        EXPECT_FLOAT_EQ(color.blue, c.b) << c.text;
        EXPECT_FLOAT_EQ(color.alpha, c.a) << c.text;
        // The reference is made from the address of the string, which therefore stays a named
        // local in this loop.
        const SEkColor viaRef = EkStringRefToColor(CEkStringRef(&text));
        EXPECT_TRUE(viaRef.fuzzyEquals(color)) << c.text;

        const CEkPointF point = EkStringRefToPointF(CEkStringRef(&text));
        EXPECT_FLOAT_EQ(point.x, c.r) << c.text;
        EXPECT_FLOAT_EQ(point.y, c.g) << c.text;
        for (const CEkVector3D& v : {EkStringToVector3(text), EkStringRefToVector3(&text)}) {
            EXPECT_FLOAT_EQ(v.x(), c.r) << c.text;
            EXPECT_FLOAT_EQ(v.y(), c.g) << c.text;
            EXPECT_FLOAT_EQ(v.z(), c.b) << c.text;
        }
    }
}

TEST(EkStoryboardValueConversionsTest, ColourTextHasSixSignificantDigitsAndReadsBack)
{
    const struct {
        SEkColor color;
        const char* text;
    } cases[] = {
        {{0.1234567f, 1.0f, 0.0f, 0.5f}, "0.123457,1,0,0.5"},
        {{-2.5f, 1e-7f, 123456789.0f, 1.0f}, "-2.5,1e-07,1.23457e+08,1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EkColorToString(c.color), CEkString(c.text));
        const SEkColor back = EkStringToColor(EkColorToString(c.color));
        // Only alpha is compared, because its values survive six digits. Red would not: 0.1234567
        // comes back as 0.123457.
        EXPECT_FLOAT_EQ(back.alpha, c.color.alpha);
    }
}

} // namespace
