#include "engine/project/EkProjVideoClip.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

namespace {
using Calls = std::vector<std::string>;

// Timelines compiled the way the streaming context compiles them, read back
// as the list of calls each engine description received.
class EkProjEngineTimelineTest : public EkProjTimelineFixture {
protected:
    // The calls of the timeline's compiled description.
    Calls compile(CEkProjTimeline* compiled)
    {
        const int32_t id = context.ensureEngineTimeline(compiled);
        EXPECT_GT(id, 0);
        return id > 0 ? context.engineTimelines.at(id)->calls : Calls{};
    }
    Calls compile() { return compile(timeline); }
    void append(CEkProjTrack* track, const std::string& path, int64_t trimIn, int64_t trimOut)
    {
        ASSERT_GE(track->appendClipWithTrim(CEkString(path.c_str()), trimIn, trimOut), 0);
    }
    CEkProjVideoClip* videoClip(int index) const
    {
        return static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(index));
    }
    CEkProjTimeline* newTimeline(int32_t flags = 0)
    {
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        auto* made = new CEkProjTimeline(&context, video, SEkRational{25, 1},
                                         SEkAudioResolution{48000, 1, 2}, flags);
        made->appendVideoTrack();
        timelines.push_back(made);
        return made;
    }
    void TearDown() override
    {
        for (CEkProjTimeline* t : timelines) {
            t->detach(&context);
            t->release();
        }
        EkProjTimelineFixture::TearDown();
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
    std::vector<CEkProjTimeline*> timelines;
};

} // namespace

TEST_F(EkProjEngineTimelineTest, TouchingClipsWithATransitionAndTheirSound)
{
    append(videoTrack, files.video(), 0, 2 * kSecond);
    append(videoTrack, files.video(), 2 * kSecond, 4 * kSecond);
    ASSERT_TRUE(videoTrack->setBuiltinTransition(0, CEkString("Fade")));
    append(audioTrack, files.audio(), 0, kSecond);
    // Timeline flag bit 1 is off: cross-fades wherever clips with sound touch.
    EXPECT_EQ(compile(),
              (Calls{"video track 0", "audio track 0",
                     "video 0 [0, 2000000) trim [0, 2000000) repeat 0 video10s.mp4",
                     "audio 0 [0, 2000000) trim [0, 2000000) stream -1 video10s.mp4",
                     "video 0 [2000000, 4000000) trim [2000000, 4000000) repeat 0 video10s.mp4",
                     "audio 0 [2000000, 4000000) trim [2000000, 4000000) stream -1 video10s.mp4",
                     "video transition 0 after 0 [1500000, 2500000) test effect",
                     "audio transition 0 after 0 [1500000, 2500000) test effect", "audio track 1",
                     "audio 1 [0, 1000000) trim [0, 1000000) stream -1 sine3s.wav"}));
}

TEST_F(EkProjEngineTimelineTest, CrossFadesOnlyAtVideoTransitionsUnderFlagBit1)
{
    for (int32_t flags : {0, int32_t(CEkProjTimeline::CrossFadesOnlyAtVideoTransitions)}) {
        SCOPED_TRACE(flags);
        CEkProjTimeline* t = newTimeline(flags);
        CEkProjTrack* track = t->getVideoTrackByIndex(0);
        for (int i = 0; i < 3; ++i)
            ASSERT_GE(track->appendClipWithTrim(CEkString(files.video().c_str()), 0, 2 * kSecond),
                      0);
        ASSERT_TRUE(
            static_cast<CEkProjVideoTrack*>(track)->setBuiltinTransition(1, CEkString("Mosaic")));
        Calls fades;
        for (const std::string& call : compile(t))
            if (call.rfind("audio transition", 0) == 0)
                fades.push_back(call);
        Calls expected{"audio transition 0 after 2000000 [3500000, 4500000) test effect"};
        if (!flags)
            expected.insert(expected.begin(),
                            "audio transition 0 after 0 [1500000, 2500000) test effect");
        EXPECT_EQ(fades, expected);
    }
}

TEST_F(EkProjEngineTimelineTest, AudioTrackTransitionsSpanTheDefaultLength)
{
    for (int64_t second : {5 * kSecond, kSecond / 5}) {
        SCOPED_TRACE(second);
        while (audioTrack->getClipCount())
            ASSERT_TRUE(audioTrack->removeClip(0, false));
        append(audioTrack, files.video(), 0, 5 * kSecond);
        append(audioTrack, files.video(), 0, second);
        ASSERT_TRUE(audioTrack->setBuiltinTransition(0, CEkString("Audio Fading")));
        const std::string end = std::to_string(5 * kSecond + std::min(second, kSecond / 2));
        EXPECT_EQ(compile().back(),
                  "audio transition 1 after 0 [4500000, " + end + ") test effect");
    }
}

TEST_F(EkProjEngineTimelineTest, ImagesStreamsAndReversedClips)
{
    // An image has no sound; a file with two audio streams gives its default
    // stream to the one engine audio track of the video track.
    append(videoTrack, files.image(), 0, kSecond);
    append(videoTrack, files.videoWithTwoAudioStreams(), kSecond, 3 * kSecond);
    append(videoTrack, files.video(), kSecond, 3 * kSecond);
    videoClip(2)->setReverse(true);
    timeline->removeAudioTrack(0);
    EXPECT_EQ(compile(),
              (Calls{"video track 0", "audio track 0", "image 0 [0, 1000000) still.png",
                     "video 0 [1000000, 3000000) trim [1000000, 3000000) repeat 0 twoaudio.mp4",
                     "audio 0 [1000000, 3000000) trim [1000000, 3000000) stream -1 twoaudio.mp4",
                     "video 0 [3000000, 5000000) trim [3000000, 1000000) repeat 0 video10s.mp4",
                     "audio 0 [3000000, 5000000) trim [1000000, 3000000) stream -1 video10s.mp4",
                     "audio transition 0 after 1000000 [2500000, 3500000) test effect"}));
}

TEST_F(EkProjEngineTimelineTest, NestedTimelinesAreCompiledChildrenFirst)
{
    // The main timeline plays a and b; both play c.
    CEkProjTimeline* a = newTimeline();
    CEkProjTimeline* b = newTimeline();
    CEkProjTimeline* c = newTimeline();
    for (CEkProjTimeline* t : {a, b, c})
        ASSERT_GE(t->getVideoTrackByIndex(0)->appendClipWithTrim(CEkString(files.video().c_str()),
                                                                 0, kSecond),
                  0);
    const auto plays = [&](CEkProjTimeline* owner, CEkProjTimeline* nested) {
        CEkProjTrack* track = owner->getVideoTrackByIndex(0);
        ASSERT_GE(track->appendClipWithTrim(CEkString(files.video().c_str()), 0, kSecond), 0);
        auto* clip =
            static_cast<CEkProjVideoClip*>(track->getClipByIndex(track->getClipCount() - 1));
        ASSERT_TRUE(clip->setSourceTimeline(nested));
    };
    plays(a, c);
    plays(b, c);
    append(videoTrack, files.video(), 0, kSecond);
    plays(timeline, a);
    plays(timeline, b);

    std::vector<CEkProjTimeline*> nested;
    timeline->collectNestedTimelines(&nested);
    EXPECT_EQ(nested, (std::vector<CEkProjTimeline*>{c, a, b}));
    const Calls calls = compile();
    EXPECT_EQ(context.compileOrder,
              (std::vector<int32_t>{context.idOf(c), context.idOf(a), context.idOf(b),
                                    context.idOf(timeline)}));
    const std::string idA = std::to_string(context.idOf(a));
    EXPECT_EQ(calls[4],
              "timeline video 0 [1000000, 2000000) trim [0, 1000000) repeat 0 timeline " + idA);
    EXPECT_EQ(calls[5],
              "timeline audio 0 [1000000, 2000000) trim [0, 1000000) stream -1 timeline " + idA);
}

TEST_F(EkProjEngineTimelineTest, ATimelineIsNeverNestedInItself)
{
    CEkProjTimeline* a = newTimeline();
    CEkProjTimeline* b = newTimeline();
    for (CEkProjTimeline* t : {timeline, a, b})
        ASSERT_GE(t->getVideoTrackByIndex(0)->appendClipWithTrim(CEkString(files.video().c_str()),
                                                                 0, kSecond),
                  0);
    const auto clipOf = [](CEkProjTimeline* t) {
        return static_cast<CEkProjVideoClip*>(t->getVideoTrackByIndex(0)->getClipByIndex(0));
    };
    ASSERT_TRUE(clipOf(a)->setSourceTimeline(b));
    ASSERT_TRUE(clipOf(timeline)->setSourceTimeline(a));
    // Directly, and through a and b.
    for (auto refused :
         {std::make_pair(timeline, timeline), std::make_pair(b, timeline), std::make_pair(b, a)}) {
        EkLogCapture log;
        context.engineTimelineDrops = 0;
        CEkProjTimeline* before = clipOf(refused.first)->getSourceTimeline();
        EXPECT_FALSE(clipOf(refused.first)->setSourceTimeline(refused.second));
        EXPECT_EQ(log.messages(), EkLogLines("A timeline can't play itself as a clip!"));
        EXPECT_EQ(clipOf(refused.first)->getSourceTimeline(), before);
        EXPECT_EQ(context.engineTimelineDrops, 0);
    }
    std::vector<CEkProjTimeline*> nested;
    timeline->collectNestedTimelines(&nested);
    EXPECT_EQ(nested, (std::vector<CEkProjTimeline*>{b, a}));
    // A clip playing a timeline that is not compiled is left out.
    EkRecordingEngineTimeline description;
    EXPECT_TRUE(a->createEngineTimeline(&description, {}));
    EXPECT_EQ(description.calls, (Calls{"video track 0", "audio track 0"}));
}

// A timeline described again after edits (which reuses the cross-fades of
// the build before) gives the calls a first description of the same clips
// gives.
TEST_F(EkProjEngineTimelineTest, DescribingAgainAfterEditsMatchesAFirstDescription)
{
    const auto build = [&](CEkProjTimeline* t, int clips) {
        auto* track = static_cast<CEkProjVideoTrack*>(t->getVideoTrackByIndex(0));
        while (track->getClipCount() > 0)
            ASSERT_TRUE(track->removeClip(0, false));
        for (int i = 0; i < clips; ++i)
            ASSERT_GE(track->appendClipWithTrim(CEkString(files.video().c_str()), 0, 2 * kSecond),
                      0);
        ASSERT_TRUE(track->setBuiltinTransition(0, CEkString("Fade")));
    };
    const auto describe = [&](CEkProjTimeline* t) {
        const Calls calls = compile(t);
        context.engineTimelines.clear();
        return calls;
    };
    CEkProjTimeline* edited = newTimeline();
    // More cross-fades, then fewer, then more again than the build before.
    for (int clips : {4, 2, 6}) {
        SCOPED_TRACE(clips);
        build(edited, clips);
        const Calls again = describe(edited);
        CEkProjTimeline* fresh = newTimeline();
        build(fresh, clips);
        EXPECT_EQ(again, describe(fresh));
        EXPECT_EQ(std::count_if(again.begin(), again.end(),
                                [](const std::string& call) {
                                    return call.rfind("audio transition", 0) == 0;
                                }),
                  clips - 1);
    }
}
