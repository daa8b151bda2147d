#pragma once

#include "engine/media/audio/EkAudioOutputDeviceInfo.h"
#include "engine/project/EkTimelineSettings.h"

// The engine's audio settings for a device format: rate and channels copied,
// the sample format from type and size (u8, s16, s32, float). A size the type
// does not offer logs a critical message and falls back to u8, float or s16;
// so does a type that is none of the three (as signed integer).
SEkAudioResolution EkAudioDeviceFormatToResolution(const SEkAudioDeviceFormat& format);

// Replaces the format by the device's preferred one, then picks a sample size
// of its type that the device lists (signed: 16, else 32; unsigned: 8; float:
// 32), keeping a size that already fits. When none fits the size stays and a
// critical message says so.
void EkNearestSupportedAudioDeviceFormat(SEkAudioDeviceFormat* format,
                                         const CEkAbstractAudioOutputDeviceInfo* device);
