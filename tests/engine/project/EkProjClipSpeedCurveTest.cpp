#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/EkSpeedCurve.h"

#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/engine/project/EkSpeedCurveTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Speed 1 along straight handles at a third and two thirds.
const char* const kStraight = "(0,1)(0,1)(0.3333333333333333,1)(1,1)(0.6666666666666666,1)(1,1)";
// From speed 0.5 to speed 2.
const char* const kRising = "(0,0.5)(0,0.5)(0.3,0.5)(1,2)(0.7,2)(1,2)";
// Speed 1 to 3 with flat handles: the mean speed is 2.
const char* const kMeanTwo = "(0,1)(0,1)(0.3333333333333333,1)(1,3)(0.6666666666666666,3)(1,3)";
// Speeds 1, 2, 1 over two equal segments: the middle keyframe lies halfway
// along the timeline, and the mean speed is 1.5.
const char* const kPeak = "(0,1)(0,1)(0.3333333333333333,1)(1,2)(0.6666666666666666,2)"
                          "(1.3333333333333333,2)(2,1)(1.6666666666666667,1)(2,1)";

class EkProjClipSpeedCurveTest : public EkProjTimelineFixture {
protected:
    // One clip of the 10 s video trimmed to [1 s, 4 s) at 10 s, with the curve.
    CEkProjClip* curveClip(const char* curve)
    {
        EXPECT_EQ(videoTrack->addClip(CEkString(files.video().c_str()), 10 * kSecond, kSecond,
                                      4 * kSecond),
                  0);
        CEkProjClip* clip = videoTrack->getClipByIndex(0);
        EXPECT_TRUE(clip->changeCurvesVariableSpeed(CEkString(curve), false));
        return clip;
    }
    // File positions the engine plays at the timeline positions.
    static std::vector<int64_t> played(const CEkProjClip* clip, const std::vector<int64_t>& at)
    {
        std::vector<int64_t> positions;
        for (int64_t t : at)
            positions.push_back(clip->getClipPosByTimelinePosForEngine(t));
        return positions;
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
};

} // namespace

TEST_F(EkProjClipSpeedCurveTest, TheStraightCurveInstallsAtSpeedOne)
{
    CEkProjClip* clip = curveClip(kStraight);
    EXPECT_TRUE(clip->isVariableSpeed());
    EXPECT_DOUBLE_EQ(clip->getSpeed(), 1.0);
    EXPECT_EQ(clip->getStartSpeed(), 1.0);
    EXPECT_EQ(clip->getEndSpeed(), 1.0);
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 3 * kSecond);
    EXPECT_EQ(clip->getClipVariableSpeedCurvesString(),
              CEkString("(0.0000000000,1.0000000000)(0.0000000000,1.0000000000)"
                        "(3.3333333333,1.0000000000)(10.0000000000,1.0000000000)"
                        "(6.6666666667,1.0000000000)(10.0000000000,1.0000000000)"));
    EXPECT_EQ(context.engineTimelineDrops, 2); // the addition and the curve
    EXPECT_EQ(clip->getClipPosByTimelinePosForEngine(11 * kSecond), 2 * kSecond);

    // An empty text goes back to speed 1.0; a second one finds no curve.
    EXPECT_TRUE(clip->changeCurvesVariableSpeed(CEkString(), true));
    EXPECT_FALSE(clip->isVariableSpeed());
    EXPECT_TRUE(clip->getKeepPitch());
    EXPECT_EQ(clip->getSpeed(), 1.0);
    EXPECT_EQ(clip->getClipVariableSpeedCurvesString(), CEkString());
    EXPECT_FALSE(clip->changeCurvesVariableSpeed(CEkString(), true));
}

TEST_F(EkProjClipSpeedCurveTest, SetSpeedCurveInstallsWithoutRetiming)
{
    ASSERT_EQ(
        videoTrack->addClip(CEkString(files.video().c_str()), 10 * kSecond, kSecond, 4 * kSecond),
        0);
    CEkProjClip* clip = videoTrack->getClipByIndex(0);
    context.engineTimelineDrops = 0;
    EXPECT_TRUE(clip->setSpeedCurve(EkSpeedCurveFromString(CEkString(kMeanTwo))));
    EXPECT_TRUE(clip->isVariableSpeed());
    EXPECT_DOUBLE_EQ(clip->getSpeed(), 2.0);
    EXPECT_EQ(clip->getStartSpeed(), 1.0);
    EXPECT_EQ(clip->getEndSpeed(), 3.0);
    EXPECT_EQ(clip->getOutPoint(), 13 * kSecond);
    EXPECT_EQ(context.engineTimelineDrops, 0);

    // An invalid curve is refused (and freed); the installed one stays.
    EkBezierCurve* single = EkCreateBezierCurve();
    const double point[2] = {0.0, 1.0};
    EkAddBezierCurvePoint(single, point, point, point);
    EXPECT_FALSE(clip->setSpeedCurve(single));
    EXPECT_FALSE(clip->setSpeedCurve(nullptr));
    EXPECT_EQ(clip->getEndSpeed(), 3.0);
}

TEST_F(EkProjClipSpeedCurveTest, InvalidTextsLeaveTheClipAsItWas)
{
    curveClip(kRising);
    const EkTrackState before = EkStateOf(videoTrack);
    context.engineTimelineDrops = 0;
    const char* const texts[] = {
        "(0,0.05)(0,1)(0.3,1)(1,1)(0.7,1)(1,1)",
        "(0,1)(0,1)(0.3,1)(1,12)(0.7,1)(1,1)",
        "(0,1)(0,1)(0.3,1)",
        "(0,1)(0,1)(0,1)(0,2)(0,1)(0,1)",
        "(0,1)(abc)(0.3,1)(1,1)(0.7,1)",
        "(0,1)(0,1)(0.3,1)(nan,1)(0.7,1)(2,1)",
        "(0,1)(0,1)(0.3,1)(inf,1)(0.7,1)(inf,1)",
        "(0,1)(0,1)(1e300,1)(2e300,1)(1e300,1)(2e300,1)",
        "(1,1)(0.7,1)(1,1)(0,1)(0,1)(0.3,1)",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(
            videoTrack->getClipByIndex(0)->changeCurvesVariableSpeed(CEkString(text), true));
        EXPECT_EQ(EkStateOf(videoTrack), before);
    }
    EXPECT_EQ(context.engineTimelineDrops, 0);
}

TEST_F(EkProjClipSpeedCurveTest, TheEnginePositionFollowsTheCurveAndItsEnds)
{
    CEkProjClip* clip = curveClip(kRising);
    const int64_t in = clip->getInPoint();
    const int64_t out = clip->getOutPoint();
    EXPECT_EQ(clip->getClipPosByTimelinePosForEngine(out + kSecond), 4 * kSecond + 2 * kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosForEngine(in - kSecond), kSecond - kSecond / 2);
    EXPECT_EQ(clip->getClipPosByTimelinePosForEngine(in), kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosForEngine(out), 4 * kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosCurvesVariableSpeed(in - kSecond), kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosCurvesVariableSpeed(out + kSecond), 4 * kSecond);

    // Inside, the file time is the speed integrated over timeline time: the
    // curve evaluated point by point under Simpson's rule.
    SEkSpeedCurveData data = EkSpeedCurveDataOf(kRising);
    const double scale = (data.lastX - data.firstX) / double(out - in);
    for (int64_t t = in + 1; t < out; t += (out - in) / 7) {
        const double area = EkSimpsonCurveArea(data.curve, data.firstX,
                                               data.firstX + double(t - in) * scale, 20000);
        EXPECT_NEAR(double(clip->getClipPosByTimelinePosForEngine(t)), kSecond + area / scale, 1.0)
            << t;
    }

    // Timeline to file and back lands within a microsecond at the slowest speed.
    std::mt19937 random(3);
    std::uniform_int_distribution<int64_t> position(in + 1, out - 1);
    for (int i = 0; i < 2000; ++i) {
        const int64_t t = position(random);
        const int64_t file = clip->getClipPosByTimelinePosCurvesVariableSpeed(t);
        EXPECT_NEAR(double(clip->getTimelinePosByClipPosCurvesVariableSpeed(file)), double(t), 2.0)
            << t;
    }
    EXPECT_EQ(clip->getTimelinePosByClipPosCurvesVariableSpeed(0), in);
    EXPECT_EQ(clip->getTimelinePosByClipPosCurvesVariableSpeed(5 * kSecond), out);

    // Without a curve: the log line and 0.
    clip->changeSpeed(2.0, false);
    ASSERT_EQ(videoTrack->addClip(CEkString(files.video().c_str()), 0, 0, kSecond), 0);
    EkLogCapture log;
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getClipPosByTimelinePosForEngine(kSecond / 2), 0);
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getMeanSpeed(), -1.0);
    EXPECT_EQ(log.messages(), std::vector<std::string>(2, "CurvesInfo is empty !\n"));
}

TEST_F(EkProjClipSpeedCurveTest, MeanSpeedMappings)
{
    CEkProjClip* clip = curveClip(kMeanTwo);
    EXPECT_DOUBLE_EQ(clip->getMeanSpeed(), 2.0);
    EXPECT_DOUBLE_EQ(clip->getSpeed(), 2.0);
    ASSERT_EQ(clip->getOutPoint(), 11 * kSecond + kSecond / 2);
    EXPECT_EQ(clip->getTimelineDurationForFileDurationCurve(3 * kSecond), 3 * kSecond / 2);
    EXPECT_EQ(clip->getTimelineDurationForFileDurationCurve(1), 1);
    EXPECT_EQ(clip->getTimelinePosByClipPosCurve(false, 2 * kSecond), 10 * kSecond + kSecond / 2);
    EXPECT_EQ(clip->getTimelinePosByClipPosCurve(true, 2 * kSecond), 10 * kSecond + kSecond / 2);
    EXPECT_EQ(clip->getTimelinePosByClipPosCurve(true, 3 * kSecond), 11 * kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosCurve(false, 11 * kSecond), 3 * kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosCurve(true, 11 * kSecond), 3 * kSecond);
    EXPECT_EQ(clip->getClipPosByTimelinePosCurve(true, 10 * kSecond), kSecond);
}

TEST_F(EkProjClipSpeedCurveTest, EditsUnderACurveUseTheMeanSpeed)
{
    CEkProjClip* clip = curveClip(kPeak);
    ASSERT_EQ(clip->getOutPoint(), 12 * kSecond);
    EXPECT_EQ(clip->changeTrimOutPoint(11 * kSecond / 2, true), 11 * kSecond / 2);
    EXPECT_EQ(clip->getOutPoint(), 13 * kSecond);
    EXPECT_EQ(clip->changeTrimInPoint(5 * kSecond / 2, false), 5 * kSecond / 2);
    EXPECT_EQ(clip->getInPoint(), 11 * kSecond);
    EXPECT_EQ(videoTrack->trimClipEndTo(clip, 12 * kSecond), 12 * kSecond);
    EXPECT_EQ(clip->getTrimOut(), 4 * kSecond);
    EXPECT_TRUE(clip->isVariableSpeed());

    // A constant speed replaces the curve even at the curve's mean speed.
    context.engineTimelineDrops = 0;
    clip->changeSpeed(1.5, false);
    EXPECT_EQ(context.engineTimelineDrops, 1);
    EXPECT_FALSE(clip->isVariableSpeed());
    EXPECT_EQ(clip->getClipVariableSpeedCurvesString(), CEkString());
    EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), kSecond);
    EXPECT_FALSE(clip->changeCurvesVariableSpeed(CEkString(), false));
}

TEST_F(EkProjClipSpeedCurveTest, SplittingAtAKeyframeFailsAndChangesNothing)
{
    CEkProjClip* clip = curveClip(kPeak);
    ASSERT_EQ(clip->getOutPoint(), 12 * kSecond);
    const EkTrackState before = EkStateOf(videoTrack);
    EXPECT_FALSE(videoTrack->splitClip(0, 11 * kSecond));
    EXPECT_EQ(EkStateOf(videoTrack), before);

    // Moving a clip into the curve clip at its keyframe splits nothing and
    // moves nothing.
    // The transition between the two comes back too.
    ASSERT_EQ(videoTrack->appendClipWithTrim(CEkString(files.video().c_str()), 0, kSecond), 1);
    videoTrack->addDefaultTransition(0);
    ASSERT_NE(videoTrack->getTransitionBySourceClipIndex(0), nullptr);
    const EkTrackState withSecond = EkStateOf(videoTrack);
    EkLogCapture log;
    EXPECT_FALSE(videoTrack->changeClipInPoint(1, 11 * kSecond, true, false));
    EXPECT_EQ(log.text(), "Split Clip failed when move clip!\n");
    EXPECT_EQ(EkStateOf(videoTrack), withSecond);
}

TEST_F(EkProjClipSpeedCurveTest, SplittingInsideASegmentKeepsTheMapping)
{
    CEkProjClip* clip = curveClip(kPeak);
    std::vector<int64_t> at;
    for (int64_t t = 10 * kSecond; t <= 12 * kSecond; t += kSecond / 20)
        at.push_back(t);
    const std::vector<int64_t> whole = played(clip, at);
    const int64_t cut = 10 * kSecond + 7 * kSecond / 10;
    ASSERT_TRUE(videoTrack->splitClip(0, cut));
    CEkProjClip* left = videoTrack->getClipByIndex(0);
    CEkProjClip* right = videoTrack->getClipByIndex(1);
    EXPECT_EQ(left->getOutPoint(), cut);
    EXPECT_EQ(right->getInPoint(), cut);
    EXPECT_EQ(right->getOutPoint(), 12 * kSecond);
    EXPECT_EQ(left->getTrimOut(), right->getTrimIn());
    EXPECT_EQ(right->getTrimOut(), 4 * kSecond);
    EXPECT_TRUE(left->isVariableSpeed());
    EXPECT_TRUE(right->isVariableSpeed());
    EXPECT_EQ(left->getStartSpeed(), 1.0);
    EXPECT_EQ(right->getEndSpeed(), 1.0);
    EXPECT_DOUBLE_EQ(left->getEndSpeed(), right->getStartSpeed());
    for (size_t i = 0; i < at.size(); ++i) {
        const CEkProjClip* half = at[i] < cut ? left : right;
        EXPECT_NEAR(double(half->getClipPosByTimelinePosForEngine(at[i])), double(whole[i]), 1.0)
            << at[i];
    }
    // The halves' mean speeds over their spans make up the whole trimmed length.
    const double leftFile = left->getMeanSpeed() * double(cut - 10 * kSecond);
    const double rightFile = right->getMeanSpeed() * double(12 * kSecond - cut);
    EXPECT_NEAR(leftFile + rightFile, 3.0 * kSecond, 1.0);

    // A move that inserts inside the segment splits the curve clip.
    ASSERT_EQ(videoTrack->appendClipWithTrim(CEkString(files.video().c_str()), 0, kSecond), 2);
    EXPECT_TRUE(videoTrack->changeClipInPoint(2, 10 * kSecond + kSecond / 4, true, false));
    ASSERT_EQ(videoTrack->getClipCount(), 4);
    EXPECT_TRUE(videoTrack->getClipByIndex(0)->isVariableSpeed());
    EXPECT_EQ(videoTrack->getClipByIndex(1)->getInPoint(), 10 * kSecond + kSecond / 4);
    EXPECT_TRUE(videoTrack->getClipByIndex(2)->isVariableSpeed());
}

// Each half of a split curve clip holds its part of the curve as its text
// reads back: installed from its own text and ended at its saved out point,
// as reopening a draft does, a half keeps that text (keyframes, handles and
// speeds at the same x, not the same curve stretched to another span, which
// the next save would write) and plays the same file positions. The text a
// half had before, of its part at the span it had in the whole curve, reads
// into the same half, so that drafts saved with it keep their meaning.
TEST_F(EkProjClipSpeedCurveTest, SplitHalvesReadBackAsTheyAreWritten)
{
    std::mt19937 random(11);
    const std::string curves[] = {kPeak, kPeak, EkRandomSpeedCurveText(random, 4),
                                  EkRandomSpeedCurveText(random, 7)};
    const double cuts[] = {0.35, 0.65, 0.37, 0.81};
    for (size_t c = 0; c < std::size(curves); ++c) {
        SCOPED_TRACE(testing::Message() << curves[c] << " cut at " << cuts[c]);
        while (videoTrack->getClipCount())
            videoTrack->removeClip(0, false);
        const CEkProjClip* whole = curveClip(curves[c].c_str());
        const int64_t length = whole->getOutPoint() - whole->getInPoint();
        const int64_t cut = whole->getInPoint() + int64_t(cuts[c] * double(length));
        // The halves' curves at their spans in the whole, as the split made them.
        SEkSpeedCurveData curve = EkSpeedCurveDataOf(curves[c]);
        const double x = curve.firstX + (curve.lastX - curve.firstX) *
                                            double(cut - whole->getInPoint()) / double(length);
        SEkSpeedCurveData parts[2];
        ASSERT_TRUE(EkSplitBezierCurve(curve.curve, x, &parts[0].curve, &parts[1].curve));
        ASSERT_TRUE(videoTrack->splitClip(0, cut));
        for (int i : {0, 1}) {
            CEkProjClip* half = videoTrack->getClipByIndex(i);
            const std::string text = half->getClipVariableSpeedCurvesString().toUtf8().constData();
            const int64_t in = half->getInPoint();
            const int64_t out = half->getOutPoint();
            const int64_t trimIn = half->getTrimIn();
            const int64_t trimOut = half->getTrimOut();
            std::vector<int64_t> at;
            for (int64_t step = 0; step <= 16; ++step)
                at.push_back(in + (out - in) * step / 16);
            const std::vector<int64_t> before = played(half, at);
            ASSERT_TRUE(EkSpeedCurveBuildSegments(parts[i].curve, &parts[i]));
            const CEkString saved[] = {CEkString(text.c_str()), EkSpeedCurveToString(parts[i])};
            for (const CEkString& each : saved) {
                SCOPED_TRACE(testing::Message()
                             << "half " << i << " read from " << each.toUtf8().constData());
                ASSERT_TRUE(half->changeCurvesVariableSpeed(each, false));
                EXPECT_TRUE(videoTrack->restoreRetimedOutPoint(half, out));
                EXPECT_EQ(half->getInPoint(), in);
                EXPECT_EQ(half->getOutPoint(), out);
                EXPECT_EQ(half->getTrimIn(), trimIn);
                EXPECT_EQ(half->getTrimOut(), trimOut);
                const std::vector<int64_t> after = played(half, at);
                for (size_t k = 0; k < at.size(); ++k)
                    EXPECT_NEAR(double(after[k]), double(before[k]), 1.0) << at[k];
                const std::vector<double> expected = EkSpeedCurveNumbers(text);
                const std::vector<double> read = EkSpeedCurveNumbers(
                    half->getClipVariableSpeedCurvesString().toUtf8().constData());
                ASSERT_EQ(read.size(), expected.size());
                for (size_t k = 0; k < read.size(); ++k)
                    // Equal up to the rounding of the tenth decimal.
                    EXPECT_NEAR(read[k], expected[k], 3e-10) << k;
            }
        }
    }
}

// A project read back gives each clip the curve text it was saved with, and
// an undo step restored must write the document it holds: the text the clip
// writes for its curve reads back to a clip that writes that text again.
TEST_F(EkProjClipSpeedCurveTest, ACurveReadFromItsOwnTextWritesThatTextAgain)
{
    std::mt19937 random(5);
    CEkProjClip* clip = curveClip(kPeak);
    for (int round = 0; round < 100; ++round) {
        const std::string text = EkRandomSpeedCurveText(random, 2 + round % 9);
        SCOPED_TRACE(text);
        ASSERT_TRUE(clip->changeCurvesVariableSpeed(CEkString(text.c_str()), false));
        const CEkString written = clip->getClipVariableSpeedCurvesString();
        ASSERT_TRUE(clip->changeCurvesVariableSpeed(written, false));
        EXPECT_EQ(clip->getClipVariableSpeedCurvesString().toUtf8().constData(),
                  std::string(written.toUtf8().constData()));
    }
}

TEST_F(EkProjClipSpeedCurveTest, TuningKeyframesMatchTheReference)
{
    const std::string script = std::string(kEkSpeedCurveSimpson) + R"(
import math
length, scale = float(sys.argv[1]), float(sys.argv[2])
parts = segments(2)
first_x = parts[0][0][0]
speed = parts[0][1][0]
points = {0.0: speed}
offset = 0.0
for x, y in parts:
    d = area(x, y)
    if scale != 0 and abs(speed - y[0]) > 0.1:
        left = d - (y[0] + speed) * scale * 0.5
        if left > 0:
            points[offset + 10 * scale] = y[0]
            d = left
            speed = y[0]
    start, offset = offset, x[3] - first_x
    end = 2 * d / (offset - start) - speed
    if end < 0.1:
        if speed - 0.1 > 1e-9:
            points[(2 * d - (offset - start) * 0.2) / (speed - 0.1) + start] = 0.1
        end = 0.1
    points[offset] = end
    speed = end
last = max(points)
keyframes = {}
for key in sorted(points):
    time = min(length, math.floor(length / last * key + 0.5))
    if time not in keyframes:
        keyframes[time] = (np.float32(points[key]) - np.float32(1)) * np.float32(100)
for time in sorted(keyframes):
    print(int(time), repr(float(keyframes[time])))
)";
    std::mt19937 random(29);
    for (int round = 0; round < 4; ++round) {
        const std::string text = EkRandomSpeedCurveText(random, 3 + 3 * round);
        SCOPED_TRACE(text);
        for (bool keepPitch : {false, true}) {
            while (videoTrack->getClipCount())
                videoTrack->removeClip(0, false);
            CEkProjClip* clip = curveClip(kStraight);
            ASSERT_TRUE(clip->changeCurvesVariableSpeed(CEkString(text.c_str()), keepPitch));
            const EkFxKeyframeList keyframes = clip->buildTuningKeyframes();
            SEkSpeedCurveData data = EkSpeedCurveDataOf(text);
            const double length = double(clip->getOutPoint() - clip->getInPoint());
            const std::vector<double> reference = EkRunSpeedCurveReference(
                script, data, {length, (data.lastX - data.firstX) / length});
            ASSERT_EQ(reference.size(), 2 * keyframes.size());
            size_t i = 0;
            for (const auto& [time, value] : keyframes) {
                EXPECT_EQ(double(time), reference[i]);
                EXPECT_NEAR(value.floatValue(), reference[i + 1], 1e-3);
                i += 2;
            }
        }
    }
    // A constant speed has no tuning keyframes.
    videoTrack->getClipByIndex(0)->changeSpeed(0.5, true);
    EXPECT_TRUE(videoTrack->getClipByIndex(0)->buildTuningKeyframes().empty());
}
