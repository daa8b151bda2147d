#pragma once

#include "engine/media/audio_output/EkAlsaPcm.h"
#include "engine/media/audio_output/EkAudioOutputBase.h"

// A device over an ALSA playback PCM: writes never block, the device holds
// five periods, and the buffered size is what the PCM reports as its delay.
// After an underrun the PCM is prepared again and the write goes on.
class CEkAlsaAudioOutput : public CEkAudioOutputBase {
public:
    CEkAlsaAudioOutput(const SEkAudioDeviceFormat& format, const SEkAudioOutputTarget& target);
    ~CEkAlsaAudioOutput();

    void Stop() override;
    void Reset() override;
    int64_t Write(const void* bytes, int64_t byteCount) override;
    int64_t GetBufferedSize() override;

private:
    bool openDevice() override;
    // 0 or a negative errno, with the step that failed logged.
    int configure();
    // Frames written, or a negative errno after one recovery from an
    // underrun or a suspend.
    snd_pcm_sframes_t writeFrames(const void* bytes, snd_pcm_uframes_t frames);

    CEkAlsaPcm m_pcm;
};
