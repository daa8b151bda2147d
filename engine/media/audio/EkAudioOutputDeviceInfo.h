#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <cstdint>
#include <vector>

// Sample types of SEkAudioDeviceFormat.
enum EkAudioDeviceSampleType : int32_t {
    EkAudioDeviceSignedInt = 1,
    EkAudioDeviceUnsignedInt = 2,
    EkAudioDeviceFloat = 3,
};

// What an audio output device offers.
struct SEkAudioDeviceFormat {
    int32_t channelCount = 0;
    // Bits per sample.
    int32_t sampleSize = 0;
    int32_t sampleRate = 0;
    int32_t sampleType = 0;
};

// The description of the audio output device that the engine keeps for its
// lifetime and the engine timeline and the format helpers read.
class CEkAbstractAudioOutputDeviceInfo : public CEkRefCountedObjBase {
public:
    virtual SEkAudioDeviceFormat preferredFormat() const = 0;
    // Copy the device's lists into the caller's.
    virtual void supportedSampleRates(std::vector<int32_t>* rates) const = 0;
    virtual void supportedSampleSizes(std::vector<int32_t>* sizes) const = 0;
};

// The three queries of a description that may be null: without one the
// format is all zero and the lists are left as they are.
SEkAudioDeviceFormat EkAudioDeviceInfoPreferredFormat(const CEkAbstractAudioOutputDeviceInfo* info);
void EkAudioDeviceInfoSampleRates(const CEkAbstractAudioOutputDeviceInfo* info,
                                  std::vector<int32_t>* rates);
void EkAudioDeviceInfoSampleSizes(const CEkAbstractAudioOutputDeviceInfo* info,
                                  std::vector<int32_t>* sizes);
