/*
 * Checks the bitrate chosen for a picture size, and how the grade, multiplier and fixed-bitrate
 * options change it.
 */
#include "engine/media/frames/EkVideoBitrate.h"

#include <gtest/gtest.h>

TEST(EkVideoBitrate, GrowsWithPixelCountFromTheGradeReference)
{
    struct Case {
        uint32_t width, height;
        EkVariantMap options;
        int64_t bitrate;
    };
    // The rate follows the pixel count: 1920x1080 has 2.25 times the pixels of 1280x720, so
    // 6000000 becomes 13500000. The unknown grade 7 gives the same as no grade, and a multiplier
    // of 0.5 halves the result.
    const Case cases[] = {
        {1280, 720, {}, 6000000},
        {1920, 1080, {}, 13500000},
        {1280, 720, {{CEkString(EkWriterOptionVideoBitrateGrade), CEkVariant(1)}}, 3333333},
        {864, 480, {{CEkString(EkWriterOptionVideoBitrateGrade), CEkVariant(0)}}, 1000000},
        {1280, 720, {{CEkString(EkWriterOptionVideoBitrateGrade), CEkVariant(7)}}, 6000000},
        {1280, 720, {{CEkString(EkWriterOptionVideoBitrateMultiplier), CEkVariant(0.5f)}}, 3000000},
        // A fixed bitrate of 0 leaves the rule to decide.
        {1920, 1080, {{CEkString(EkWriterOptionVideoBitrate), CEkVariant(0)}}, 13500000},
        {0, 0, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkComputeVideoBitrate(c.width, c.height, c.options), c.bitrate)
            << c.width << "x" << c.height;
}

TEST(EkVideoBitrate, FixedBitrateWinsOverGradeAndMultiplier)
{
    const EkVariantMap options = {
        {CEkString(EkWriterOptionVideoBitrate), CEkVariant(2500000u)},
        {CEkString(EkWriterOptionVideoBitrateGrade), CEkVariant(0)},
        {CEkString(EkWriterOptionVideoBitrateMultiplier), CEkVariant(3.0f)},
    };
    // The fixed value comes back untouched; the multiplier would have made it 7500000.
    EXPECT_EQ(EkComputeVideoBitrate(3840, 2160, options), 2500000);
}
