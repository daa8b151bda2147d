#include "engine/project/EkProjClip.h"

#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class EkProjClipTest : public EkProjTimelineFixture {
protected:
    // One clip of the 10 s video trimmed to [trimIn, trimOut) at 10 s.
    CEkProjClip* clipAt(int64_t trimIn, int64_t trimOut)
    {
        EXPECT_EQ(
            videoTrack->addClip(CEkString(files.video().c_str()), 10 * kSecond, trimIn, trimOut),
            0);
        return videoTrack->getClipByIndex(0);
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
};

} // namespace

TEST_F(EkProjClipTest, TimeMappingsAtConstantSpeed)
{
    CEkProjClip* clip = clipAt(kSecond, 4 * kSecond);
    struct Case {
        double speed;
        int64_t fileDuration, timelineDuration, filePosition, timelinePosition, timelineProbe,
            fileProbe;
    };
    const Case cases[] = {
        {1.0, 3, 3, 2 * kSecond, 11 * kSecond, 10 * kSecond + 7, kSecond + 7},
        {2.0, 3, 2, 2 * kSecond, 10 * kSecond + kSecond / 2, 10 * kSecond + 7, kSecond + 14},
        {2.0, 1, 1, kSecond + 1, 10 * kSecond + 1, 10 * kSecond + 1, kSecond + 2},
        {0.5, 3, 6, kSecond + 3, 10 * kSecond + 6, 10 * kSecond + 3, kSecond + 2},
        {3.0, 4, 1, kSecond + 4, 10 * kSecond + 1, 10 * kSecond + 1, kSecond + 3},
        {0.37, 1, 3, kSecond - 1, 10 * kSecond - 3, 10 * kSecond - 1, kSecond},
    };
    for (const Case& c : cases) {
        clip->changeSpeed(c.speed, false);
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(clip->getTimelineDurationForFileDuration(c.fileDuration), c.timelineDuration);
        EXPECT_EQ(clip->getTimelinePosByClipPos(c.filePosition), c.timelinePosition);
        EXPECT_EQ(clip->getClipPosByTimelinePos(c.timelineProbe), c.fileProbe);
        // The track re-timed the clip to its trimmed length at the speed.
        EXPECT_EQ(clip->getOutPoint(),
                  10 * kSecond + clip->getTimelineDurationForFileDuration(3 * kSecond));
    }
}

TEST_F(EkProjClipTest, SpeedIsClampedAndTheSameSpeedIsANoOp)
{
    CEkProjClip* clip = clipAt(0, kSecond);
    const std::pair<double, double> cases[] = {{0.0, 0.01},    {-3.0, 0.01}, {1000.0, 100.0},
                                               {100.0, 100.0}, {0.5, 0.5},   {1.0, 1.0}};
    for (const auto& c : cases) {
        clip->changeSpeed(c.first, false);
        EXPECT_EQ(clip->getSpeed(), c.second) << c.first;
        EXPECT_EQ(clip->getStartSpeed(), c.second);
        EXPECT_EQ(clip->getEndSpeed(), c.second);
        EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(),
                  std::max<int64_t>(1, clip->getTimelineDurationForFileDuration(kSecond)));
    }
    context.engineTimelineDrops = 0;
    clip->changeSpeed(1.0 + 1e-9, false);
    clip->changeSpeed(std::nan(""), true);
    EXPECT_EQ(context.engineTimelineDrops, 0);
    clip->changeSpeed(1.0, true);
    EXPECT_TRUE(clip->getKeepPitch());
    EXPECT_EQ(context.engineTimelineDrops, 1);
}

TEST_F(EkProjClipTest, TrimsAfterAFileChange)
{
    struct Case {
        std::string file;
        int64_t trimIn, trimOut;
    };
    const Case cases[] = {
        {files.video4s(), 0, 3 * kSecond},           // shorter than trim in: same length from 0
        {files.video5s(), 5 * kSecond, 8 * kSecond}, // exactly trim in: kept
        {files.image(), 5 * kSecond, 8 * kSecond},   // images keep any trim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        while (videoTrack->getClipCount())
            videoTrack->removeClip(0, false);
        CEkProjClip* clip = clipAt(5 * kSecond, 8 * kSecond);
        EXPECT_TRUE(clip->changeFilePath(CEkString(c.file.c_str())));
        EXPECT_EQ(clip->getTrimIn(), c.trimIn);
        EXPECT_EQ(clip->getTrimOut(), c.trimOut);
        EXPECT_EQ(clip->getFilePath(), CEkString(c.file.c_str()));
        EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 3 * kSecond);
    }
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getAudioStreamCount(), 0);
    ASSERT_EQ(audioTrack->appendClip(CEkString(files.video().c_str())), 0);
    EXPECT_EQ(audioTrack->getClipByIndex(0)->getAudioStreamCount(), 1);
}

TEST_F(EkProjClipTest, FadesAndGainsStoreNoNegatives)
{
    CEkProjClip* clip = clipAt(0, kSecond);
    clip->setFadeInDuration(-1);
    clip->setFadeOutDuration(kSecond);
    EXPECT_EQ(clip->getFadeInDuration(), 0);
    EXPECT_EQ(clip->getFadeOutDuration(), kSecond);
    clip->setVolumeGain(-0.5f, 2.0f);
    float left = 1.0f, right = 0.0f;
    clip->getVolumeGain(&left, &right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(right, 2.0f);
    clip->getVolumeGain(nullptr, &right);
    videoTrack->setVolumeGain(3.0f, -1.0f);
    videoTrack->getVolumeGain(&left, &right);
    EXPECT_EQ(left, 3.0f);
    EXPECT_EQ(right, 0.0f);
    EXPECT_EQ(context.engineTimelineDrops, 1); // the clip's addition only
}

TEST_F(EkProjClipTest, TrimEdits)
{
    // Three touching clips of 2 s from [1 s, 3 s) of the file.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(
            videoTrack->appendClipWithTrim(CEkString(files.video().c_str()), kSecond, 3 * kSecond),
            i);
    CEkProjClip* middle = videoTrack->getClipByIndex(1);
    struct Case {
        const char* name;
        std::function<int64_t()> edit;
        int64_t result;
        std::vector<std::pair<int64_t, int64_t>> spans;
        int64_t trimIn, trimOut;
    };
    const Case cases[] = {
        // Ripple trim in to 1 us before trim out keeps 1 us on the timeline.
        {"ripple in",
         [&] { return middle->changeTrimInPoint(3 * kSecond - 1, true); },
         3 * kSecond - 1,
         {{0, 2 * kSecond}, {2 * kSecond, 2 * kSecond + 1}, {2 * kSecond + 1, 4 * kSecond + 1}},
         3 * kSecond - 1,
         3 * kSecond},
        {"ripple in back",
         [&] { return middle->changeTrimInPoint(0, true); },
         0,
         {{0, 2 * kSecond}, {2 * kSecond, 5 * kSecond}, {5 * kSecond, 7 * kSecond}},
         0,
         3 * kSecond},
        {"in inward",
         [&] { return middle->changeTrimInPoint(kSecond / 2, false); },
         kSecond / 2,
         {{0, 2 * kSecond}, {5 * kSecond / 2, 5 * kSecond}, {5 * kSecond, 7 * kSecond}},
         kSecond / 2,
         3 * kSecond},
        // Without ripple the end stops at the next clip and the trim follows it.
        {"out stops at the next clip",
         [&] { return middle->changeTrimOutPoint(9 * kSecond, false); },
         3 * kSecond,
         {{0, 2 * kSecond}, {5 * kSecond / 2, 5 * kSecond}, {5 * kSecond, 7 * kSecond}},
         kSecond / 2,
         3 * kSecond},
        {"ripple out",
         [&] { return middle->changeTrimOutPoint(4 * kSecond, true); },
         4 * kSecond,
         {{0, 2 * kSecond}, {5 * kSecond / 2, 6 * kSecond}, {6 * kSecond, 8 * kSecond}},
         kSecond / 2,
         4 * kSecond},
        {"offset",
         [&] { return int64_t(middle->moveTrimPoint(-5 * kSecond)); },
         1,
         {{0, 2 * kSecond}, {5 * kSecond / 2, 6 * kSecond}, {6 * kSecond, 8 * kSecond}},
         0,
         7 * kSecond / 2},
        // The start cannot show the file before its first instant.
        {"start to before the file",
         [&] { return videoTrack->trimClipStartTo(middle, kSecond); },
         5 * kSecond / 2,
         {{0, 2 * kSecond}, {5 * kSecond / 2, 6 * kSecond}, {6 * kSecond, 8 * kSecond}},
         0,
         7 * kSecond / 2},
        {"start to",
         [&] { return videoTrack->trimClipStartTo(middle, 3 * kSecond); },
         3 * kSecond,
         {{0, 2 * kSecond}, {3 * kSecond, 6 * kSecond}, {6 * kSecond, 8 * kSecond}},
         kSecond / 2,
         7 * kSecond / 2},
        {"end to",
         [&] { return videoTrack->trimClipEndTo(middle, 4 * kSecond); },
         4 * kSecond,
         {{0, 2 * kSecond}, {3 * kSecond, 4 * kSecond}, {6 * kSecond, 8 * kSecond}},
         kSecond / 2,
         3 * kSecond / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(), c.result);
        EXPECT_EQ(spans(videoTrack), c.spans);
        EXPECT_EQ(middle->getTrimIn(), c.trimIn);
        EXPECT_EQ(middle->getTrimOut(), c.trimOut);
        EXPECT_EQ(videoTrack->getDuration(), c.spans.back().second);
    }
}
