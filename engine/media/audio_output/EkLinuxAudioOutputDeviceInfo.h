#pragma once

#include "engine/media/audio_output/EkAudioOutputTarget.h"

// The description of the device that sound goes to: ALSA's PCM of the target
// or the paced null device, with what it offers. The preferred format is
// always 2 channels, 16 bits, 44100 Hz, signed integer.
class CEkLinuxAudioOutputDeviceInfo : public CEkAbstractAudioOutputDeviceInfo {
public:
    // The lists of the paced null device: every rate, size and channel count
    // asked about.
    static CEkLinuxAudioOutputDeviceInfo* createPacedNull(const SEkAudioOutputTarget& target);
    // ALSA's lists, as far as the PCM accepts them; null when the PCM does not
    // open and `keepWhenClosed` is false, else a description with empty lists.
    static CEkLinuxAudioOutputDeviceInfo* createAlsa(const SEkAudioOutputTarget& target,
                                                     bool keepWhenClosed);

    SEkAudioDeviceFormat preferredFormat() const override;
    void supportedSampleRates(std::vector<int32_t>* rates) const override;
    void supportedSampleSizes(std::vector<int32_t>* sizes) const override;
    const std::vector<int32_t>& channelCounts() const { return m_channelCounts; }
    const std::vector<int32_t>& sampleTypes() const { return m_sampleTypes; }

    // EkAudioOutputAlsa or EkAudioOutputPacedNull.
    EkAudioOutputBackend backend() const { return m_backend; }
    const SEkAudioOutputTarget& target() const { return m_target; }

private:
    CEkLinuxAudioOutputDeviceInfo(EkAudioOutputBackend backend, const SEkAudioOutputTarget& target);

    EkAudioOutputBackend m_backend;
    SEkAudioOutputTarget m_target;
    std::vector<int32_t> m_sampleRates;
    std::vector<int32_t> m_channelCounts;
    std::vector<int32_t> m_sampleSizes;
    std::vector<int32_t> m_sampleTypes;
};
