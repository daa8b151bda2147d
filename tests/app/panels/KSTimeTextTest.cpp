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
