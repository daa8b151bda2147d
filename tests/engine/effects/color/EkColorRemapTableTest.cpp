// The colour remap's tables: levels, curves sampled from their texts, and the curve cache.
#include "engine/effects/color/EkColorRemapTable.h"

#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/effects/color/EkSampleBezierCurve.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One channel's table entries (red) for the master levels, every curve the identity.
std::array<uint8_t, 256> redEntries(const SEkRemapLevels& master, const SEkRemapLevels& red = {})
{
    // Every curve is the identity, so only the levels shape the result. The cache has to outlive
    // the texel call, because the table is passed on by reference and by pointer.
    CEkRemapCurveTables curves;
    const EkRemapCurveTable& identity = curves.table(CEkString(kEkIdentityRemapCurve));
    const EkRemapCurveTable* channelCurves[3] = {&identity, &identity, &identity};
    // Only the first channel gets levels of its own; green and blue keep the defaults.
    const SEkRemapLevels channels[3] = {red, {}, {}};
    const std::array<uint8_t, 1024> texels =
        EkRemapTableTexels(master, channels, identity, channelCurves);
    std::array<uint8_t, 256> entries{};
    for (size_t i = 0; i < 256; ++i) {
        // The 1024 bytes are 256 RGBA texels, so red is byte 0 of each group of four and the alpha
        // in byte 3 has to be opaque.
        entries[i] = texels[i * 4];
        EXPECT_EQ(texels[i * 4 + 3], 255);
    }
    return entries;
}

TEST(EkColorRemapTableTest, LevelsOfTheTable)
{
    const std::array<uint8_t, 256> identity = redEntries({});
    const std::array<uint8_t, 256> halved = redEntries({0.0f, 1.0f, 0.0f, 0.5f});
    // Equal input black and white make a step instead of a division by zero: 0.3 * 255 is 76.5, so
    // entry 76 is 0 and entry 77 is 255.
    const std::array<uint8_t, 256> widened = redEntries({0.3f, 0.3f, 0.0f, 1.0f});
    // Black points act in table units: 1.25 (i - 51) for an input black of 0.2, and the red
    // output black of 0.2 lifts black to 51.
    const std::array<uint8_t, 256> blackPoint = redEntries({0.2f, 1.0f, 0.0f, 1.0f});
    const std::array<uint8_t, 256> liftedRed = redEntries({}, {0.0f, 1.0f, 0.2f, 1.0f});
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(identity[size_t(i)], i);
        EXPECT_EQ(halved[size_t(i)], (i + 1) / 2) << "round half up at " << i;
        EXPECT_EQ(widened[size_t(i)], i <= 76 ? 0 : 255) << i;
        // The factor 1.25 is 1 / (1 - 0.2). Entry 100 gives 1.25 * 49 = 61.25, stored as 61, and
        // entries below 51 are clamped to 0.
        EXPECT_EQ(blackPoint[size_t(i)], int(std::clamp(1.25f * (i - 51), 0.0f, 255.0f) + 0.5f))
            << i;
        // Output black 0.2 squeezes the range into 51 to 255: entry 100 becomes 51 + 80 = 131 and
        // entry 255 stays 255.
        EXPECT_EQ(liftedRed[size_t(i)], int(51.0f + 0.8f * i + 0.5f)) << i;
    }
}

TEST(EkColorRemapTableTest, CurvesFollowTheirTexts)
{
    // The second curve runs from 0.1 to 0.9, so its table must not be forced to 0 and 255 at the
    // ends.
    const char* texts[] = {
        "(0,0),(0,0),(0.3,0.1),(1,1),(0.7,0.9),(1,1)",
        "(0,0.1),(0,0.1),(0.2,0.3),(0.5,0.7),(0.4,0.6),(0.6,0.8),(1,0.9),(0.8,0.9),(1,0.9)",
    };
    CEkRemapCurveTables curves;
    for (const char* text : texts) {
        // The curve is parsed and evaluated here apart from the cache, giving expected values that
        // do not come from the table under test. The parsed curve belongs to the test and is
        // destroyed at the end of each pass.
        EkBezierCurve* curve = EkParseBezierCurve(CEkString(text));
        ASSERT_NE(curve, nullptr);
        const EkRemapCurveTable& table = curves.table(CEkString(text));
        for (int i = 0; i < 256; ++i) {
            const double y = std::clamp(EkEvaluateBezierCurve(curve, i / 255.0), 0.0, 1.0);
            EXPECT_EQ(table[size_t(i)], int(float(y) * 255.0f + 0.5f)) << text << " at " << i;
        }
        EkDestroyBezierCurve(curve);
    }
}

TEST(EkColorRemapTableTest, EmptyAndBrokenCurvesStillWork)
{
    CEkRemapCurveTables curves;
    const EkRemapCurveTable empty = curves.table(CEkString());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(empty[size_t(i)], i);
    // The capture has to exist before the broken text is looked up, since the message is logged
    // during that call. The third pair of the text has only one coordinate.
    EkLogCapture log;
    const EkRemapCurveTable broken =
        curves.table(CEkString("(0,0),(0,0),(0.5),(0.3,0.3),(1,1),(0.7,0.7),(1,1)"));
    EXPECT_TRUE(log.contains("Invalid coordinates!"));
    // Only the two ends are pinned for a broken text; the entries between them are left open.
    EXPECT_EQ(broken[0], 0);
    EXPECT_EQ(broken[255], 255);
}

TEST(EkColorRemapTableTest, SeventeenCurvesEvictTheOldest)
{
    CEkRemapCurveTables curves;
    const auto text = [](int i) {
        return CEkString(
            ("(0,0),(0,0),(0.3," + std::to_string(i / 20.0) + "),(1,1),(0.7,0.9),(1,1)").c_str());
    };
    for (int i = 0; i < 17; ++i)
        curves.table(text(i));
    // The count is of tables computed, not of tables held, so a lookup served from the cache
    // leaves it unchanged.
    EXPECT_EQ(curves.computedCount(), 17u);
    // The second text is looked up before the first, because computing the first again adds a
    // table and could push the second out. Together the two lookups show that sixteen tables are
    // kept.
    curves.table(text(1));
    EXPECT_EQ(curves.computedCount(), 17u) << "the second is still kept";
    curves.table(text(0));
    EXPECT_EQ(curves.computedCount(), 18u) << "the first was dropped";
}

TEST(EkSampleBezierCurveTest, SamplesEvenlyOrTheIdentity)
{
    std::vector<float> values;
    EkSampleBezierCurve(CEkString("(0,1),(0,1),(0.3,1),(1,0),(0.7,0),(1,0)"), 5,
                        [&](float value, int32_t i) {
                            // Samples have to arrive in order, with an index equal to the number
                            // already collected.
                            EXPECT_EQ(size_t(i), values.size());
                            values.push_back(value);
                        });
    ASSERT_EQ(values.size(), 5u);
    EXPECT_FLOAT_EQ(values.front(), 1.0f);
    EXPECT_FLOAT_EQ(values.back(), 0.0f);
    values.clear();
    EkSampleBezierCurve(CEkString(), 5, [&](float value, int32_t) { values.push_back(value); });
    // Both ends are included, so five samples of the identity are i / 4, not i / 5.
    EXPECT_EQ(values, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
}

} // namespace
