/*
 * Checks how an output target is turned into a device description, and how a factory made from
 * that description creates devices. The tests cover the paced null backend, ALSA with and without
 * the fallback to it, and a PCM defined in a configuration file written by the test. The backend
 * is settled when the description is made, while a device reports an open failure only from
 * Start(). Descriptions, factories and devices are reference counted, so each test gives back what
 * it obtained.
 */
#include "engine/media/audio_output/EkAudioOutputBackend.h"
#include "engine/media/audio_output/EkLinuxAudioOutputDeviceInfo.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Releases a counted description at the end of a scope.
struct InfoHolder {
    // Must not be null, since the destructor releases it unchecked. A copied holder would release
    // the same reference twice.
    CEkAbstractAudioOutputDeviceInfo* info;
    ~InfoHolder() { info->release(); }
    // Gives null if the description is of another class, so the tests assert it before use.
    const CEkLinuxAudioOutputDeviceInfo* linux() const
    {
        return dynamic_cast<const CEkLinuxAudioOutputDeviceInfo*>(info);
    }
};

SEkAudioOutputTarget alsaTarget(EkAudioOutputBackend backend, const std::string& pcm,
                                const std::string& config = {})
{
    SEkAudioOutputTarget target;
    target.backend = backend;
    target.alsaPcmName = pcm;
    target.alsaConfigPath = config;
    return target;
}

// Starts a device of the description's factory with the preferred format.
bool startDevice(const CEkAbstractAudioOutputDeviceInfo* info, IEkAudioOutput** device)
{
    IEkAudioOutputFactory* factory = nullptr;
    CreateAudioOutputFactory(info, &factory);
    EXPECT_EQ(factory->CreateAudioOutput(info->preferredFormat(), device), EkOk);
    // The device is started after the factory reference is given back, so it must not depend on
    // the caller keeping the factory.
    factory->Release();
    // The caller owns the device and has to release it even when this returns false.
    return (*device)->Start();
}

TEST(AudioOutputBackend, PacedNullDescriptionListsEverythingAskedAbout)
{
    // The PCM name has no say here: asking for the null backend gives it whatever the name.
    InfoHolder holder{CreateAudioOutputDeviceInfo(alsaTarget(EkAudioOutputPacedNull, "default"))};
    ASSERT_TRUE(holder.linux());
    EXPECT_EQ(holder.linux()->backend(), EkAudioOutputPacedNull);
    const SEkAudioDeviceFormat preferred = holder.info->preferredFormat();
    EXPECT_EQ(preferred.channelCount, 2);
    EXPECT_EQ(preferred.sampleSize, 16);
    EXPECT_EQ(preferred.sampleRate, 44100);
    EXPECT_EQ(preferred.sampleType, EkAudioDeviceSignedInt);
    std::vector<int32_t> rates, sizes;
    holder.info->supportedSampleRates(&rates);
    holder.info->supportedSampleSizes(&sizes);
    EXPECT_EQ(rates, (std::vector<int32_t>{11025, 22050, 44100, 48000, 96000}));
    EXPECT_EQ(sizes, (std::vector<int32_t>{8, 16}));
    EXPECT_EQ(holder.linux()->channelCounts(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(holder.linux()->sampleTypes(),
              (std::vector<int32_t>{EkAudioDeviceSignedInt, EkAudioDeviceUnsignedInt}));
}

TEST(AudioOutputBackend, AlsaThatDoesNotOpenFallsBackOrFailsEveryStart)
{
    // Without the fallback the description stays ALSA's, with empty lists,
    // and each start of its devices fails.
    InfoHolder alsa{CreateAudioOutputDeviceInfo(alsaTarget(EkAudioOutputAlsa, "ek_no_such_pcm"))};
    ASSERT_TRUE(alsa.linux());
    EXPECT_EQ(alsa.linux()->backend(), EkAudioOutputAlsa);
    std::vector<int32_t> sizes;
    alsa.info->supportedSampleSizes(&sizes);
    EXPECT_TRUE(sizes.empty());
    IEkAudioOutput* device = nullptr;
    // Each round makes a new device from the same description, showing that the failure repeats.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(startDevice(alsa.info, &device));
        EXPECT_EQ(device->GetState(), EkAudioOutputClosed);
        EXPECT_EQ(device->GetLastError(), EkAudioOutputOpenError);
        // A device that is not open reports a zeroed format.
        EXPECT_EQ(device->GetFormat().sampleRate, 0);
        device->Release();
    }

    // The same missing PCM, now with the fallback allowed: the description itself already names
    // the null backend, so its devices start.
    InfoHolder fallback{
        CreateAudioOutputDeviceInfo(alsaTarget(EkAudioOutputAlsaOrNull, "ek_no_such_pcm"))};
    ASSERT_TRUE(fallback.linux());
    EXPECT_EQ(fallback.linux()->backend(), EkAudioOutputPacedNull);
    EXPECT_TRUE(startDevice(fallback.info, &device));
    device->Release();
}

TEST(AudioOutputBackend, AlsaPcmOfAConfigurationFileOfItsOwn)
{
    const std::string config = EkFreshTestFolder() + "/asound.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // description is made from it. The PCM uses ALSA's null plugin and needs no sound hardware.
    std::ofstream(config) << "pcm.ek_silent { type null }\n";
    InfoHolder holder{
        CreateAudioOutputDeviceInfo(alsaTarget(EkAudioOutputAlsaOrNull, "ek_silent", config))};
    ASSERT_TRUE(holder.linux());
    EXPECT_EQ(holder.linux()->backend(), EkAudioOutputAlsa);
    std::vector<int32_t> rates;
    holder.info->supportedSampleRates(&rates);
    EXPECT_EQ(rates, (std::vector<int32_t>{11025, 22050, 44100, 48000, 96000}));

    IEkAudioOutput* device = nullptr;
    ASSERT_TRUE(startDevice(holder.info, &device));
    // In stereo 16-bit at 44100 Hz a frame takes 4 bytes, so 7056 bytes are 1764 frames, or 40 ms.
    EXPECT_EQ(device->GetPeriodSize(), 7056);
    const std::vector<uint8_t> period(7056);
    EXPECT_EQ(device->Write(period.data(), int64_t(period.size())), 7056);
    EXPECT_EQ(device->GetState(), EkAudioOutputPlaying);
    device->Stop();
    // Stop() also clears the format, as on a device that never opened.
    EXPECT_EQ(device->GetFormat().sampleRate, 0);
    device->Release();
}

TEST(AudioOutputBackend, ProcessWideTargetChoosesTheDescription)
{
    const SEkAudioOutputTarget previous = EkAudioOutputTarget();
    EkSetAudioOutputTarget(alsaTarget(EkAudioOutputAlsa, "ek_no_such_pcm"));
    InfoHolder holder{CreateAudioOutputDeviceInfo()};
    // Restored before the first assertion, because a failed ASSERT leaves the test at once and
    // would pass this target on to later tests. The description keeps the target it was made with,
    // as the PCM name below shows.
    EkSetAudioOutputTarget(previous);
    ASSERT_TRUE(holder.linux());
    EXPECT_EQ(holder.linux()->backend(), EkAudioOutputAlsa);
    EXPECT_EQ(holder.linux()->target().alsaPcmName, "ek_no_such_pcm");
}

TEST(AudioOutputBackend, FactoryAnswersItsInterfacesAndChecksItsResult)
{
    IEkAudioOutputFactory* factory = nullptr;
    CreateAudioOutputFactory(nullptr, &factory); // no description: paced null devices
    ASSERT_TRUE(factory);
    // A null result pointer must be tolerated; the call has no return value to check.
    CreateAudioOutputFactory(nullptr, nullptr);
    EXPECT_EQ(factory->CreateAudioOutput({2, 16, 44100, 1}, nullptr), EkErrNullPointer);

    void* answer = nullptr;
    EXPECT_EQ(factory->QueryInterface(EkIID_IEkAudioOutputFactory, &answer), EkOk);
    EXPECT_EQ(answer, static_cast<void*>(factory));
    // Gives back the reference added by the successful query. The refused query below adds none,
    // so no release follows it.
    factory->Release();
    EXPECT_EQ(factory->QueryInterface(EkIID_IEkAudioOutput, &answer), EkErrNoInterface);

    IEkAudioOutput* device = nullptr;
    ASSERT_EQ(factory->CreateAudioOutput({2, 16, 44100, 1}, &device), EkOk);
    EXPECT_EQ(device->GetState(), EkAudioOutputClosed);
    EXPECT_EQ(device->GetLastError(), EkAudioOutputNoError);
    EXPECT_EQ(device->QueryInterface(EkIID_IEkAudioOutput, &answer), EkOk);
    EXPECT_EQ(answer, static_cast<void*>(device));
    device->Release();
    // Starting after that release shows that the query had added a reference and the device is
    // still alive.
    EXPECT_TRUE(device->Start());
    // The last reference is dropped while the device is running, without a Stop() first.
    device->Release();
    factory->Release();
}

} // namespace
