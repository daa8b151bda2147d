/*
 * Checks the timing arithmetic and the moving disc of the emulated capture picture against values
 * worked out by hand.
 */
#include "engine/media/capture/EkEmulatedCapturePicture.h"

#include <gtest/gtest.h>

TEST(EkEmulatedCapturePicture, TicksEvery40MillisecondsWith1764SamplesAt25Fps)
{
    const SEkRational rate{25, 1};
    EXPECT_EQ(EkCaptureTimerInterval(rate), 40);
    // 1000 x 1001 / 30000 is 33.37, which becomes 33 whole milliseconds. Frame timestamps are in
    // microseconds instead, and 44100 samples per second over 40 ms make 1764.
    EXPECT_EQ(EkCaptureTimerInterval({30000, 1001}), 33);
    EXPECT_EQ(EkCaptureFrameTimestamp(0, rate), 0);
    EXPECT_EQ(EkCaptureFrameTimestamp(1, rate), 40000);
    EXPECT_EQ(EkCaptureFrameTimestamp(25, rate), 1000000);
    EXPECT_EQ(EkCaptureSamplesPerTick(44100), 1764);
}

TEST(EkEmulatedCapturePicture, DiscCirclesTheCentreWhileItsHueTurns)
{
    struct Case {
        int64_t timestamp;
        float centerX, centerY;
        float red, green, blue;
    };
    // At 720 high the disc's radius is 120 and its centre 240 from the middle.
    const Case cases[] = {
        {0, 240, 0, 1, 0, 0},
        {1000000, -120, 207.85f, 0, 1, 0},
        {1500000, -240, 0, 0, 1, 1},
        {3000000, 240, 0, 1, 0, 0},
    };
    // One turn takes 3 seconds, for position and hue alike. At 1 second the angle is 120 degrees:
    // 240 x cos = -120, 240 x sin = 207.85, and the hue is green.
    for (const Case& c : cases) {
        const SEkEmulatedCaptureDisc disc = EkComputeEmulatedCaptureDisc(c.timestamp, 720);
        EXPECT_FLOAT_EQ(disc.radius, 120) << c.timestamp;
        EXPECT_NEAR(disc.centerX, c.centerX, 0.01f) << c.timestamp;
        EXPECT_NEAR(disc.centerY, c.centerY, 0.01f) << c.timestamp;
        EXPECT_NEAR(disc.red, c.red, 1e-4f) << c.timestamp;
        EXPECT_NEAR(disc.green, c.green, 1e-4f) << c.timestamp;
        EXPECT_NEAR(disc.blue, c.blue, 1e-4f) << c.timestamp;
    }
}
