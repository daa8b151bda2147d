/*
 * Follows the sound of stickers into the compiled engine timeline and checks the audio callback
 * that serves it. The fixture installs two sounding packages and a silent one; the tests add
 * stickers of them, and stickerAudio() compiles the timeline and picks out the recorded calls that
 * name the sound file. Times are in microseconds, with S as one second.
 */
#include "engine/project/EkStickerAudio.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/engine/project/effects/EkStickerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stickers whose description names a 3 s sine tone, played once or looped.
class EkStickerAudioTest : public EkStickerFixture {
protected:
    void SetUp() override
    {
        EkStickerFixture::SetUp();
        for (const char* repeat : {"0", "1"}) {
            const std::string id = std::string("tone") + repeat;
            addStickerPackage(id,
                              EkStickerDescription("sceneWidth=\"1280\" sceneHeight=\"720\"",
                                                   std::string("<audioTrack source=\"tone.wav\" "
                                                               "repeat=\"") +
                                                       repeat + "\"/>"));
            // copy_file creates no folders, so the package folder has to exist before the tone is
            // put into it.
            std::filesystem::copy_file(EkProjTestMedia::instance().audio(),
                                       packageFolder(id) / "tone.wav");
        }
        addStickerPackage("mute", EkStickerDescription("sceneWidth=\"1280\"", ""));
    }

    // The sticker sound the engine build adds to the given engine audio tracks.
    std::vector<std::string> stickerAudio()
    {
        // Compiles only when nothing is kept under the timeline's id. A second call within one
        // test sees an edit only because that edit dropped the earlier compile.
        const int32_t id = context.ensureEngineTimeline(timeline);
        std::vector<std::string> lines;
        for (const std::string& line : context.engineTimelines[id]->calls)
            if (line.find("tone.wav") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
};

} // namespace

TEST_F(EkStickerAudioTest, SoundPlaysOnceOrLoopsOverTheSticker)
{
    // The tone lasts 3 s, so the 10 s sticker still gets a single clip that ends at 3 s.
    ASSERT_NE(addSticker("tone0", 0, 10 * S), nullptr);
    EXPECT_EQ(stickerAudio(), (std::vector<std::string>{
                                  "audio 1 [0, 3000000) trim [0, 3000000) stream -1 tone.wav"}));
    CEkProjTrackAnimatedSticker* looped = addSticker("tone1", 0, 10 * S);
    ASSERT_NE(looped, nullptr);
    // Takes away the unlooped sticker, so the clips left belong to the looped one: 10 s hold three
    // full rounds of 3 s, and the fourth is trimmed to the remaining 1 s.
    videoTrack->removeAnimatedSticker(videoTrack->getFirstAnimatedSticker());
    EXPECT_EQ(stickerAudio(),
              (std::vector<std::string>{
                  "audio 1 [0, 3000000) trim [0, 3000000) stream -1 tone.wav",
                  "audio 1 [3000000, 6000000) trim [0, 3000000) stream -1 tone.wav",
                  "audio 1 [6000000, 9000000) trim [0, 3000000) stream -1 tone.wav",
                  "audio 1 [9000000, 10000000) trim [0, 1000000) stream -1 tone.wav"}));
}

TEST_F(EkStickerAudioTest, OverlappingSoundsTakeTracksOfTheirOwn)
{
    ASSERT_NE(addSticker("tone0", 0, 4 * S), nullptr);
    // Silent, yet overlapping the tones before and after it: it must not use up a track, so the
    // next tone still lands on track 2.
    ASSERT_NE(addSticker("mute", 1 * S, 4 * S), nullptr);
    ASSERT_NE(addSticker("tone0", 2 * S, 4 * S), nullptr);
    // By 6 s both earlier tones have ended, at 3 s and 5 s, and track 1 is used again instead of a
    // third one.
    ASSERT_NE(addSticker("tone0", 6 * S, 4 * S), nullptr);
    EXPECT_EQ(stickerAudio(),
              (std::vector<std::string>{
                  "audio 1 [0, 3000000) trim [0, 3000000) stream -1 tone.wav",
                  "audio 2 [2000000, 5000000) trim [0, 3000000) stream -1 tone.wav",
                  "audio 1 [6000000, 9000000) trim [0, 3000000) stream -1 tone.wav"}));
}

TEST_F(EkStickerAudioTest, SoundChangesDropTheEngineTimeline)
{
    // The counter rises with each destroyEngineTimeline call, even with nothing compiled as here,
    // so only the difference from this value matters.
    const int before = context.engineTimelineDrops;
    CEkProjTrackAnimatedSticker* sticker = addSticker("tone0", 0, 4 * S);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(context.engineTimelineDrops, before + 1);
    sticker->changeOutPoint(5 * S);
    EXPECT_EQ(context.engineTimelineDrops, before + 2);
    // Neither adding nor stretching a silent sticker may cost a recompile.
    addSticker("mute", 0, 4 * S)->changeOutPoint(5 * S);
    EXPECT_EQ(context.engineTimelineDrops, before + 2);
    videoTrack->removeAnimatedSticker(sticker);
    EXPECT_EQ(context.engineTimelineDrops, before + 3);
}

TEST_F(EkStickerAudioTest, GainsAreTheStickersTimesTheEndFade)
{
    CEkProjTrackAnimatedSticker* sticker = addSticker("tone0", 0, 10 * S);
    ASSERT_NE(sticker, nullptr);
    sticker->setVolumeGain(0.5f, 0.25f);
    timeline->setMusicFadeOutDuration(2 * S);
    CEkAudioClipCallbackForTrackAnimatedSticker callback(sticker, CEkString("tone.wav"));
    float left = 0.0f;
    float right = 0.0f;
    callback.getAudioGains(&left, &right, 0);
    EXPECT_FLOAT_EQ(left, 0.5f);
    EXPECT_FLOAT_EQ(right, 0.25f);
    // Taken from the timeline itself, so the test does not fix the fade curve. The check that
    // follows is needed because a fade of 1 would let the product pass without any fading.
    const float fade = timeline->getMusicVolumeAtTime(9 * S);
    ASSERT_LT(fade, 1.0f);
    // A null output is skipped while the other one is still written.
    callback.getAudioGains(&left, nullptr, 9 * S);
    EXPECT_FLOAT_EQ(left, 0.5f * fade);

    SEkAVFileInfo info;
    SEkRect region;
    callback.getImageSourceRegion(&region);
    EXPECT_FLOAT_EQ(region.left, -1.0f);
    EXPECT_FLOAT_EQ(region.top, 1.0f);

    // Once the sticker left its track the callback writes nothing.
    videoTrack->removeAnimatedSticker(sticker);
    // A value that no gain here would give, so an untouched output can be told from a written one.
    left = right = 7.0f;
    callback.getAudioGains(&left, &right, 0);
    EXPECT_FLOAT_EQ(left, 7.0f);
    EXPECT_FALSE(callback.getAVFileInfo(&info));
    EXPECT_EQ(info.duration, 0);
}
