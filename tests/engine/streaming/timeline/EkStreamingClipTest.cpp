#include "engine/streaming/timeline/EkStreamingClip.h"

#include "tests/engine/streaming/EkStreamingTestTimeline.h"

#include <gtest/gtest.h>

namespace {

const CEkStreamingClip& onlyClip(const CEkStreamingTimeline& timeline)
{
    return *timeline.videoTracks()[0]->clips.begin()->second;
}

} // namespace

TEST(EkStreamingClip, FilePositionsFollowTheTableOfCases)
{
    for (const QJsonObject& testCase : EkLoadTimelineCases("positions.json")) {
        CTestTimeline timeline(testCase);
        timeline.applyOps();
        if (testCase.contains("curve")) {
            const int64_t factor = int64_t(testCase.value("curve").toDouble());
            timeline.clip("a")->curve = [factor](int64_t time) { return time * factor; };
        }
        const CEkStreamingClip& clip = onlyClip(*timeline.compile());
        const std::string& name = timeline.name();
        const QJsonObject flags = testCase.value("clip").toObject();
        EXPECT_EQ(clip.getSpeed(), flags.value("speed").toDouble()) << name;
        EXPECT_EQ(clip.hasSpeedChange(), flags.value("speedChanged").toBool()) << name;
        EXPECT_EQ(bool(clip.speedRamp), flags.value("ramp").toBool()) << name;
        EXPECT_EQ(clip.isCurveVariableSpeed(), flags.value("curve").toBool()) << name;
        EXPECT_EQ(clip.isReversed(), flags.value("reversed").toBool()) << name;
        EXPECT_EQ(clip.isFreezeFrameEnabled(), flags.value("frozen").toBool()) << name;
        for (const QJsonValue& value : testCase.value("positions").toArray()) {
            const QJsonArray row = value.toArray();
            EXPECT_EQ(clip.getFilePosition(int64_t(row[0].toDouble())), int64_t(row[1].toDouble()))
                << name << " at " << row[0].toDouble();
        }
    }
}

// A ramp's file position is the integral of its speed over stream time,
// checked against a trapezoid sum (exact for a linear speed up to rounding).
TEST(EkStreamingClip, RampsAgreeWithTheIntegralOfTheSpeed)
{
    struct Ramp {
        double start, end;
        int64_t sequenceOut;
    };
    const Ramp ramps[] = {{1.0, 3.0, 2000000}, {4.0, 0.25, 3000000}, {0.5, 0.6, 777777}};
    for (const Ramp& ramp : ramps) {
        SEkVideoResolution video;
        CEkEngineTimeline description(video, {25, 1}, 1, 48000, 2, nullptr);
        description.appendVideoTrack(nullptr, true);
        CFakeClipCallback callback;
        callback.properties["clip-start-speed"] = CEkVariant(ramp.start);
        callback.properties["clip-end-speed"] = CEkVariant(ramp.end);
        ASSERT_TRUE(description.addVideoClip(0, "a.mp4", 0, ramp.sequenceOut, 100, 200, false,
                                             &callback, 0));
        CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(&description);
        const CEkStreamingClip& clip = onlyClip(*timeline);
        ASSERT_TRUE(clip.speedRamp);
        const double slope = (ramp.end - ramp.start) / double(ramp.sequenceOut);
        const int steps = 1000;
        double integral = 0.0;
        for (int i = 1; i <= steps; ++i) {
            const double t0 = double(ramp.sequenceOut) * (i - 1) / steps;
            const double t1 = double(ramp.sequenceOut) * i / steps;
            integral += (t1 - t0) * (2 * ramp.start + slope * (t0 + t1)) / 2;
            const int64_t position = clip.getFilePosition(int64_t(t1));
            // The sample time itself is truncated to whole microseconds.
            EXPECT_NEAR(double(position - 100), integral, std::max(ramp.start, ramp.end) + 1.0)
                << ramp.start << " to " << ramp.end << " at " << t1;
        }
        timeline->release();
    }
}
