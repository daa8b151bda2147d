#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"

#include "engine/effects/audio/EkAudioMixer.h"
#include "engine/effects/audio/EkStereoMix.h"

namespace {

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
    struct Case {
        std::vector<float> ll, lr, rr, rl;
        std::vector<float> expected;
    };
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
    EXPECT_EQ(render(rig, mixer.get(), {a.get()}, settings.get()).get(), a.get());
}

TEST(EkAudioMixer, SixteenBitMixSaturates)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    EkRef<IEkAudioSamples> full =
        rig.samples(EK_SAMPLE_FMT_S16, 44100, 2, std::vector<int16_t>{32767, -32768, 100, -100});
    EkRef<IEkAudioSamples> out = render(rig, mixer.get(), {full.get(), full.get()}, settings.get());
    EXPECT_EQ(EkAudioEffectRig::values<int16_t>(out.get()),
              (std::vector<int16_t>{32767, -32768, 200, -200}));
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
    settings->SetFloatVal(EkAudioFadingParamProgress, 0.25);
    EkRef<IEkAudioSamples> quarter =
        render(rig, fading.get(), {from.get(), to.get()}, settings.get());
    EXPECT_EQ(EkAudioEffectRig::values<float>(quarter.get()),
              (std::vector<float>{0.75f, -0.5f, 0.4375f, 0.25f}));
    settings->SetFloatVal(EkAudioFadingParamProgress, 1);
    EkRef<IEkAudioSamples> end = render(rig, fading.get(), {from.get(), to.get()}, settings.get());
    EXPECT_EQ(EkAudioEffectRig::values<float>(end.get()),
              EkAudioEffectRig::values<float>(to.get()));
    settings->SetFloatVal(EkAudioFadingParamProgress, 0);
    EXPECT_EQ(render(rig, fading.get(), {from.get(), to.get()}, settings.get()).get(), from.get());
}

TEST(EkAudioVolume, PassesEveryInputThrough)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> volume = rig.effect("audio_volume");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(volume.get());
    settings->SetFloatVal(EkAudioVolumeParamLeft, 0.5);
    EkRef<IEkAudioSamples> mono =
        rig.samples(EK_SAMPLE_FMT_DBLP, 8000, 1, std::vector<double>{0.5, 0.25});
    EXPECT_EQ(render(rig, volume.get(), {mono.get()}, settings.get()).get(), mono.get());
}
