/*
 * Opens and closes one ALSA playback PCM and maps device formats to ALSA sample formats. open()
 * first closes what is held, then loads a private configuration if the target names a file, and
 * opens the PCM under it. A failed open() ends in close(), so the object holds either an open PCM
 * or nothing.
 */
#include "engine/media/audio_output/EkAlsaPcm.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/audio_output/EkAudioOutputTarget.h"

CEkAlsaPcm::~CEkAlsaPcm()
{
    close();
}

int CEkAlsaPcm::open(const SEkAudioOutputTarget& target)
{
    close();
    int error = 0;
    if (target.alsaConfigPath.empty()) {
        error = snd_pcm_open(&m_pcm, target.alsaPcmName.c_str(), SND_PCM_STREAM_PLAYBACK,
                             SND_PCM_NONBLOCK);
    }
    else {
        error = loadConfig(target.alsaConfigPath);
        if (error == 0)
            error = snd_pcm_open_lconf(&m_pcm, target.alsaPcmName.c_str(), SND_PCM_STREAM_PLAYBACK,
                                       SND_PCM_NONBLOCK, m_config);
    }
    if (error < 0) {
        ekWarning("Failed to open ALSA PCM \"%s\": %s", target.alsaPcmName.c_str(),
                  snd_strerror(error));
        close();
    }
    return error;
}

void CEkAlsaPcm::close()
{
    if (m_pcm) {
        // Frames still queued are discarded rather than played out. The configuration goes after
        // the PCM opened under it.
        snd_pcm_drop(m_pcm);
        snd_pcm_close(m_pcm);
        m_pcm = nullptr;
    }
    if (m_config) {
        snd_config_delete(m_config);
        m_config = nullptr;
    }
}

int CEkAlsaPcm::loadConfig(const std::string& path)
{
    // This makes an empty root that snd_config_load fills from the file. If a later step fails,
    // m_config stays set and open() frees it through close().
    int error = snd_config_top(&m_config);
    if (error < 0)
        return error;
    snd_input_t* input = nullptr;
    error = snd_input_stdio_open(&input, path.c_str(), "r");
    if (error < 0)
        return error;
    error = snd_config_load(m_config, input);
    snd_input_close(input);
    return error;
}

// Sizes a type does not list leave the switch: signed 16 gives S16, but signed 8 gives
// SND_PCM_FORMAT_UNKNOWN.
snd_pcm_format_t EkAlsaSampleFormat(const SEkAudioDeviceFormat& format)
{
    switch (format.sampleType) {
    case EkAudioDeviceSignedInt:
        if (format.sampleSize == 16)
            return SND_PCM_FORMAT_S16;
        if (format.sampleSize == 32)
            return SND_PCM_FORMAT_S32;
        break;
    case EkAudioDeviceUnsignedInt:
        if (format.sampleSize == 8)
            return SND_PCM_FORMAT_U8;
        break;
    case EkAudioDeviceFloat:
        if (format.sampleSize == 32)
            return SND_PCM_FORMAT_FLOAT;
        break;
    default:
        break;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}
