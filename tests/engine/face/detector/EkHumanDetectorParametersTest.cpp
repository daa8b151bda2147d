/*
 * Tests the split of a 64-bit feature request into model kind, companion and options, and the
 * indexed table of int, float and bool parameters. Both are plain values, so no detector or model
 * is needed; a log capture shows which refused indices are also reported.
 */
#include "engine/face/detector/EkHumanDetectorParameters.h"
#include "engine/face/detector/EkHumanDetectorFeatures.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(EkHumanDetectorFeatures, RequestsSplitIntoKindCompanionAndOptions)
{
    // 0x2011 gives kind 0x1 and options 0x2010. A companion survives only beside its own kind:
    // 0x600 keeps 0x400 with 0x200, while 0x401 drops it. 0x101 keeps two kind bits, so it is no
    // single kind.
    const struct {
        uint64_t request, kind, companion, options;
        bool singleKind;
    } cases[] = {
        {0x3, 0x1, 0x2, 0x0, true},
        {0x6, 0x4, 0x0, 0x0, true},
        {0x101, 0x101, 0x0, 0x0, false},
        {0x600, 0x200, 0x400, 0x0, true},
        {0x401, 0x1, 0x0, 0x0, true},
        {0x2011, 0x1, 0x0, 0x2010, true},
        {0x8000'0000'0000'0102, 0x100, 0x0, 0x0, true},
        {0x0, 0x0, 0x0, 0x0, false},
    };
    for (const auto& c : cases) {
        const SEkFeatureRequestParts parts = EkSplitFeatureRequest(c.request);
        EXPECT_EQ(parts.kind, c.kind) << std::hex << c.request;
        EXPECT_EQ(parts.companion, c.companion) << std::hex << c.request;
        EXPECT_EQ(parts.options, c.options) << std::hex << c.request;
        EXPECT_EQ(EkIsSingleModelKind(parts.kind), c.singleKind) << std::hex << c.request;
    }
}

TEST(EkHumanDetectorParameters, SetterTable)
{
    // Writing 0 to entries 0 and 2 reads back as 5 and 10, whereas entry 1 keeps the 0.
    const struct {
        int index, value;
        bool stored;
        int want;
    } cases[] = {{0, 0, true, 5},   {0, 3, true, 3},  {2, 0, true, 10}, {1, 0, true, 0},
                 {-1, 7, false, 0}, {3, 7, false, 0}, {-2, 7, false, 0}};
    for (const auto& c : cases) {
        EkLogCapture log;
        CEkHumanDetectorParameters parameters;
        EXPECT_EQ(parameters.setInt(c.index, c.value), c.stored) << c.index;
        if (c.stored) {
            EXPECT_EQ(parameters.intValue(c.index), c.want);
        }
        // Index -1 is refused like the others but without a log line, so the logged range starts
        // below -1.
        const bool outOfRange = c.index < -1 || c.index >= CEkHumanDetectorParameters::kIntCount;
        EXPECT_EQ(log.contains("out of range"), outOfRange) << c.index;
    }
    CEkHumanDetectorParameters parameters;
    EXPECT_FALSE(parameters.setFloat(6, 1.0f));
    EXPECT_FALSE(parameters.setBool(8, true));
    EXPECT_FALSE(parameters.setBool(-1, true));
    EXPECT_TRUE(parameters.setFloat(4, 2.5f));
    EXPECT_EQ(parameters.floatValue(4), 2.5f);
}

TEST(EkHumanDetectorParameters, DefaultsFollowVideoMode)
{
    // Int 1 is the entry checked in both modes: 15 with the video flag, 1 without it.
    EXPECT_EQ(CEkHumanDetectorParameters::defaultInt(1, true), 15);
    EXPECT_EQ(CEkHumanDetectorParameters::defaultInt(1, false), 1);
    EXPECT_EQ(CEkHumanDetectorParameters::defaultInt(0, false), 5);
    EXPECT_EQ(CEkHumanDetectorParameters::defaultFloat(0), 45.0f);
    EXPECT_EQ(CEkHumanDetectorParameters::defaultFloat(4), 5.0f);
    EXPECT_TRUE(CEkHumanDetectorParameters::defaultBool(0, true));
    EXPECT_FALSE(CEkHumanDetectorParameters::defaultBool(3, false));
    EXPECT_TRUE(CEkHumanDetectorParameters::defaultBool(2, false));
    EXPECT_FALSE(CEkHumanDetectorParameters::defaultBool(7, true));
}
