/*
 * Tests the echo, equaliser and reverb effects by feeding them impulses, silence and tones and
 * checking the samples that come out. What an effect remembers between blocks lives in a context:
 * contextOf makes one, and passing it to successive renderFloats calls continues one stream. The
 * order of those calls matters, since each block picks up the echoes or filter history left by the
 * one before. Settings are passed separately, so a test can change them in the middle of a stream.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include "engine/effects/audio/EkAudioEcho.h"
#include "engine/effects/audio/EkAudioEq.h"
#include "engine/effects/audio/EkAudioReverb.h"

#include <cmath>

namespace {

EkRef<IEkEffectContext> contextOf(IEkAudioEffect* effect)
{
    IEkEffectContext* context = nullptr;
    EXPECT_EQ(effect->CreateContext(&context), EkOk);
    return EkRef<IEkEffectContext>(context);
}

std::vector<float> renderFloats(const EkAudioEffectRig& rig, IEkAudioEffect* effect,
                                IEkAudioSamples* input, IEkEffectSettings* settings,
                                IEkEffectContext* context)
{
    IEkAudioSamples* output = nullptr;
    EXPECT_EQ(EkRenderAudioEffect(effect, rig.manager(), &input, 1, settings, context, 0, &output),
              EkOk);
    // Holds the reference until the samples have been copied out; the returned vector is built
    // before this is released. With no output, the caller gets an empty vector.
    EkRef<IEkAudioSamples> held(output);
    return output ? EkAudioEffectRig::values<float>(output) : std::vector<float>();
}

std::vector<float> impulse(size_t frames)
{
    std::vector<float> values(frames, 0.0f);
    // There must be at least one frame. The value stands for a whole frame because the callers use
    // it as mono.
    values[0] = 1;
    return values;
}

// A two-tone test signal of the given length.
std::vector<float> tones(size_t frames, double phase)
{
    // Two values per frame, for interleaved stereo. The phase shifts just the slower sine, so
    // signals with different phases differ, and the sum of 0.4 and 0.3 keeps every peak within
    // 0.7.
    std::vector<float> values(frames * 2);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] =
            float(0.4 * std::sin(0.03 * double(i) + phase) + 0.3 * std::sin(0.2 * double(i)));
    return values;
}

} // namespace

TEST(EkAudioEcho, ImpulseReturnsWithDecayAndItsSquare)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> echo = rig.effect("audio_echo");
    SEkEffectInfo info;
    echo->GetInfo(&info);
    EXPECT_EQ(info.flags, 3);
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(echo.get());
    // 0.001 s at 44100 Hz is 44.1 frames, and the echoes are expected at whole multiples of 44.
    settings->SetFloatVal(EkAudioEchoParamDelay, 0.001);
    settings->SetFloatVal(EkAudioEchoParamDecay, 0.5);
    EkRef<IEkEffectContext> context = contextOf(echo.get());
    // The second echo falls into the next block: the line carries on.
    EkRef<IEkAudioSamples> first = rig.samples(EK_SAMPLE_FMT_FLT, 44100, 1, impulse(60));
    EkRef<IEkAudioSamples> second =
        rig.samples(EK_SAMPLE_FMT_FLT, 44100, 1, std::vector<float>(60, 0.0f));
    std::vector<float> out =
        renderFloats(rig, echo.get(), first.get(), settings.get(), context.get());
    const std::vector<float> more =
        renderFloats(rig, echo.get(), second.get(), settings.get(), context.get());
    out.insert(out.end(), more.begin(), more.end());
    for (size_t i = 0; i < out.size(); ++i) {
        // Each pass halves the impulse: 1 at frame 0, 0.5 at 44, 0.25 at 88, which is index 28 of
        // the second block. Powers of two are exact in float, so the comparison needs no
        // tolerance.
        const float expected = i == 0 ? 1 : i == 44 ? 0.5f : i == 88 ? 0.25f : 0;
        ASSERT_EQ(out[i], expected) << i;
    }

    // A new decay keeps the line; a new delay starts from silence.
    settings->SetFloatVal(EkAudioEchoParamDecay, 1);
    // 120 frames have gone by, so this block starts at frame 120 and index 12 is frame 132. With
    // the decay now 1, the 0.25 returns whole; the old decay would give 0.125.
    EkRef<IEkAudioSamples> quiet =
        rig.samples(EK_SAMPLE_FMT_FLT, 44100, 1, std::vector<float>(44, 0.0f));
    // Frame 132 of the run reads the line where frame 88 wrote.
    EXPECT_EQ(renderFloats(rig, echo.get(), quiet.get(), settings.get(), context.get())[12], 0.25f);
    // The capture must be running before the render that notices the changed delay.
    EkLogCapture log;
    settings->SetFloatVal(EkAudioEchoParamDelay, 0.002);
    // This block starts at frame 164. Had the old line been kept, the 0.25 from frame 132 would
    // come back at frame 176, again index 12, so a block of zeros shows that it was dropped.
    EXPECT_EQ(renderFloats(rig, echo.get(), quiet.get(), settings.get(), context.get()),
              std::vector<float>(44, 0.0f));
    EXPECT_TRUE(log.contains("Incompatible echo context! Reinitialize"));
}

TEST(EkAudioEcho, PlanarStereoEchoesEachChannel)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> echo = rig.effect("audio_echo");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(echo.get());
    settings->SetFloatVal(EkAudioEchoParamDelay, 0.001);
    EkRef<IEkEffectContext> context = contextOf(echo.get());
    std::vector<float> planes(100, 0.0f);
    planes[0] = 1;
    // Each plane has 50 frames, so this is frame 3 of the right channel, three frames after the
    // left impulse and of opposite sign.
    planes[50 + 3] = -1;
    EkRef<IEkAudioSamples> input = rig.samples(EK_SAMPLE_FMT_FLTP, 44100, 2, planes);
    const std::vector<float> out =
        renderFloats(rig, echo.get(), input.get(), settings.get(), context.get());
    // The decay was not set here, so 0.5 is the effect's default.
    EXPECT_EQ(out[44], 0.5f);
    EXPECT_EQ(out[50 + 47], -0.5f);
    // The left echo falls on frame 44, so anything here would have leaked across from the left
    // channel.
    EXPECT_EQ(out[50 + 44], 0.0f);
}

TEST(EkAudioEq, FlatIsIdentityAndBoostIsLimited)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> eq = rig.effect("audio_equalizer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(eq.get());
    EkRef<IEkEffectContext> context = contextOf(eq.get());
    EkRef<IEkAudioSamples> input = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, tones(2000, 0));
    // The render is written out instead of using renderFloats because the returned pointer itself
    // is compared: with untouched settings the effect hands back the input object, not a copy.
    IEkAudioSamples* raw = input.get();
    IEkAudioSamples* output = nullptr;
    ASSERT_EQ(EkRenderAudioEffect(eq.get(), rig.manager(), &raw, 1, settings.get(), context.get(),
                                  0, &output),
              EkOk);
    EXPECT_EQ(output, input.get());
    // The output carries a reference of its own even when it is the input, so it is released apart
    // from the one input holds.
    output->Release();

    settings->SetFloatVal(300, 20);
    settings->SetFloatVal(EkAudioEqParamPreamp, 20);
    const std::vector<float> boosted =
        renderFloats(rig, eq.get(), input.get(), settings.get(), context.get());
    ASSERT_EQ(boosted.size(), 4000u);
    const auto [low, high] = std::minmax_element(boosted.begin(), boosted.end());
    // The tones peak at 0.7 at most, so reaching exactly -1 and 1 shows both that the boost was
    // applied and that it was cut at full scale.
    EXPECT_EQ(*low, -1.0f);
    EXPECT_EQ(*high, 1.0f);
}

// Two clips with an equaliser each keep their own filter history: rendering
// another clip in between leaves a clip's output as it is alone.
TEST(EkAudioEq, ClipsDoNotShareFilterHistory)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> eq = rig.effect("audio_equalizer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(eq.get());
    settings->SetFloatVal(1600, 6);
    settings->SetFloatVal(800, -6);
    // Three different phases make the signals differ, so history left by b would change what
    // follows a1.
    EkRef<IEkAudioSamples> a1 = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, tones(512, 0));
    EkRef<IEkAudioSamples> a2 = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, tones(512, 1));
    EkRef<IEkAudioSamples> b = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, tones(512, 2));

    EkRef<IEkEffectContext> alone = contextOf(eq.get());
    // The result is dropped: this render just builds up the history that the second block of the
    // clip starts from.
    renderFloats(rig, eq.get(), a1.get(), settings.get(), alone.get());
    const std::vector<float> expected =
        renderFloats(rig, eq.get(), a2.get(), settings.get(), alone.get());

    EkRef<IEkEffectContext> clipA = contextOf(eq.get());
    EkRef<IEkEffectContext> clipB = contextOf(eq.get());
    // Both clips share one effect and one settings object, so filter state kept in either would be
    // disturbed by the render of b. The result must equal the lone run exactly, without tolerance.
    renderFloats(rig, eq.get(), a1.get(), settings.get(), clipA.get());
    renderFloats(rig, eq.get(), b.get(), settings.get(), clipB.get());
    EXPECT_EQ(renderFloats(rig, eq.get(), a2.get(), settings.get(), clipA.get()), expected);
}

TEST(EkAudioReverb, ImpulseLeavesADecayingTailOnBothChannels)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> reverb = rig.effect("audio_reverb");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(reverb.get());
    // Leaves the dry impulse out of the output. Its square of 1 would otherwise swamp the early
    // energy of the left channel.
    settings->SetBooleanVal(EkAudioReverbParamWetOnly, true);
    // Zero does not mute the wet signal, as the energy expected below shows.
    settings->SetFloatVal(EkAudioReverbParamWetGain, 0);
    EkRef<IEkEffectContext> context = contextOf(reverb.get());
    // Silence stays silent with the wet signal alone.
    EkRef<IEkAudioSamples> silence =
        rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>(2 * 3000, 0.0f));
    EXPECT_EQ(renderFloats(rig, reverb.get(), silence.get(), settings.get(), context.get()),
              std::vector<float>(2 * 3000, 0.0f));

    // An impulse on the left, then silence: both channels ring and fade.
    std::vector<float> frames(2 * 48000, 0.0f);
    // Index 0 is the left sample of frame 0. The right input stays silent throughout, so whatever
    // rings there has crossed over inside the reverb.
    frames[0] = 1;
    EkRef<IEkAudioSamples> input = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, frames);
    const std::vector<float> out =
        renderFloats(rig, reverb.get(), input.get(), settings.get(), context.get());
    ASSERT_EQ(out.size(), frames.size());
    for (size_t c = 0; c < 2; ++c) {
        // Sums the squares of channel c over frames from up to, but not including, to.
        const auto energy = [&](size_t from, size_t to) {
            double sum = 0;
            for (size_t i = from; i < to; ++i)
                sum += double(out[i * 2 + c]) * double(out[i * 2 + c]);
            return sum;
        };
        // The input lasts one second: this is its first quarter, and late is its last.
        const double early = energy(0, 12000);
        const double late = energy(36000, 48000);
        EXPECT_GT(early, 1e-4) << c;
        // The tail must still ring after 0.75 s, yet hold less than a tenth of the early energy.
        // An output cut off to silence fails here; one that does not fade fails the next check.
        EXPECT_GT(late, 0) << c;
        EXPECT_LT(late, early / 10) << c;
    }
}
