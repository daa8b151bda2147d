#include "app/panels/KSTimeText.h"

#include <gtest/gtest.h>

TEST(KSTimeTextTest, WholeSecondsAsHoursMinutesAndSeconds)
{
    const struct {
        int64_t time;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},          {4000000, "00:00:04"},        {4999999, "00:00:04"},
        {65000000, "00:01:05"},   {3723000000, "01:02:03"},     {359999000000, "99:59:59"},
        {360000000000, "100:00:00"}, {-1, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatTimeHMS(c.time), c.text) << c.time;
}

// Durations arrive rounded down to 30 microseconds or to milliseconds: an
// exact number of seconds keeps its last second, a real fraction still
// counts down.
TEST(KSTimeTextTest, ADurationCountsTheSecondsItLostOnlyToRounding)
{
    const struct {
        int64_t duration;
        int64_t seconds;
        const char* text;
    } cases[] = {
        {4000000 / 30 * 30, 4, "00:00:04"}, {3999000, 4, "00:00:04"}, {3995000, 4, "00:00:04"},
        {3994999, 3, "00:00:03"},           {3600000, 3, "00:00:03"}, {0, 0, "00:00:00"},
        {3599999000, 3600, "01:00:00"},     {-1, 0, "00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayedDurationSeconds(c.duration), c.seconds) << c.duration;
        EXPECT_EQ(formatDurationHMS(c.duration), c.text) << c.duration;
    }
}
