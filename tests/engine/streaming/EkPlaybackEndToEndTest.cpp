#include "tests/engine/streaming/EkPlaybackEndToEndRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSeconds = 4;

std::string makeClip()
{
    const std::string clip = EkFreshTestFolder() + "/flash_and_beep.mov";
    return EkMakeFlashAndBeepClip(clip, kSeconds) ? clip : std::string();
}

} // namespace

// Every beep comes out of the paced null device, in order and a second
// apart, and what was played is the clip's audio as ffmpeg resamples it to
// the device's rate.
TEST(EkPlaybackEndToEndTest, EveryBeepIsPlayedOnTheNullDevice)
{
    const std::string clip = makeClip();
    ASSERT_FALSE(clip.empty());
    SEkAudioOutputTarget target;
    target.backend = EkAudioOutputPacedNull;
    target.recorder = std::make_shared<CEkPlayedAudioRecorder>();
    EkPlaybackEndToEndRig rig(target);
    ASSERT_TRUE(rig.engine);
    ASSERT_TRUE(rig.play(clip, kSeconds));

    const SEkPlayedRun played = EkPlayedRun(*target.recorder);
    ASSERT_GT(played.rate, 0);
    const std::vector<float> reference =
        EkReferenceAudio(clip, EkTestFolder() + "/reference.raw", played.rate);
    const std::vector<int64_t> playedBeeps = EkBeepOnsets(played.samples, played.rate);
    const std::vector<int64_t> referenceBeeps = EkBeepOnsets(reference, played.rate);
    ASSERT_EQ(referenceBeeps.size(), size_t(kSeconds));
    ASSERT_EQ(playedBeeps.size(), referenceBeeps.size());
    for (size_t i = 1; i < playedBeeps.size(); ++i)
        EXPECT_NEAR(playedBeeps[i] - playedBeeps[i - 1], played.rate, played.rate / 100);

    // From the first beep on, as long as both run.
    const size_t count = std::min(played.samples.size() - size_t(playedBeeps[0]),
                                  reference.size() - size_t(referenceBeeps[0]));
    ASSERT_GT(count, size_t(played.rate) * (kSeconds - 1));
    EXPECT_GE(EkCorrelation(played.samples.data() + playedBeeps[0],
                            reference.data() + referenceBeeps[0], count),
              0.99);
    EXPECT_GE(rig.reports.frames().size(), size_t(kSeconds * 25 - 2));
}

// With no device that opens, the video plays to its end without sound.
TEST(EkPlaybackEndToEndTest, VideoPlaysOnWithoutAnAudioDevice)
{
    const std::string clip = makeClip();
    ASSERT_FALSE(clip.empty());
    SEkAudioOutputTarget target;
    target.backend = EkAudioOutputAlsa;
    target.alsaPcmName = "ek_no_such_pcm";
    EkPlaybackEndToEndRig rig(target);
    ASSERT_TRUE(rig.engine);
    ASSERT_TRUE(rig.play(clip, kSeconds));
    const std::vector<EkPlaybackReports::Presented> frames = rig.reports.frames();
    ASSERT_GE(frames.size(), size_t(kSeconds * 25 - 2));
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_LT(frames[i - 1].streamTime, frames[i].streamTime);
}
