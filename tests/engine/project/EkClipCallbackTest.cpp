/*
 * Checks what timeline clips answer when they are asked through the callback interface
 * SEkClipCallback. The fixture puts one audio clip on the audio track and a video and an image
 * clip on the video track; the tests edit these or further clips through the project classes and
 * then read the result back through the callback methods. Answers are mostly compared as text,
 * together with the messages logged meanwhile. The last test runs the same queries on a second
 * thread while the main thread edits the video clip.
 */
#include "engine/project/EkClipCallback.h"

#include "engine/media/probing/EkAVFileExtraInfo.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

namespace {

// Four significant digits hide float noise, so a computed 0.93333 compares equal to the written
// 0.9333.
std::string text(const SEkRect& r)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%.4g %.4g %.4g %.4g)", r.left, r.top, r.right, r.bottom);
    return buffer;
}

// The type number goes in front of the value, so an answer of the right value but the wrong type
// fails too: an int 11 reads "1:11". An invalid variant has a text of its own and cannot pass for
// an empty value.
std::string text(const CEkVariant& value)
{
    if (!value.isValid())
        return "invalid";
    return std::to_string(value.type()) + ":" + value.toString().toUtf8().constData();
}

class EkClipCallbackTest : public EkProjTimelineFixture {
protected:
    void SetUp() override
    {
        EkProjTimelineFixture::SetUp();
        ASSERT_EQ(audioTrack->appendClip(CEkString(files.audio().c_str())), 0);
        ASSERT_EQ(videoTrack->appendClip(CEkString(files.video().c_str())), 0);
        ASSERT_EQ(videoTrack->appendClip(CEkString(files.image().c_str())), 1);
        // The clips are borrowed from their tracks and not released here; a test that removes one
        // and goes on using it has to take its own reference first.
        audio = audioTrack->getClipByIndex(0);
        video = static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(0));
        image = static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(1));
    }
    // Gives the effect ids in the order the clip reports them, the video effects for true and the
    // audio effects for false.
    static std::vector<int64_t> ids(SEkClipCallback* clip, bool video)
    {
        std::vector<int64_t> all;
        clip->getFxIds(&all, video);
        return all;
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
    CEkProjClip* audio = nullptr;
    CEkProjVideoClip* video = nullptr;
    CEkProjVideoClip* image = nullptr;
};

} // namespace

TEST_F(EkClipCallbackTest, EverySlotOfAudioVideoAndImageClips)
{
    const std::string unreachable = "Shouldn't reach here!";
    // One callback method per row: `ask` calls it and turns the return value and the output
    // arguments into one string. Messages left out mean that nothing may be logged.
    struct Row {
        const char* slot;
        std::function<std::string(SEkClipCallback*)> ask;
        // Answers and messages for the audio, video and image clip.
        std::string answers[3];
        std::string messages[3] = {};
    };
    const std::string fullFrame = "(-1 1 1 -1)";
    const std::string curvesEmpty = "CurvesInfo is empty !";
    const Row rows[] = {
        {"0 file info",
         [](SEkClipCallback* c) {
             SEkAVFileInfo info;
             // A null record must be refused with false before the real read succeeds, hence "01"
             // for all three clips.
             const bool withoutRecord = c->getAVFileInfo(nullptr);
             const bool read = c->getAVFileInfo(&info);
             return std::to_string(withoutRecord) + std::to_string(read) + " type " +
                    std::to_string(info.mediaType);
         },
         {"01 type 1", "01 type 0", "01 type 2"}},
        {"1 keyframe interval",
         [](SEkClipCallback* c) { return std::to_string(c->getKeyframeInterval()); },
         {"0", "0", "0"}},
        {"2 keyframe information",
         [](SEkClipCallback* c) {
             IEkAVFileExtraInfo* info = nullptr;
             const bool answer = c->getKeyframeInfo(false, &info);
             // The record comes with a reference that the caller has to release, also when only
             // the answer matters.
             if (info)
                 info->Release();
             return std::to_string(answer);
         },
         {"0", "1", "1"}},
        {"7 motion mode",
         [](SEkClipCallback* c) { return std::to_string(c->getImageMotionMode()); },
         {"0", "0", "2"},
         {unreachable, unreachable, ""}},
        {"8 animation disabled",
         [](SEkClipCallback* c) { return std::to_string(c->isImageMotionAnimationDisabled()); },
         {"0", "0", "0"},
         {unreachable, unreachable, ""}},
        {"9 motion regions",
         [](SEkClipCallback* c) {
             // The nines mark outputs the clip did not write. The audio clip leaves them and logs
             // a message, the video clip writes the full frame twice, and the image clip gives two
             // different regions.
             SEkRect start{9, 9, 9, 9}, end{9, 9, 9, 9};
             c->getImageMotionRegions(&start, &end);
             return text(start) + text(end);
         },
         {"(9 9 9 9)(9 9 9 9)", fullFrame + fullFrame,
          "(-1 0.75 1 -0.75)(-0.8 0.9333 0.8 -0.2667)"},
         {unreachable, "", ""}},
        {"10 source region",
         [](SEkClipCallback* c) {
             // Only the image clip fills this in; for audio and video the nines must survive.
             SEkRect region{9, 9, 9, 9};
             c->getImageSourceRegion(&region);
             return text(region);
         },
         {"(9 9 9 9)", "(9 9 9 9)", fullFrame},
         {unreachable, unreachable, ""}},
        {"11 extra rotation",
         [](SEkClipCallback* c) { return std::to_string(c->getExtraRotation()); },
         {"0", "0", "0"}},
        {"12 regions follow rotation",
         [](SEkClipCallback* c) { return std::to_string(c->regionsFollowRotation()); },
         {"1", "1", "1"}},
        {"13 pan and scan",
         [](SEkClipCallback* c) {
             // The audio clip keeps both nines, while video and image write zeros although they
             // answer false as well. The casts to int keep the decimals out of the text.
             float pan = 9, scan = 9;
             const bool on = c->getPanAndScan(&pan, &scan);
             return std::to_string(on) + " " + std::to_string(int(pan)) + " " +
                    std::to_string(int(scan));
         },
         {"0 9 9", "0 0 0", "0 0 0"},
         {unreachable, "", ""}},
        {"14 source background",
         [](SEkClipCallback* c) {
             // Red plus alpha tells the cases apart in one number: 9 + 9 = 18 when the colour was
             // not touched, 0 when it was overwritten with zeros.
             SEkColor color{9, 9, 9, 9};
             const int mode = c->getSourceBackground(&color);
             return std::to_string(mode) + " " + std::to_string(int(color.red + color.alpha));
         },
         {"0 18", "0 0", "0 0"},
         {unreachable, "", ""}},
        {"15 positioner",
         [](SEkClipCallback* c) {
             // The 9 has to become -1: the id is written even when the answer is false.
             int64_t id = 9;
             const bool on = c->getPositionerFxId(&id);
             return std::to_string(on) + " " + std::to_string(id);
         },
         {"0 -1", "0 -1", "0 -1"}},
        {"16 unknown property",
         [](SEkClipCallback* c) {
             // Starts out valid, so "invalid" shows that an unknown key resets the variant and
             // does not just leave it alone.
             CEkVariant value(true);
             c->getPropertyValue(&value, CEkString("no-such-key"));
             return text(value);
         },
         {"invalid", "invalid", "invalid"}},
        {"17 file position",
         [](SEkClipCallback* c) {
             return std::to_string(c->getFilePositionForTimelinePosition(kSecond / 2));
         },
         // The engine asks only while a curve is in force.
         {"0", "0", "0"},
         {curvesEmpty, curvesEmpty, curvesEmpty}},
    };
    SEkClipCallback* clips[] = {audio, video, image};
    for (const Row& row : rows) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << "slot " << row.slot << " of clip kind " << kind);
            // A new capture for each clip and row, made before the call, so the messages compared
            // are those of this one query.
            EkLogCapture log;
            EXPECT_EQ(row.ask(clips[kind]), row.answers[kind]);
            EXPECT_EQ(log.messages(), EkLogLines(row.messages[kind]));
        }
    }
}

TEST_F(EkClipCallbackTest, KeyframeIntervalOfRealMedia)
{
    ASSERT_EQ(videoTrack->appendClip(CEkString(files.videoWithKeyframesEvery7().c_str())), 2);
    CEkProjClip* clip = videoTrack->getClipByIndex(2);
    EXPECT_EQ(clip->getKeyframeInterval(), 7);
    // Keyframes 7 frames apart at 700000 and 1400000 mean 100000 per frame; 750000 lies between
    // the two, so the search gives one on either side.
    IEkAVFileExtraInfo* info = nullptr;
    ASSERT_TRUE(clip->getKeyframeInfo(true, &info));
    int64_t before = 0, after = 0;
    EXPECT_TRUE(info->HasKeyframeTimes());
    EXPECT_TRUE(info->FindKeyframes(750000, &before, &after));
    EXPECT_EQ(before, 700000);
    EXPECT_EQ(after, 1400000);
    info->Release();
    EXPECT_FALSE(clip->getKeyframeInfo(true, nullptr));
    // This reference keeps the clip alive past its removal from the track. Without it the next
    // query could reach a destroyed object. Once off the track the clip answers 0, no longer 7.
    clip->addRef();
    videoTrack->removeClip(2, false);
    EXPECT_EQ(clip->getKeyframeInterval(), 0);
    clip->release();
}

TEST_F(EkClipCallbackTest, FadesShapeTheGainsWithTheTrackAndTheClip)
{
    ASSERT_EQ(audioTrack->addClip(CEkString(files.video().c_str()), 10 * kSecond, 0, 10 * kSecond),
              1);
    CEkProjClip* clip = audioTrack->getClipByIndex(1);
    clip->setFadeInDuration(kSecond);
    clip->setFadeOutDuration(kSecond);
    // Times are timeline positions, not offsets into the clip, which covers 10 s to 20 s. The
    // fades are linear: half a second into the one-second fade-in gives 0.5, and so does half a
    // second before the end. Just before the in point no fade applies and the gain is 1.
    const std::pair<int64_t, float> cases[] = {
        {10 * kSecond, 0.0f},    {10 * kSecond + kSecond / 2, 0.5f},
        {11 * kSecond, 1.0f},    {19 * kSecond, 1.0f},
        {20 * kSecond, 0.0f},    {19 * kSecond + kSecond / 2, 0.5f},
        {10 * kSecond - 1, 1.0f}};
    for (const auto& c : cases) {
        float left = -1, right = -1;
        clip->getAudioGains(&left, &right, c.first);
        EXPECT_FLOAT_EQ(left, c.second) << c.first;
        EXPECT_FLOAT_EQ(right, c.second) << c.first;
    }
    // At 15 s neither fade is active, so only the gains of track and clip multiply, separately for
    // each side: 0.5 * 3 = 1.5 on the left and 2 * 0.25 = 0.5 on the right. Either output may be
    // null.
    audioTrack->setVolumeGain(0.5f, 2.0f);
    clip->setVolumeGain(3.0f, 0.25f);
    float left = -1, right = -1;
    clip->getAudioGains(&left, nullptr, 15 * kSecond);
    clip->getAudioGains(nullptr, &right, 15 * kSecond);
    EXPECT_FLOAT_EQ(left, 1.5f);
    EXPECT_FLOAT_EQ(right, 0.5f);
}

// Fades longer than half the clip, or than the clip: the gain moves without
// a jump, from 0 at the in point and back to 0 at the out point, and a
// fade-out longer than the clip starts from full level.
TEST_F(EkClipCallbackTest, OverlappingAndOversizedFadesNeverJump)
{
    ASSERT_EQ(audioTrack->addClip(CEkString(files.video().c_str()), 10 * kSecond, 0, 10 * kSecond),
              1);
    CEkProjClip* clip = audioTrack->getClipByIndex(1);
    const struct {
        int64_t fadeIn, fadeOut;
        float atStart, atEnd;
    } cases[] = {
        {8 * kSecond, 8 * kSecond, 0.0f, 0.0f},
        {0, 20 * kSecond, 1.0f, 0.0f},
        {20 * kSecond, 20 * kSecond, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fadeIn) + " " + std::to_string(c.fadeOut));
        clip->setFadeInDuration(c.fadeIn);
        clip->setFadeOutDuration(c.fadeOut);
        float previous = -1, left = -1;
        float largestStep = 0;
        // Samples every hundredth of a second, both ends included, so after the loop `left` holds
        // the gain at the out point. The step must divide the ten seconds evenly for that.
        for (int64_t t = 10 * kSecond; t <= 20 * kSecond; t += kSecond / 100) {
            clip->getAudioGains(&left, nullptr, t);
            // A negative `previous` means there is no earlier sample; the first gain must not
            // count as a step.
            if (previous >= 0)
                largestStep = std::max(largestStep, std::fabs(left - previous));
            if (t == 10 * kSecond) {
                EXPECT_FLOAT_EQ(left, c.atStart);
            }
            previous = left;
        }
        EXPECT_FLOAT_EQ(left, c.atEnd);
        // A ramp over the whole ten seconds moves about 0.001 per sample, so the limit leaves room
        // for steeper overlapping fades and still catches a jump.
        EXPECT_LT(largestStep, 0.01f);
    }
}

TEST_F(EkClipCallbackTest, PropertyTable)
{
    // Values unlike the defaults, so that the table below shows the keys reading the clip's state:
    // speed 2 appears as both start and end speed, and 1234 as the freeze position.
    video->setBlendingMode(11);
    video->setClipFreezeFrameTrimPosition(1234);
    video->setEnableClipFreezeFrame(true);
    video->changeSpeed(2.0, false);
    const std::pair<const char*, std::string> cases[] = {
        {"enable-curves-variable-speed", "0:false"},
        {"decode-Temporal-Layer", "1:-1"},
        {"videoclip-decode-software-used", "0:false"},
        {"videoclip-disable-ambiguous-crop", "0:false"},
        {"clip-start-speed", "6:2"},
        {"clip-end-speed", "6:2"},
        {"videoclip-enable-roi", "0:false"},
        {"videoclip-enable-blend-slow-motion", "0:false"},
        {"videoclip-blending-mode", "1:11"},
        {"videoclip-opacity", "5:1"},
        {"videoclip-original-render", "0:false"},
        {"enable-video-freeze-frame", "0:true"},
        {"video-freeze-frame-pos", "3:1234"},
        {"videoclip-has-raw-filter", "0:false"},
        // The track's proxy scale 0/1, numerator in the high 32 bits.
        {"videoclip-proxy-scale", "4:1"},
        {"Videoclip-opacity", "invalid"},
    };
    for (const auto& c : cases) {
        CEkVariant value;
        video->getPropertyValue(&value, CEkString(c.first));
        EXPECT_EQ(text(value), c.second) << c.first;
        // The variant still holds the video clip's answer, so the audio clip has to overwrite or
        // reset it; a call that did nothing would fail here.
        audio->getPropertyValue(&value, CEkString(c.first));
        // Compares pointers, not text. That works because `c` refers to the table entry itself, so
        // only the first row matches, the one key the audio clip answers.
        EXPECT_EQ(text(value), c.first == cases[0].first ? "0:false" : "invalid") << c.first;
    }
    ASSERT_TRUE(video->appendRawBuiltinFx(CEkString("Sharpen")));
    // With a raw effect present and raw filters enabled, both keys that read false in the table
    // must turn true.
    video->setRawFilterEnabled(true);
    CEkVariant value;
    video->getPropertyValue(&value, CEkString("videoclip-has-raw-filter"));
    EXPECT_EQ(text(value), "0:true");
    video->getPropertyValue(&value, CEkString("videoclip-original-render"));
    EXPECT_EQ(text(value), "0:true");
    // A null output must be tolerated; returning at all is the check.
    video->getPropertyValue(nullptr, CEkString("videoclip-opacity"));
}

TEST_F(EkClipCallbackTest, EffectIdsOverRawOrdinaryAndPositionerEffects)
{
    ASSERT_TRUE(video->appendBuiltinFx(CEkString("Mosaic")));
    ASSERT_TRUE(video->appendRawBuiltinFx(CEkString("Sharpen")));
    // Has to stay between the neighbouring edits: the ids count up as effects are made, and the
    // positioner is expected to take 2, after Mosaic 0 and Sharpen 1 and before the second Mosaic
    // 3.
    const int64_t positioner = video->getPositionerFx()->getInstance()->getFilterId();
    ASSERT_TRUE(video->insertBuiltinFx(CEkString("Mosaic"), 0, false));
    ASSERT_TRUE(video->appendAudioFx(CEkString("Echo")));
    EXPECT_EQ(positioner, 2);
    // Raw effects come first, then the ordinary ones by position, not by age: Mosaic 3 was
    // inserted at index 0 and so precedes Mosaic 0. The positioner is not listed because it is not
    // enabled.
    EXPECT_EQ(ids(video, true), (std::vector<int64_t>{1, 3, 0}));
    EXPECT_EQ(ids(video, false), (std::vector<int64_t>{4}));
    EXPECT_TRUE(ids(audio, true).empty());

    struct Case {
        int64_t id;
        bool video, found, raw;
        const char* name;
    };
    // An id counts only on its own side: 4 is the audio effect and unknown among the video
    // effects, 0 the other way round. The positioner can be looked up by id although the list
    // leaves it out.
    const Case cases[] = {
        {1, true, true, true, "Sharpen"},     {0, true, true, false, "Mosaic"},
        {2, true, true, false, "Positioner"}, {4, false, true, false, "Echo"},
        {4, true, false, false, ""},          {0, false, false, false, ""},
        {99, true, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " video " << c.video);
        SEkClipFxInfo info;
        ASSERT_EQ(video->getFxInfo(c.id, &info, c.video), c.found);
        EXPECT_EQ(video->setupFxSettings(c.id, nullptr, c.video), false);
        // When nothing was found there is no instance to look into, so the checks below would
        // dereference an unfilled record.
        if (!c.found)
            continue;
        EXPECT_EQ(info.instance->getDescriptor()->getName(), CEkByteArray(c.name));
        EXPECT_EQ(info.raw, c.raw);
        EXPECT_EQ(info.engineEffectName, CEkString("test effect"));
        EXPECT_NE(info.descriptor, nullptr);
        EXPECT_NE(info.engineEffect, nullptr);
        EXPECT_EQ(info.reserved, 0);
    }
    // Id 0 exists, so it is the null record that makes this false.
    EXPECT_FALSE(video->getFxInfo(0, nullptr, true));

    // An effect that reads files rebuilds the engine timeline and names them.
    context.engineTimelineDrops = 0;
    ASSERT_TRUE(video->appendRawBuiltinFx(CEkString("Lut")));
    EXPECT_EQ(context.engineTimelineDrops, 1);
    SEkClipFxInfo info;
    ASSERT_TRUE(video->getFxInfo(5, &info, true));
    EXPECT_EQ(info.auxiliaryFiles, std::vector<CEkString>{CEkString("looks/film.cube")});
    // The argument is a position among the raw effects, not an id: Sharpen is at 0 and Lut, with
    // id 5, at 1. Removing the file-reading effect drops the engine timeline once more.
    ASSERT_TRUE(video->removeRawFx(1));
    EXPECT_EQ(context.engineTimelineDrops, 2);

    int64_t id = 9;
    // While the positioner is disabled the answer is false and the id is overwritten with -1.
    // Enabling it brings back the id it already had.
    EXPECT_FALSE(video->getPositionerFxId(&id));
    EXPECT_EQ(id, -1);
    video->enablePositionerFx(true);
    EXPECT_TRUE(video->getPositionerFxId(&id));
    EXPECT_EQ(id, positioner);
    EXPECT_TRUE(video->getPositionerFxId(nullptr));
}

// An engine thread reads every slot while the main thread edits the clip's
// effects, fades and gains; run under ThreadSanitizer to see the locks work.
TEST_F(EkClipCallbackTest, AnEngineThreadReadsWhileTheClipIsEdited)
{
    std::atomic<bool> done{false};
    std::thread engine([&] {
        int rounds = 0;
        // At least 100 rounds run even if the edits finish first, so the queries are exercised
        // however the threads are scheduled.
        while (!done || rounds < 100) {
            ++rounds;
            for (bool side : {true, false}) {
                for (int64_t id : ids(video, side)) {
                    SEkClipFxInfo info;
                    // The result is not checked, because the main thread may remove the effect
                    // between the listing and this lookup.
                    video->getFxInfo(id, &info, side);
                }
            }
            float left, right;
            video->getAudioGains(&left, &right, kSecond);
            int64_t positioner;
            video->getPositionerFxId(&positioner);
            CEkVariant value;
            video->getPropertyValue(&value, CEkString("videoclip-has-raw-filter"));
            video->getPropertyValue(&value, CEkString("videoclip-original-render"));
            SEkRect start, end;
            video->getImageMotionRegions(&start, &end);
            video->getPanAndScan(nullptr, nullptr);
            video->getSourceBackground(nullptr);
            video->getExtraRotation();
        }
    });
    // Each round adds one effect of each kind and each odd round removes the first of each: 200
    // added less 100 removed leaves the 100 checked at the end.
    for (int i = 0; i < 200; ++i) {
        video->appendBuiltinFx(CEkString("Mosaic"));
        video->appendRawBuiltinFx(CEkString("Sharpen"));
        video->appendAudioFx(CEkString("Echo"));
        video->setFadeInDuration(i * 1000);
        video->setVolumeGain(0.5f, float(i));
        video->enablePositionerFx(i % 2 == 0);
        video->setImageMotionROI({-1, 1, 1, -1}, {-0.5f, 0.5f, 0.5f, -0.5f});
        video->setExtraVideoRotation(i % 4);
        video->setRawFilterEnabled(i % 3 == 0);
        if (i % 2) {
            video->removeFx(0, false, true);
            video->removeRawFx(0);
            video->removeAudioFx(0);
        }
    }
    // Must come before the join, since the engine thread loops until it sees the flag. The counts
    // are read only after the thread has ended.
    done = true;
    engine.join();
    EXPECT_EQ(video->getVideoFxCount(), 100);
    EXPECT_EQ(video->getRawVideoFxCount(), 100);
    EXPECT_EQ(video->getAudioFxCount(), 100);
}
