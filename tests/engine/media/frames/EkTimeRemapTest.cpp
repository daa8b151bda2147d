/*
 * Checks how source times map to output times through speed segments, and which segment a time
 * belongs to. Both tests work on remaps built from literal segments and release them at the end.
 */
#include "engine/media/frames/EkTimeRemap.h"

#include <gtest/gtest.h>

namespace {

CEkTimeRemap* twoSegments()
{
    // [0, 1 s) plays at half speed over [0, 2 s); [3 s, 4 s) at double speed
    // over [5 s, 5.5 s).
    return new CEkTimeRemap(
        {{0, 1000000, 0.5f, 1.0f, 0, 2000000}, {3000000, 4000000, 2.0f, 0.5f, 5000000, 5500000}});
}

} // namespace

TEST(EkTimeRemap, MapsInsideSegmentsAndShiftsBetweenThem)
{
    CEkTimeRemap* one = new CEkTimeRemap({{0, 1000000, 0.5f, 1.0f, 0, 2000000}});
    CEkTimeRemap* two = twoSegments();
    CEkTimeRemap* none = new CEkTimeRemap({});
    struct Case {
        const CEkTimeRemap* remap;
        int64_t time;
        int64_t mapped;
    };
    // Inside a segment the offset is divided by the speed: 3500000 is 500000 into the second one,
    // so it lands at 5000000 + 250000. After a segment its end shift carries on, as 2000000
    // becomes 3000000. Times before the first segment stay as they are.
    const Case cases[] = {
        {one, 500000, 1000000},  {one, 1500000, 2500000},
        {one, -10, -10},         {one, 0, 0},
        {one, 999999, 1999998},  {one, 1000000, 2000000},
        {two, 2000000, 3000000}, {two, 3000000, 5000000},
        {two, 3500000, 5250000}, {two, 4000000, 5500000},
        {two, 4000001, 5500001}, {none, 123, 123},
        {none, -5, -5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.remap->map(c.time), c.mapped) << c.time;
    one->release();
    two->release();
    none->release();
}

TEST(EkTimeRemap, FindSegment)
{
    CEkTimeRemap* remap = twoSegments();
    SEkTimeRemapSegment segment;
    EXPECT_EQ(remap->findSegment(3500000, &segment), 1);
    EXPECT_EQ(segment.outStart, 5000000);
    EXPECT_FLOAT_EQ(segment.gain, 0.5f);
    EXPECT_EQ(remap->findSegment(0), 0);
    // A segment's end is exclusive, so this time already lies in the gap.
    EXPECT_EQ(remap->findSegment(1000000), -1);
    EXPECT_EQ(remap->findSegment(-1), -1);
    EXPECT_EQ(remap->findSegment(4000000), -1);
    remap->release();
}
