/*
 * Feeds a sine through the audio_soundtouch effect block by block and checks how many frames come
 * out, then checks the case in which nothing is changed. The context carries buffered audio from
 * one render to the next, so stretch makes a new one for each run, uses it for all blocks and
 * flushes it last. The tests look at frame counts and not at the sound itself, with a margin of
 * two percent.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"

#include "engine/effects/audio/EkAudioSoundTouch.h"

#include <cmath>

namespace {

// Frames returned for 40 blocks of 2048 stereo frames at 44100 Hz, with the
// flushed tail counted apart.
struct SEkStretch {
    int64_t rendered = 0;
    int64_t flushed = 0;
};

// Renders all blocks through one context and then flushes it, so rendered plus flushed is the full
// length of the stretched tone. Output and tail are raw references here and are released by hand
// once counted.
SEkStretch stretch(const EkAudioEffectRig& rig, IEkAudioEffect* effect, IEkEffectSettings* settings)
{
    IEkEffectContext* rawContext = nullptr;
    EXPECT_EQ(effect->CreateContext(&rawContext), EkOk);
    EkRef<IEkEffectContext> context(rawContext);
    std::vector<float> tone(2048 * 2);
    SEkStretch result;
    for (int block = 0; block < 40; ++block) {
        // i / 2 is the frame number, so both channels get the same value, and block * 2048 keeps
        // the phase running on: block 1 starts at frame 2048 where block 0 stopped. Restarting the
        // sine would put a jump at each block edge.
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = float(0.5 * std::sin(double(block * 2048 + int(i / 2)) * 0.05));
        EkRef<IEkAudioSamples> input = rig.samples(EK_SAMPLE_FMT_FLT, 44100, 2, tone);
        IEkAudioSamples* raw = input.get();
        IEkAudioSamples* output = nullptr;
        EXPECT_EQ(EkRenderAudioEffect(effect, rig.manager(), &raw, 1, settings, context.get(), 0,
                                      &output),
                  EkOk);
        // A successful render may return no output while the effect is still collecting input, so
        // null counts as zero frames and not as an error.
        if (output) {
            EXPECT_EQ(output->GetChannelCount(), 2);
            result.rendered += output->GetActualSampleCount();
            output->Release();
        }
    }
    IEkAudioSamples* tail = nullptr;
    effect->Flush(context.get(), settings, &tail);
    if (tail) {
        result.flushed = tail->GetActualSampleCount();
        tail->Release();
    }
    return result;
}

} // namespace

TEST(EkAudioSoundTouch, DoubleTempoGivesHalfTheFramesAndFlushesTheTail)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> effect = rig.effect("audio_soundtouch");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(effect.get());
    // The value is a change in percent: 100 means twice the speed. The 40 * 2048 = 81920 input
    // frames should then give about 40960, give or take 819.
    settings->SetFloatVal(EkAudioSoundTouchParamTempo, 100);
    const SEkStretch faster = stretch(rig, effect.get(), settings.get());
    EXPECT_GT(faster.flushed, 0);
    EXPECT_NEAR(double(faster.rendered + faster.flushed), 40 * 2048 / 2.0, 40 * 2048 / 2.0 * 0.02);

    // With tempo changes off the tempo parameter is not applied.
    settings->SetBooleanVal(EkAudioSoundTouchParamTempoEnabled, false);
    settings->SetFloatVal(EkAudioSoundTouchParamTempo, 50);
    // The pitch change keeps the effect busy, and it must not alter the length: about 81920 frames
    // are still expected although the tempo parameter says 50.
    settings->SetFloatVal(EkAudioSoundTouchParamPitch, 2);
    const SEkStretch same = stretch(rig, effect.get(), settings.get());
    EXPECT_NEAR(double(same.rendered + same.flushed), 40 * 2048.0, 40 * 2048 * 0.02);
}

TEST(EkAudioSoundTouch, NoChangeIsIdentityAndNothingBufferedFlushesNothing)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> effect = rig.effect("audio_soundtouch");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(effect.get());
    settings->SetBooleanVal(EkAudioSoundTouchParamTempoEnabled, false);
    EkRef<IEkAudioSamples> input =
        rig.samples(EK_SAMPLE_FMT_FLT, 44100, 1, std::vector<float>{0.1f, 0.2f});
    IEkAudioSamples* raw = input.get();
    // Starts at a value other than 0, so the check below proves that IsIdentity wrote the index.
    uint32_t index = 9;
    EXPECT_TRUE(effect->IsIdentity(&raw, 1, settings.get(), 0, &index));
    EXPECT_EQ(index, 0u);
    IEkEffectContext* rawContext = nullptr;
    ASSERT_EQ(effect->CreateContext(&rawContext), EkOk);
    EkRef<IEkEffectContext> context(rawContext);
    // The tail starts as a non-null pointer so that the null check shows Flush clearing it. It
    // borrows the input's pointer without a reference, so it must not be released.
    IEkAudioSamples* tail = input.get();
    effect->Flush(context.get(), settings.get(), &tail);
    EXPECT_EQ(tail, nullptr);
}
