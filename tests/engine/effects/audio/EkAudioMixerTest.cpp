/*
 * Runs the mixer, fading and volume effects on small hand-made buffers and compares the result
 * with exact values, with the input object itself, or with what ffmpeg's amix produces from the
 * same tones. Each test takes its effect, settings and samples from one rig and sends them through
 * render, which passes no context. Where an effect should do nothing, the tests compare pointers
 * instead of samples, so an equal copy does not count as passing through. The float cases use
 * values that binary floats hold exactly, which is why plain equality works.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"

#include "engine/effects/audio/EkAudioMixer.h"
#include "engine/effects/audio/EkStereoMix.h"

#include "tests/engine/media/EkMediaTestSupport.h"

#include <cstdlib>
#include <fstream>

namespace {

// Asks for EkOk with an expectation that does not end the test, so after a failure the caller
// still gets whatever output was set, possibly null. The returned EkRef takes over the reference
// that the render handed out, so callers have nothing to release.
EkRef<IEkAudioSamples> render(const EkAudioEffectRig& rig, IEkAudioEffect* effect,
                              std::vector<IEkAudioSamples*> inputs, IEkEffectSettings* settings)
{
    IEkAudioSamples* output = nullptr;
    EXPECT_EQ(EkRenderAudioEffect(effect, rig.manager(), inputs.data(), uint32_t(inputs.size()),
                                  settings, nullptr, 0, &output),
              EkOk);
    return EkRef<IEkAudioSamples>(output);
}

} // namespace

TEST(EkAudioMixer, MixesThroughEachInputsGains)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    EkRef<IEkAudioSamples> a = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>{1, 2});
    EkRef<IEkAudioSamples> b = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>{3, 4});
    EkRef<IEkAudioSamples> c = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>{5, 6});
    // The four gain lists are indexed by input: entry 0 belongs to a, entry 1 to b, entry 2 to c.
    // A list may be shorter than the number of inputs.
    struct Case {
        std::vector<float> ll, lr, rr, rl;
        std::vector<float> expected;
    };
    // The inputs hold one stereo frame each, (1, 2), (3, 4) and (5, 6). With no gains given the
    // straight gains count as 1 and the cross gains as 0, so left is 1 + 3 + 5 = 9 and right is 2
    // + 4 + 6 = 12. In the swapped case b adds its right 4 to the left and its left 3 to the
    // right, and c stays silent because its missing cross gains are 0.
    const std::vector<Case> cases = {
        // Defaults everywhere: the sum.
        {{}, {}, {}, {}, {9, 12}},
        // The second input swapped, the third silenced; missing entries default.
        {{1, 0, 0}, {0, 1}, {1, 0, 0}, {0, 1}, {1 + 4, 2 + 3}},
        // 10 acts as the largest gain.
        {{10, 0, 0}, {}, {0, 0, 0}, {}, {EkMaxStereoGain, 0}},
    };
    for (const Case& test : cases) {
        EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
        // An empty list is sent with length 0, which must mean the default for all inputs and not
        // a gain of zero.
        settings->SetFloatArray(EkAudioMixerParamLeftToLeft, test.ll.data(), int(test.ll.size()));
        settings->SetFloatArray(EkAudioMixerParamLeftToRight, test.lr.data(), int(test.lr.size()));
        settings->SetFloatArray(EkAudioMixerParamRightToRight, test.rr.data(), int(test.rr.size()));
        settings->SetFloatArray(EkAudioMixerParamRightToLeft, test.rl.data(), int(test.rl.size()));
        EkRef<IEkAudioSamples> out =
            render(rig, mixer.get(), {a.get(), b.get(), c.get()}, settings.get());
        EXPECT_EQ(EkAudioEffectRig::values<float>(out.get()), test.expected);
    }
    // One input with default gains passes through unrendered.
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    // Pointer equality is the point here: a rendered copy holding the same samples would fail.
    EXPECT_EQ(render(rig, mixer.get(), {a.get()}, settings.get()).get(), a.get());
}

TEST(EkAudioMixer, SixteenBitMixSaturates)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    // The same buffer serves as both inputs, so the mix doubles it: 32767 + 32767 = 65534 is held
    // at 32767, -65536 at -32768, while 100 simply becomes 200. Wrapping arithmetic would turn the
    // first sum into -2.
    EkRef<IEkAudioSamples> full =
        rig.samples(EK_SAMPLE_FMT_S16, 44100, 2, std::vector<int16_t>{32767, -32768, 100, -100});
    EkRef<IEkAudioSamples> out = render(rig, mixer.get(), {full.get(), full.get()}, settings.get());
    EXPECT_EQ(EkAudioEffectRig::values<int16_t>(out.get()),
              (std::vector<int16_t>{32767, -32768, 200, -200}));
    // The output must carry the rate of its inputs, here one that differs from the 48000 used in
    // the other mixer tests.
    EXPECT_EQ(out->GetSampleRate(), 44100);
}

TEST(EkAudioFading, WeighsFromAndToByProgress)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> fading = rig.effect("audio_fading");
    EkRef<IEkAudioSamples> from =
        rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>{1, -1, 0.5f, 0});
    EkRef<IEkAudioSamples> to =
        rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, std::vector<float>{0, 1, 0.25f, 1});
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(fading.get());
    // At progress 0.25 a sample is from * 0.75 + to * 0.25. The third value, for example, is 0.5 *
    // 0.75 + 0.25 * 0.25 = 0.4375.
    settings->SetFloatVal(EkAudioFadingParamProgress, 0.25);
    EkRef<IEkAudioSamples> quarter =
        render(rig, fading.get(), {from.get(), to.get()}, settings.get());
    EXPECT_EQ(EkAudioEffectRig::values<float>(quarter.get()),
              (std::vector<float>{0.75f, -0.5f, 0.4375f, 0.25f}));
    // The far end is compared by value, so the effect may render a new buffer as long as its
    // samples equal those of the second input.
    settings->SetFloatVal(EkAudioFadingParamProgress, 1);
    EkRef<IEkAudioSamples> end = render(rig, fading.get(), {from.get(), to.get()}, settings.get());
    EXPECT_EQ(EkAudioEffectRig::values<float>(end.get()),
              EkAudioEffectRig::values<float>(to.get()));
    settings->SetFloatVal(EkAudioFadingParamProgress, 0);
    // At progress 0 the first input object itself must come back, which is a stricter demand than
    // the one made at progress 1.
    EXPECT_EQ(render(rig, fading.get(), {from.get(), to.get()}, settings.get()).get(), from.get());
}

TEST(EkAudioVolume, PassesEveryInputThrough)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> volume = rig.effect("audio_volume");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(volume.get());
    // A left volume of 0.5 is set, yet the mono planar double input must come back as the same
    // object, so neither the setting nor the unusual format may lead to a render.
    settings->SetFloatVal(EkAudioVolumeParamLeft, 0.5);
    EkRef<IEkAudioSamples> mono =
        rig.samples(EK_SAMPLE_FMT_DBLP, 8000, 1, std::vector<double>{0.5, 0.25});
    EXPECT_EQ(render(rig, volume.get(), {mono.get()}, settings.get()).get(), mono.get());
}

TEST(EkAudioMixer, FourInputsMixAsFfmpegsAmix)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    // These references own the samples, while raw holds bare pointers to them for the render call.
    // The owning list therefore has to live until the mix is done.
    std::vector<EkRef<IEkAudioSamples>> inputs;
    std::vector<IEkAudioSamples*> raw;
    std::string amixInputs;
    // The tones use 200, 350, 500 and 650 as their base, with a sine on the left and a cosine at
    // one and a half times that frequency on the right, so mixed-up inputs or channels change the
    // result. At amplitude 0.2 four of them reach at most 0.8 of full scale, so saturation plays
    // no part.
    for (int i = 0; i < 4; ++i) {
        const std::string path = EkTestFolder() + "/in" + std::to_string(i) + ".s16";
        const std::string tone = std::to_string(200 + 150 * i);
        // The command writes its samples to a file, and its own output is ignored. Each file holds
        // 0.05 s at 48000 Hz, which is 2400 stereo frames or 4800 values.
        EkReadCommandOutput("ffmpeg -nostdin -v error -y -f lavfi -i \"aevalsrc=0.2*sin(" + tone +
                            "*2*PI*t)|0.2*cos(" + tone +
                            "*3*PI*t):c=stereo:s=48000:d=0.05\" "
                            "-f s16le '" +
                            path + "'");
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<int16_t> values(bytes.size() / 2);
        // The bytes are copied straight into 16-bit values, which relies on the host being
        // little-endian like the s16le data.
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
        inputs.push_back(rig.samples(EK_SAMPLE_FMT_S16, 48000, 2, values));
        raw.push_back(inputs.back().get());
        amixInputs += " -f s16le -ar 48000 -ac 2 -i '" + path + "'";
    }
    // With normalize=0 amix adds its inputs without scaling them down, which matches the mixer's
    // default gains. The trailing dash sends the raw mix to standard output, where it is read
    // back.
    const std::string mixedBytes =
        EkReadCommandOutput("ffmpeg -nostdin -v error" + amixInputs +
                            " -filter_complex amix=inputs=4:normalize=0 -f s16le -");
    std::vector<int16_t> expected(mixedBytes.size() / 2);
    std::memcpy(expected.data(), mixedBytes.data(), expected.size() * 2);
    const EkRef<IEkAudioSamples> out = render(rig, mixer.get(), raw, settings.get());
    const std::vector<int16_t> actual = EkAudioEffectRig::values<int16_t>(out.get());
    // Equal sizes are asserted first because the loop below indexes both arrays with the same
    // counter. A difference of one step is allowed there, since the two mixers may round
    // differently.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_LE(std::abs(actual[i] - expected[i]), 1) << "sample " << i;
}

// More inputs than the mix takes in one pass: each input still adds its own
// gained samples once.
TEST(EkAudioMixer, ManyInputsEachCountOnce)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    std::vector<EkRef<IEkAudioSamples>> owned;
    std::vector<IEkAudioSamples*> inputs;
    std::vector<float> rightToRight;
    for (int i = 0; i < 37; ++i) {
        // The left value differs from input to input, so counting input 5 twice would raise the
        // left sum from 666 to 671. The silent last frame must stay silent.
        owned.push_back(rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2,
                                    std::vector<float>{float(i), 1, float(i), 1, 0, 0}));
        inputs.push_back(owned.back().get());
        // Just the straight right gain is set, alternating 0 and 1, so a gain paired with the
        // wrong input shows up in the right sum. The left gains keep their default of 1.
        rightToRight.push_back(i % 2 ? 1.0f : 0.0f);
    }
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    settings->SetFloatArray(EkAudioMixerParamRightToRight, rightToRight.data(),
                            int(rightToRight.size()));
    // 0 + 1 + ... + 36 on the left, the 18 odd inputs' 1 on the right.
    EXPECT_EQ(
        EkAudioEffectRig::values<float>(render(rig, mixer.get(), inputs, settings.get()).get()),
        (std::vector<float>{666, 18, 666, 18, 0, 0}));
}
