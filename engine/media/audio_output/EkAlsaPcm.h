#pragma once

#include "engine/media/audio/EkAudioOutputDeviceInfo.h"

#include <alsa/asoundlib.h>
#include <string>

struct SEkAudioOutputTarget;

// An ALSA playback PCM opened without blocking, with the configuration it was
// opened under when the target names one of its own (kept until the PCM is
// closed, as the PCM may refer to it).
class CEkAlsaPcm {
public:
    CEkAlsaPcm() = default;
    ~CEkAlsaPcm();
    CEkAlsaPcm(const CEkAlsaPcm&) = delete;
    CEkAlsaPcm& operator=(const CEkAlsaPcm&) = delete;

    // 0 or a negative errno; a failure also logs a warning.
    int open(const SEkAudioOutputTarget& target);
    void close();
    snd_pcm_t* handle() const { return m_pcm; }

private:
    int loadConfig(const std::string& path);

    snd_pcm_t* m_pcm = nullptr;
    snd_config_t* m_config = nullptr;
};

// The ALSA sample format of a device format; SND_PCM_FORMAT_UNKNOWN when the
// type and size have none.
snd_pcm_format_t EkAlsaSampleFormat(const SEkAudioDeviceFormat& format);
