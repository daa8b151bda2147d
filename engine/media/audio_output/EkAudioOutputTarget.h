#pragma once

#include "engine/media/audio/EkAudioOutputDeviceInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Which back end the device description and its factory use.
enum EkAudioOutputBackend : int32_t {
    // ALSA when its PCM opens at the time the description is made, else the
    // paced null device.
    EkAudioOutputAlsaOrNull = 0,
    // ALSA even when its PCM does not open now (every Start then fails).
    EkAudioOutputAlsa = 1,
    // The paced null device, whatever ALSA offers.
    EkAudioOutputPacedNull = 2,
};

// One buffer the paced null device played: when it began to sound on the
// monotonic clock, and its bytes in the device's open format.
struct SEkPlayedAudioBuffer {
    int64_t startNs = 0;
    SEkAudioDeviceFormat format;
    std::vector<uint8_t> bytes;
};

// Collects what paced null devices play, for tests that check the sound
// that came out. Buffers dropped by Reset or Stop before they began to sound
// are taken out again. Safe to read from another thread.
class CEkPlayedAudioRecorder {
public:
    void add(SEkPlayedAudioBuffer buffer);
    // Forgets the buffers that would have begun at or after `ns`.
    void dropFrom(int64_t ns);
    std::vector<SEkPlayedAudioBuffer> buffers() const;

private:
    mutable std::mutex m_mutex;
    std::vector<SEkPlayedAudioBuffer> m_buffers;
};

// Where sound goes. The default is ALSA's "default" PCM under the system's
// configuration, falling back to the paced null device.
struct SEkAudioOutputTarget {
    EkAudioOutputBackend backend = EkAudioOutputAlsaOrNull;
    std::string alsaPcmName = "default";
    // An ALSA configuration file used instead of the system's, as
    // ALSA_CONFIG_PATH would be; empty for the system's own.
    std::string alsaConfigPath;
    // The paced null device's clock in nanoseconds; empty for CLOCK_MONOTONIC.
    std::function<int64_t()> monotonicNs;
    // When set, paced null devices record what they play into it.
    std::shared_ptr<CEkPlayedAudioRecorder> recorder;
};

// The process-wide target that CreateAudioOutputDeviceInfo() reads. Tests
// and tools set it before the engine makes its device description.
void EkSetAudioOutputTarget(const SEkAudioOutputTarget& target);
SEkAudioOutputTarget EkAudioOutputTarget();
