/*
 * Puts a null check in front of the virtual queries of a device description, so that callers such
 * as the format helpers can pass one on without testing it first.
 */
#include "engine/media/audio/EkAudioOutputDeviceInfo.h"

SEkAudioDeviceFormat EkAudioDeviceInfoPreferredFormat(const CEkAbstractAudioOutputDeviceInfo* info)
{
    return info ? info->preferredFormat() : SEkAudioDeviceFormat{};
}

void EkAudioDeviceInfoSampleRates(const CEkAbstractAudioOutputDeviceInfo* info,
                                  std::vector<int32_t>* rates)
{
    if (info)
        info->supportedSampleRates(rates);
}

void EkAudioDeviceInfoSampleSizes(const CEkAbstractAudioOutputDeviceInfo* info,
                                  std::vector<int32_t>* sizes)
{
    if (info)
        info->supportedSampleSizes(sizes);
}
