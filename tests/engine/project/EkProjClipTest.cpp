#include "engine/project/EkProjClip.h"

#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr int64_t S = 1000000;

class EkProjClipTest : public EkProjTimelineFixture {
protected:
    // One clip of the 10 s video trimmed to [trimIn, trimOut) at 10 s.
    CEkProjClip* clipAt(int64_t trimIn, int64_t trimOut)
    {
        EXPECT_EQ(videoTrack->addClip(CEkString(files.video().c_str()), 10 * S, trimIn, trimOut),
                  0);
        return videoTrack->getClipByIndex(0);
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
};

} // namespace

TEST_F(EkProjClipTest, TimeMappingsAtConstantSpeed)
{
    CEkProjClip* clip = clipAt(S, 4 * S);
    struct Case {
        double speed;
        int64_t fileDuration, timelineDuration, filePosition, timelinePosition, timelineProbe,
            fileProbe;
    };
    const Case cases[] = {
        {1.0, 3, 3, 2 * S, 11 * S, 10 * S + 7, S + 7},
        {2.0, 3, 2, 2 * S, 10 * S + S / 2, 10 * S + 7, S + 14},
        {2.0, 1, 1, S + 1, 10 * S + 1, 10 * S + 1, S + 2},
        {0.5, 3, 6, S + 3, 10 * S + 6, 10 * S + 3, S + 2},
        {3.0, 4, 1, S + 4, 10 * S + 1, 10 * S + 1, S + 3},
        {0.37, 1, 3, S - 1, 10 * S - 3, 10 * S - 1, S},
    };
    for (const Case& c : cases) {
        clip->changeSpeed(c.speed, false);
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(clip->getTimelineDurationForFileDuration(c.fileDuration), c.timelineDuration);
        EXPECT_EQ(clip->getTimelinePosByClipPos(c.filePosition), c.timelinePosition);
        EXPECT_EQ(clip->getClipPosByTimelinePos(c.timelineProbe), c.fileProbe);
        // The track re-timed the clip to its trimmed length at the speed.
        EXPECT_EQ(clip->getOutPoint(), 10 * S + clip->getTimelineDurationForFileDuration(3 * S));
    }
}

TEST_F(EkProjClipTest, SpeedIsClampedAndTheSameSpeedIsANoOp)
{
    CEkProjClip* clip = clipAt(0, S);
    const std::pair<double, double> cases[] = {{0.0, 0.01},    {-3.0, 0.01}, {1000.0, 100.0},
                                               {100.0, 100.0}, {0.5, 0.5},   {1.0, 1.0}};
    for (const auto& c : cases) {
        clip->changeSpeed(c.first, false);
        EXPECT_EQ(clip->getSpeed(), c.second) << c.first;
        EXPECT_EQ(clip->getStartSpeed(), c.second);
        EXPECT_EQ(clip->getEndSpeed(), c.second);
        EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(),
                  std::max<int64_t>(1, clip->getTimelineDurationForFileDuration(S)));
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
        {files.video4s(), 0, 3 * S},     // shorter than trim in: same length from 0
        {files.video5s(), 5 * S, 8 * S}, // exactly trim in: kept
        {files.image(), 5 * S, 8 * S},   // images keep any trim
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        while (videoTrack->getClipCount())
            videoTrack->removeClip(0, false);
        CEkProjClip* clip = clipAt(5 * S, 8 * S);
        EXPECT_TRUE(clip->changeFilePath(CEkString(c.file.c_str())));
        EXPECT_EQ(clip->getTrimIn(), c.trimIn);
        EXPECT_EQ(clip->getTrimOut(), c.trimOut);
        EXPECT_EQ(clip->getFilePath(), CEkString(c.file.c_str()));
        EXPECT_EQ(clip->getOutPoint() - clip->getInPoint(), 3 * S);
    }
    EXPECT_EQ(videoTrack->getClipByIndex(0)->getAudioStreamCount(), 0);
    ASSERT_EQ(audioTrack->appendClip(CEkString(files.video().c_str())), 0);
    EXPECT_EQ(audioTrack->getClipByIndex(0)->getAudioStreamCount(), 1);
}

TEST_F(EkProjClipTest, FadesAndGainsStoreNoNegatives)
{
    CEkProjClip* clip = clipAt(0, S);
    clip->setFadeInDuration(-1);
    clip->setFadeOutDuration(S);
    EXPECT_EQ(clip->getFadeInDuration(), 0);
    EXPECT_EQ(clip->getFadeOutDuration(), S);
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
        ASSERT_EQ(videoTrack->appendClipWithTrim(CEkString(files.video().c_str()), S, 3 * S), i);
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
         [&] { return middle->changeTrimInPoint(3 * S - 1, true); },
         3 * S - 1,
         {{0, 2 * S}, {2 * S, 2 * S + 1}, {2 * S + 1, 4 * S + 1}},
         3 * S - 1,
         3 * S},
        {"ripple in back",
         [&] { return middle->changeTrimInPoint(0, true); },
         0,
         {{0, 2 * S}, {2 * S, 5 * S}, {5 * S, 7 * S}},
         0,
         3 * S},
        {"in inward",
         [&] { return middle->changeTrimInPoint(S / 2, false); },
         S / 2,
         {{0, 2 * S}, {5 * S / 2, 5 * S}, {5 * S, 7 * S}},
         S / 2,
         3 * S},
        // Without ripple the end stops at the next clip and the trim follows it.
        {"out stops at the next clip",
         [&] { return middle->changeTrimOutPoint(9 * S, false); },
         3 * S,
         {{0, 2 * S}, {5 * S / 2, 5 * S}, {5 * S, 7 * S}},
         S / 2,
         3 * S},
        {"ripple out",
         [&] { return middle->changeTrimOutPoint(4 * S, true); },
         4 * S,
         {{0, 2 * S}, {5 * S / 2, 6 * S}, {6 * S, 8 * S}},
         S / 2,
         4 * S},
        {"offset",
         [&] { return int64_t(middle->moveTrimPoint(-5 * S)); },
         1,
         {{0, 2 * S}, {5 * S / 2, 6 * S}, {6 * S, 8 * S}},
         0,
         7 * S / 2},
        // The start cannot show the file before its first instant.
        {"start to before the file",
         [&] { return videoTrack->trimClipStartTo(middle, S); },
         5 * S / 2,
         {{0, 2 * S}, {5 * S / 2, 6 * S}, {6 * S, 8 * S}},
         0,
         7 * S / 2},
        {"start to",
         [&] { return videoTrack->trimClipStartTo(middle, 3 * S); },
         3 * S,
         {{0, 2 * S}, {3 * S, 6 * S}, {6 * S, 8 * S}},
         S / 2,
         7 * S / 2},
        {"end to",
         [&] { return videoTrack->trimClipEndTo(middle, 4 * S); },
         4 * S,
         {{0, 2 * S}, {3 * S, 4 * S}, {6 * S, 8 * S}},
         S / 2,
         3 * S / 2},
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
