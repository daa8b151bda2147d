/*
 * Tests audio catalogue entries from two sides: the values an instance writes into engine
 * settings, and the sound produced when such settings drive an audio effect. For the sound, a
 * generated tone is rendered block by block and a Python script finds the dominant frequency of
 * the result. The fixture registers the engine effects before each test and builds instances from
 * descriptors kept in a static list.
 */
#include "engine/effects/framework/EkEffectContext.h"
#include "tests/engine/effects/audio/EkAudioEffectTestSupport.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <cmath>
#include <fstream>

namespace {

class EkAudioAppFxDescsTest : public testing::Test {
protected:
    void SetUp() override { EkRegisterExistingEngineEffects(); }

    static EkAppFxInstancePtr instanceOf(const char* name)
    {
        // The static list keeps the descriptor alive until the process ends. The reference is used
        // only within this call, because a later emplace_back may reallocate the list.
        const EkAppFxDescPtr& desc = descriptors().emplace_back(EkCreateCatalogueDesc(name));
        EXPECT_TRUE(desc) << name;
        return EkAppFxInstancePtr(desc ? desc->createInstance() : nullptr);
    }

private:
    // Descriptors outlive their instances.
    static std::vector<EkAppFxDescPtr>& descriptors()
    {
        static std::vector<EkAppFxDescPtr> all;
        return all;
    }
};

// The mono output of an effect over a 440 Hz sine of the given seconds at
// 44100 Hz, in blocks of 4096 frames, with the flushed tail.
std::vector<float> renderSine(IEkAudioEffect* effect, IEkEffectSettings* settings, int seconds)
{
    EkAudioEffectRig rig;
    IEkEffectContext* rawContext = nullptr;
    EXPECT_EQ(effect->CreateContext(&rawContext), EkOk);
    EkRef<IEkEffectContext> context(rawContext);
    std::vector<float> rendered;
    const auto append = [&](EkRef<IEkAudioSamples> output) {
        if (!output)
            return;
        const std::vector<float> values = EkAudioEffectRig::values<float>(output.get());
        rendered.insert(rendered.end(), values.begin(), values.end());
    };
    constexpr int kBlock = 4096;
    std::vector<float> block(kBlock);
    // Whole blocks are fed, so the input is rounded up: 2 seconds is 88200 frames, which takes 22
    // blocks or 90112 frames. Counting from start keeps the phase continuous across blocks; a jump
    // would add frequencies of its own.
    for (int start = 0; start < seconds * 44100; start += kBlock) {
        for (int i = 0; i < kBlock; ++i)
            block[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 440.0 * (start + i) / 44100.0));
        EkRef<IEkAudioSamples> input = rig.samples(EK_SAMPLE_FMT_FLT, 44100, 1, block);
        append(rig.render(effect, input.get(), settings, context.get()));
    }
    IEkAudioSamples* tail = nullptr;
    // Comes after the last block, with the same context, to collect what the effect still holds; a
    // null tail is skipped by append.
    effect->Flush(context.get(), settings, &tail);
    append(EkRef<IEkAudioSamples>(tail));
    return rendered;
}

// The strongest frequency of the middle half of a 44100 Hz signal.
double peakFrequency(const std::vector<float>& signal)
{
    const std::string path = EkFreshTestFolder() + "/signal.f32";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Python opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(signal.data()),
               std::streamsize(signal.size() * sizeof(float)));
    // The Hann window reduces leakage between bins. Bin k stands for k * 44100 / n Hz, so n =
    // 57330 samples put the bins about 0.77 Hz apart, well inside the 5 Hz tolerance used below.
    const char* script = "import sys, numpy as np\n"
                         "x = np.fromfile(sys.argv[1], dtype=np.float32)\n"
                         "x = x[len(x) // 4 : 3 * len(x) // 4]\n"
                         "s = np.abs(np.fft.rfft(x * np.hanning(len(x))))\n"
                         "print(np.argmax(s) * 44100.0 / len(x))\n";
    int status = 0;
    const std::string output = EkReadCommandOutput(EkPythonCommand(script, path), &status);
    EXPECT_EQ(status, 0) << output;
    return std::stod(output);
}

} // namespace

TEST_F(EkAudioAppFxDescsTest, MaleVoiceLowersThePitchInSpeechMode)
{
    const EkAppFxInstancePtr instance = instanceOf("Male Voice");
    const EkEngineSettingsPtr settings = EkFilledSettings(instance.get());
    EXPECT_EQ(settings->GetFloatVal(200), -5.0);
    EXPECT_TRUE(settings->GetBooleanVal(400));
    EXPECT_EQ(settings->GetFloatVal(100), 0.0);
    EXPECT_EQ(settings->GetFloatVal(300), 0.0);
    EXPECT_TRUE(settings->GetBooleanVal(500));
}

TEST_F(EkAudioAppFxDescsTest, ChangeSpeedSwitchesTheFixedTempoOff)
{
    const EkAppFxInstancePtr instance = instanceOf("Fast Cartoon Voice");
    EXPECT_TRUE(EkFilledSettings(instance.get())->GetBooleanVal(500));
    // Turning the switch off flips engine value 500 from true to false, while value 100 still
    // holds 75.0.
    instance->setBooleanVal("Change Speed", false);
    const EkEngineSettingsPtr settings = EkFilledSettings(instance.get());
    EXPECT_EQ(settings->GetFloatVal(100), 75.0);
    EXPECT_FALSE(settings->GetBooleanVal(500));
}

TEST_F(EkAudioAppFxDescsTest, MonsterVoiceMovesASineTenSemitonesDown)
{
    const EkAppFxInstancePtr instance = instanceOf("Monster Voice");
    EkAudioEffectRig rig;
    EkRef<IEkAudioEffect> effect = rig.effect("audio_soundtouch");
    EkRef<IEkEffectSettings> settings = EkAudioEffectRig::settingsOf(effect.get());
    instance->setupEffectSettings(settings.get());
    const std::vector<float> output = renderSine(effect.get(), settings.get(), 2);
    // 440 Hz times 2^(-10/12) is 246.9 Hz; the slower tempo keeps the pitch.
    EXPECT_NEAR(peakFrequency(output), 247.0, 5.0);
    // The bound is 114660 samples, more than the 90112 fed in, so it holds only if the effect
    // lengthens the sound.
    EXPECT_GT(output.size(), size_t(2 * 44100 * 1.3));
}

TEST_F(EkAudioAppFxDescsTest, LeftGainDrivesTheSecondChannelFactor)
{
    const EkAppFxInstancePtr instance = instanceOf("Audio Volume");
    instance->setFloatVal("Left Gain", 2.5);
    const EkEngineSettingsPtr settings = EkFilledSettings(instance.get());
    EXPECT_EQ(settings->GetFloatVal(200), 2.5);
    EXPECT_EQ(settings->GetFloatVal(100), 1.0);
}

TEST_F(EkAudioAppFxDescsTest, TuningClampsToTheEngineRange)
{
    const EkAppFxInstancePtr instance = instanceOf("Audio Basic Tuning");
    instance->setFloatVal("Tempo Delta", -120);
    // The limit already shows when the value is read back, before any settings are filled.
    EXPECT_EQ(instance->getFloatVal("Tempo Delta"), -95.0);
    instance->setFloatVal("Tempo Delta", 6000);
    EXPECT_EQ(instance->getFloatVal("Tempo Delta"), 5000.0);
}
