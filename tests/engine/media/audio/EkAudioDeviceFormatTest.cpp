/*
 * Checks how a sound device's format is turned into the engine's sample format, and how a device's
 * preferred format is adjusted to a sample size it lists. A stub description supplies the
 * preferred format and the size list, and a log capture is compared with the exact warning, so a
 * case with an empty message also proves that nothing was logged. The last test passes a null
 * description to the same functions.
 */
#include "engine/media/audio/EkAudioDeviceFormat.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CTestAudioDevice : public CEkAbstractAudioOutputDeviceInfo {
public:
    CTestAudioDevice(SEkAudioDeviceFormat preferred, std::vector<int32_t> sizes)
        : m_preferred(preferred), m_sizes(std::move(sizes))
    {
    }
    SEkAudioDeviceFormat preferredFormat() const override { return m_preferred; }
    void supportedSampleRates(std::vector<int32_t>* rates) const override
    {
        *rates = {44100, 48000};
    }
    void supportedSampleSizes(std::vector<int32_t>* sizes) const override { *sizes = m_sizes; }

private:
    SEkAudioDeviceFormat m_preferred;
    std::vector<int32_t> m_sizes;
};

} // namespace

TEST(EkAudioDeviceFormat, DeviceFormatsToEngineSettings)
{
    struct Case {
        int32_t type, bits, format;
        const char* message;
    };
    // A size the engine lacks still gives a format of the same type along with the warning: 64-bit
    // float becomes 3, the 32-bit float format, and 24-bit signed becomes 1, the 16-bit one.
    const Case cases[] = {
        {EkAudioDeviceUnsignedInt, 8, 0, ""},
        {EkAudioDeviceSignedInt, 16, 1, ""},
        {EkAudioDeviceSignedInt, 32, 2, ""},
        {EkAudioDeviceFloat, 32, 3, ""},
        {EkAudioDeviceUnsignedInt, 16, 0, "Unsupported sample size 16 of unsigned integer type!\n"},
        {EkAudioDeviceFloat, 64, 3, "Unsupported sample size 64 of float type!\n"},
        {EkAudioDeviceSignedInt, 24, 1, "Unsupported sample size 24 of signed integer type!\n"},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        const SEkAudioResolution resolution =
            EkAudioDeviceFormatToResolution({6, c.bits, 22050, c.type});
        EXPECT_EQ(resolution.sampleFormat, c.format) << c.type << " " << c.bits;
        EXPECT_EQ(resolution.sampleRate, 22050);
        EXPECT_EQ(resolution.channelCount, 6);
        EXPECT_EQ(log.text(), c.message);
    }
}

TEST(EkAudioDeviceFormat, NearestSupportedSampleSize)
{
    struct Case {
        int32_t type, preferredBits;
        std::vector<int32_t> listed;
        int32_t bits;
        const char* message;
    };
    // Signed 24 takes 16 when both 16 and 32 are listed, and 32 only when 16 is absent. If nothing
    // listed fits, the preferred size stays and a warning is logged, but signed 32 with an empty
    // list stays 32 silently.
    const Case cases[] = {
        {EkAudioDeviceSignedInt, 24, {16, 32}, 16, ""},
        {EkAudioDeviceSignedInt, 24, {32}, 32, ""},
        {EkAudioDeviceSignedInt,
         24,
         {8},
         24,
         "Failed to find a proper sample size of signed integer type!\n"},
        {EkAudioDeviceSignedInt, 32, {}, 32, ""},
        {EkAudioDeviceUnsignedInt, 16, {8, 16}, 8, ""},
        {EkAudioDeviceUnsignedInt,
         16,
         {16},
         16,
         "Failed to find a proper sample size of unsigned integer type!\n"},
        {EkAudioDeviceFloat, 64, {32}, 32, ""},
        {EkAudioDeviceFloat, 64, {16}, 64, "Failed to find a proper sample size of float type!\n"},
        {7, 16, {16}, 16, "Invalid sample type!\n"},
    };
    for (const Case& c : cases) {
        auto* device = new CTestAudioDevice({2, c.preferredBits, 48000, c.type}, c.listed);
        EkLogCapture log;
        // Rate 8000 and 8 channels match no expected result, so a field the call left unwritten
        // would show.
        SEkAudioDeviceFormat format{8, 8, 8000, EkAudioDeviceUnsignedInt};
        EkNearestSupportedAudioDeviceFormat(&format, device);
        EXPECT_EQ(format.sampleSize, c.bits) << c.type << " " << c.preferredBits;
        EXPECT_EQ(format.sampleRate, 48000);
        EXPECT_EQ(format.channelCount, 2);
        EXPECT_EQ(format.sampleType, c.type);
        EXPECT_EQ(log.text(), c.message);
        device->release();
    }
}

TEST(EkAudioDeviceFormat, QueriesOfAMissingDescription)
{
    const SEkAudioDeviceFormat format = EkAudioDeviceInfoPreferredFormat(nullptr);
    EXPECT_EQ(format.sampleRate, 0);
    EXPECT_EQ(format.sampleType, 0);
    // Filled beforehand to show that a null description leaves the caller's list alone instead of
    // clearing it.
    std::vector<int32_t> list{1, 2};
    EkAudioDeviceInfoSampleRates(nullptr, &list);
    EkAudioDeviceInfoSampleSizes(nullptr, &list);
    EXPECT_EQ(list, (std::vector<int32_t>{1, 2}));
    EkLogCapture log;
    SEkAudioDeviceFormat nearest{2, 16, 44100, 1};
    EkNearestSupportedAudioDeviceFormat(&nearest, nullptr);
    // The rate falls from 44100 to 0: the format is overwritten by the empty preferred one, whose
    // type 0 then counts as invalid.
    EXPECT_EQ(nearest.sampleRate, 0);
    EXPECT_EQ(log.text(), "Invalid sample type!\n");
}
