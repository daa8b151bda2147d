#include "engine/streaming/timeline/EkEngineTimeline.h"

#include "tests/engine/streaming/EkStreamingTestTimeline.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

namespace {

const SEkEngineClipDesc& clipAt(const CEkEngineTimeline& timeline, bool video, uint32_t track,
                                int64_t sequenceIn)
{
    const auto& tracks = video ? timeline.videoTracks() : timeline.audioTracks();
    return *tracks.at(track).clips.at(sequenceIn);
}

} // namespace

// Each op of the JSON cases checks its result, its exact critical message and,
// when refused, that the description did not change.
TEST(EkEngineTimeline, ClipAddsFollowTheTableOfCases)
{
    for (const QJsonObject& testCase : EkLoadTimelineCases("adds.json")) {
        CTestTimeline timeline(testCase);
        timeline.applyOps();
    }
}

TEST(EkEngineTimeline, TransitionAddsFollowTheTableOfCases)
{
    for (const QJsonObject& testCase : EkLoadTimelineCases("transitions.json")) {
        CTestTimeline timeline(testCase);
        timeline.applyOps();
    }
}

TEST(EkEngineTimeline, AddsStoreWhatEachKindOfClipImplies)
{
    SEkVideoResolution video;
    CEkEngineTimeline timeline(video, {25, 1}, 1, 44100, 2, nullptr);
    EXPECT_EQ(timeline.appendVideoTrack(nullptr, true), 0u);
    EXPECT_EQ(timeline.appendAudioTrack(), 0u);
    EXPECT_EQ(timeline.appendAudioTrack(), 1u);
    ASSERT_TRUE(timeline.addVideoClip(0, "v.mp4", 0, 2000000, 3000000, 1000000, true, nullptr, 5));
    ASSERT_TRUE(timeline.addImageClip(0, "i.png", 2000000, 3000000, nullptr));
    ASSERT_TRUE(
        timeline.addTimelineClipToVideoTrack(0, 9, 3000000, 4000000, 20, 10, false, nullptr, 1));
    ASSERT_TRUE(timeline.addAudioClip(0, "a.wav", 0, 1000000, 0, 1000000, 2, true, true, nullptr));
    ASSERT_TRUE(
        timeline.addTimelineClipToAudioTrack(1, 9, 0, 1000000, 0, 10, 1, false, true, nullptr));

    const SEkEngineClipDesc& videoClip = clipAt(timeline, true, 0, 0);
    EXPECT_EQ(videoClip.mediaType, EkEngineMediaVideo);
    EXPECT_EQ(videoClip.trimIn, 1000000);
    EXPECT_EQ(videoClip.trimOut, 3000000);
    EXPECT_EQ(videoClip.reversed, 1);
    EXPECT_EQ(videoClip.repeatMode, 5);
    EXPECT_EQ(videoClip.audioStreamIndex, -1);
    EXPECT_EQ(videoClip.keepAudioPitch, 1);

    const SEkEngineClipDesc& image = clipAt(timeline, true, 0, 2000000);
    EXPECT_EQ(image.mediaType, EkEngineMediaImage);
    EXPECT_EQ(image.trimIn, 2000000);
    EXPECT_EQ(image.trimOut, 3000000);
    EXPECT_EQ(image.repeatMode, -1);
    EXPECT_EQ(image.keepAudioPitch, 0);

    const SEkEngineClipDesc& nestedVideo = clipAt(timeline, true, 0, 3000000);
    EXPECT_EQ(nestedVideo.kind, EkEngineClipTimeline);
    EXPECT_EQ(nestedVideo.mediaType, EkEngineMediaTimeline);
    EXPECT_TRUE(nestedVideo.filePath.isEmpty());
    EXPECT_EQ(nestedVideo.nestedTimelineId, 9);
    EXPECT_EQ(nestedVideo.reversed, 1);
    EXPECT_EQ(nestedVideo.repeatMode, 1);
    EXPECT_EQ(nestedVideo.loopAudio, 0);

    const SEkEngineClipDesc& audio = clipAt(timeline, false, 0, 0);
    EXPECT_EQ(audio.mediaType, EkEngineMediaAudio);
    EXPECT_EQ(audio.repeatMode, -1);
    EXPECT_EQ(audio.audioStreamIndex, 2);
    EXPECT_EQ(audio.loopAudio, 1);

    const SEkEngineClipDesc& nestedAudio = clipAt(timeline, false, 1, 0);
    EXPECT_EQ(nestedAudio.mediaType, EkEngineMediaTimeline);
    EXPECT_EQ(nestedAudio.repeatMode, -1);
    EXPECT_EQ(nestedAudio.audioStreamIndex, 1);
    EXPECT_EQ(nestedAudio.loopAudio, 1);
}

TEST(EkEngineTimeline, AudioTrackRangeFree)
{
    SEkVideoResolution video;
    CEkEngineTimeline timeline(video, {25, 1}, 1, 44100, 2, nullptr);
    timeline.appendAudioTrack();
    timeline.appendAudioTrack();
    ASSERT_TRUE(timeline.addAudioClip(0, "a.wav", 1000, 2000, 0, 1000, -1, false, false, nullptr));
    ASSERT_TRUE(timeline.addAudioClip(0, "b.wav", 3000, 4000, 0, 1000, -1, false, false, nullptr));
    struct Case {
        uint32_t track;
        int64_t start;
        int64_t duration;
        bool free;
    };
    const Case cases[] = {
        {1, 0, 100, true},     {2, 0, 100, false},         {0, -1, 100, false},
        {0, 0, 0, false},      {0, 0, 1000, true},         {0, 0, 1001, false},
        {0, 2000, 1000, true}, {0, 2000, 1001, false},     {0, 1999, 10, false},
        {0, 4000, 1, true},    {0, 3999, 1, false},        {0, 2500, INT64_MAX, false},
        {0, 1500, 100, false}, {0, 5000, INT64_MAX, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeline.isAudioTrackRangeFree(c.track, c.start, c.duration), c.free)
            << c.track << " " << c.start << " " << c.duration;
}
