/*
 * Builds the device descriptions: fixed lists for the paced null device, probed lists for ALSA.
 * createAlsa opens the target's PCM just long enough to ask which sizes, rates and channel counts
 * it accepts. The PCM is a local object, so it is closed again on every return and a device can
 * open it afterwards.
 */
#include "engine/media/audio_output/EkLinuxAudioOutputDeviceInfo.h"

#include "engine/media/audio_output/EkAlsaPcm.h"

namespace {

// What a device is asked about, in the order its lists keep.
constexpr int32_t kSampleRates[] = {11025, 22050, 44100, 48000, 96000};
constexpr int32_t kChannelCounts[] = {1, 2};
struct SizeFormat {
    int32_t bits;
    snd_pcm_format_t format;
};
// The size decides the type that is probed: 8 bits as unsigned, 16 bits as signed.
constexpr SizeFormat kSampleSizes[] = {{8, SND_PCM_FORMAT_U8}, {16, SND_PCM_FORMAT_S16}};

} // namespace

CEkLinuxAudioOutputDeviceInfo::CEkLinuxAudioOutputDeviceInfo(EkAudioOutputBackend backend,
                                                             const SEkAudioOutputTarget& target)
    : m_backend(backend), m_target(target)
{
}

CEkLinuxAudioOutputDeviceInfo*
CEkLinuxAudioOutputDeviceInfo::createPacedNull(const SEkAudioOutputTarget& target)
{
    auto* info = new CEkLinuxAudioOutputDeviceInfo(EkAudioOutputPacedNull, target);
    info->m_sampleRates.assign(std::begin(kSampleRates), std::end(kSampleRates));
    info->m_channelCounts.assign(std::begin(kChannelCounts), std::end(kChannelCounts));
    for (const SizeFormat& size : kSampleSizes)
        info->m_sampleSizes.push_back(size.bits);
    info->m_sampleTypes = {EkAudioDeviceSignedInt, EkAudioDeviceUnsignedInt};
    return info;
}

CEkLinuxAudioOutputDeviceInfo*
CEkLinuxAudioOutputDeviceInfo::createAlsa(const SEkAudioOutputTarget& target, bool keepWhenClosed)
{
    CEkAlsaPcm pcm;
    const bool opened = pcm.open(target) >= 0;
    if (!opened && !keepWhenClosed)
        return nullptr;
    auto* info = new CEkLinuxAudioOutputDeviceInfo(EkAudioOutputAlsa, target);
    // The types are listed without asking the PCM, so they are present even when the other lists
    // stay empty.
    info->m_sampleTypes = {EkAudioDeviceSignedInt, EkAudioDeviceUnsignedInt};
    snd_pcm_hw_params_t* hw = nullptr;
    // The memory lies on this function's stack and must not be kept past its return.
    snd_pcm_hw_params_alloca(&hw);
    if (!opened || snd_pcm_hw_params_any(pcm.handle(), hw) < 0)
        return info;
    // The tests do not narrow `hw`, so each value is checked on its own against everything the PCM
    // offers. Two listed values need not work together.
    for (const SizeFormat& size : kSampleSizes) {
        if (snd_pcm_hw_params_test_format(pcm.handle(), hw, size.format) == 0)
            info->m_sampleSizes.push_back(size.bits);
    }
    for (int32_t rate : kSampleRates) {
        // Direction 0 asks for the exact rate: a PCM fixed at 48000 Hz lists 48000 and nothing
        // else.
        if (snd_pcm_hw_params_test_rate(pcm.handle(), hw, rate, 0) == 0)
            info->m_sampleRates.push_back(rate);
    }
    for (int32_t channels : kChannelCounts) {
        if (snd_pcm_hw_params_test_channels(pcm.handle(), hw, channels) == 0)
            info->m_channelCounts.push_back(channels);
    }
    return info;
}

SEkAudioDeviceFormat CEkLinuxAudioOutputDeviceInfo::preferredFormat() const
{
    // Not checked against the probed lists, which may lack these values.
    return {2, 16, 44100, EkAudioDeviceSignedInt};
}

void CEkLinuxAudioOutputDeviceInfo::supportedSampleRates(std::vector<int32_t>* rates) const
{
    *rates = m_sampleRates;
}

void CEkLinuxAudioOutputDeviceInfo::supportedSampleSizes(std::vector<int32_t>* sizes) const
{
    *sizes = m_sampleSizes;
}
