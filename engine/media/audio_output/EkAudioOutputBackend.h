#pragma once

#include "engine/media/audio_output/EkAudioOutput.h"
#include "engine/media/audio_output/EkAudioOutputTarget.h"

// The description of the device that the process-wide target chooses
// (counted; the caller owns the reference). Never null: when ALSA does not
// open, it describes the paced null device.
CEkAbstractAudioOutputDeviceInfo* CreateAudioOutputDeviceInfo();
CEkAbstractAudioOutputDeviceInfo* CreateAudioOutputDeviceInfo(const SEkAudioOutputTarget& target);

// A factory (reference count 1) of devices of the back end and target that
// `device` was made for; nothing when `result` is null. A description not
// made by CreateAudioOutputDeviceInfo, or none, gives the paced null device.
void CreateAudioOutputFactory(const CEkAbstractAudioOutputDeviceInfo* device,
                              IEkAudioOutputFactory** result);
