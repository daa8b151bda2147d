/*
 * Covers the behaviour that audio effects share, seen through the mixer, fading and volume
 * effects: checking arguments before a render, describing themselves and creating contexts.
 * Rejected renders are checked by their error code and mostly by the logged message too, which
 * names the effect and the position of the bad input. Log text piles up in one capture, so a
 * message that has already appeared needs a clear before it can be checked again.
 */
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include "engine/effects/audio/EkAudioMixer.h"

TEST(EkBaseAudioEffect, RenderChecksItsInputs)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> mixer = rig.effect("audio_mixer");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(mixer.get());
    const std::vector<float> stereo = {0.5f, 0.25f};
    EkRef<IEkAudioSamples> a = rig.samples(EK_SAMPLE_FMT_FLT, 48000, 2, stereo);
    EkRef<IEkAudioSamples> b = rig.samples(EK_SAMPLE_FMT_FLT, 44100, 2, stereo);
    EkRef<IEkAudioSamples> planar = rig.samples(EK_SAMPLE_FMT_FLTP, 48000, 2, stereo);
    IEkAudioSamples* output = nullptr;

    // The two rates differ, but the first call also passes no output pointer and must answer with
    // the null pointer error, so that check comes before the inputs are compared.
    IEkAudioSamples* rates[] = {a.get(), b.get()};
    EXPECT_EQ(mixer->Render(rates, 2, settings.get(), nullptr, 0, nullptr), EkErrNullPointer);
    EkLogCapture log;
    EXPECT_EQ(mixer->Render(rates, 2, settings.get(), nullptr, 0, &output), EkErrInvalidArg);
    // Positions in these messages count from zero and always end in "th", so "1th" is the second
    // input.
    EXPECT_TRUE(log.contains(
        "The 1th input samples' sample rate is not matching! audio effect=audio_mixer"));
    // Rate and channel count match what the mixer takes. The planar layout alone makes this input
    // unacceptable.
    IEkAudioSamples* unsupported[] = {planar.get()};
    EXPECT_EQ(mixer->Render(unsupported, 1, settings.get(), nullptr, 0, &output), EkErrInvalidArg);
    EXPECT_TRUE(log.contains(
        "The 0th input samples' audio sample format is not supported! audio effect=audio_mixer"));
    IEkAudioSamples* withNull[] = {a.get(), nullptr};
    EXPECT_EQ(mixer->Render(withNull, 2, settings.get(), nullptr, 0, &output), EkErrInvalidArg);
    EXPECT_TRUE(log.contains("The 1th input samples is null! audio effect=audio_mixer"));
    IEkAudioSamples* one[] = {a.get()};
    // Missing settings give the null pointer error, whereas a null entry among the inputs counts
    // as an invalid argument.
    EXPECT_EQ(mixer->Render(one, 1, nullptr, nullptr, 0, &output), EkErrNullPointer);
    EXPECT_TRUE(log.contains("Effect settings object is missing! audio effect=audio_mixer"));
    EXPECT_EQ(mixer->Render(one, 0, settings.get(), nullptr, 0, &output), EkErrInvalidArg);
    EXPECT_TRUE(log.contains("Invalid input samples number!"));
    // Output started as null and was passed to all the failing calls above, so none of them may
    // leave a buffer behind.
    EXPECT_EQ(output, nullptr);

    EkRef<IEkAudioEffect> fading = rig.effect("audio_fading");
    EkRef<IEkEffectSettings> fadingSettings = EkAudioEffectRig::settingsOf(fading.get());
    uint32_t index = 7;
    // The mixer check above already logged the same message, so without this clear the last
    // expectation would hold even if fading logged nothing.
    log.clear();
    // Fading takes exactly two inputs. With three, IsIdentity has no error code to return, so it
    // answers false and logs the reason.
    IEkAudioSamples* three[] = {a.get(), a.get(), a.get()};
    EXPECT_FALSE(fading->IsIdentity(three, 3, fadingSettings.get(), 0, &index));
    EXPECT_TRUE(log.contains("Invalid input samples number!"));
}

TEST(EkBaseAudioEffect, DescribesItselfAndMakesContextsOnlyWhenFlagged)
{
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> fading = rig.effect("audio_fading");
    SEkEffectInfo info;
    ASSERT_EQ(fading->GetInfo(&info), EkOk);
    EXPECT_EQ(std::string(info.name.constData()), "audio_fading");
    EXPECT_EQ(info.flags, 1);
    EXPECT_EQ(info.minInputCount, 2);
    EXPECT_EQ(info.maxInputCount, 2);
    EXPECT_EQ(info.progressParamId, 100);
    // An arbitrary non-null address that is never dereferenced. It shows that a refused
    // CreateContext sets the pointer to null instead of leaving it as it was.
    IEkEffectContext* context = reinterpret_cast<IEkEffectContext*>(&rig);
    EXPECT_EQ(rig.effect("audio_volume")->CreateContext(&context), EkErrNotImplemented);
    EXPECT_EQ(context, nullptr);
    std::vector<int32_t> formats;
    std::vector<int32_t> channels;
    fading->GetSupportedSampleFormats(&formats);
    fading->GetSupportedChannelCounts(&channels);
    // Vectors compare in order, so this fixes the sequence of the formats as well as the set.
    EXPECT_EQ(formats, (std::vector<int32_t>{EK_SAMPLE_FMT_S16, EK_SAMPLE_FMT_FLT}));
    EXPECT_EQ(channels, (std::vector<int32_t>{2}));
    void* object = nullptr;
    EXPECT_EQ(fading->QueryInterface(EkIID_IEkAudioEffect, &object), EkOk);
    // A successful QueryInterface hands out a counted reference, which has to be given back here.
    static_cast<IEkAudioEffect*>(object)->Release();
    EXPECT_EQ(fading->QueryInterface(EkIID_IEkAudioEffect, nullptr), EkErrNullPointer);
}
