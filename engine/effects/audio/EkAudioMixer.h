#pragma once

#include "engine/effects/audio/EkBaseAudioEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// Per-input gain arrays of "audio_mixer"; a missing entry takes 1, 0, 1, 0.
constexpr int32_t EkAudioMixerParamLeftToLeft = -100;
constexpr int32_t EkAudioMixerParamLeftToRight = -200;
constexpr int32_t EkAudioMixerParamRightToRight = -300;
constexpr int32_t EkAudioMixerParamRightToLeft = -400;
// The progress of "audio_fading", 0 to 1.
constexpr int32_t EkAudioFadingParamProgress = 100;
// The two levels of "audio_volume", applied by the audio source, not here.
constexpr int32_t EkAudioVolumeParamLeft = 100;
constexpr int32_t EkAudioVolumeParamRight = 200;

class CEkAudioMixerDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return EkAudioEffectNeedsSettings; }
    int32_t getMaxInputCount() override { return 512; }

protected:
    void defineParameters() override;
};

class CEkAudioFadingDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return EkAudioEffectNeedsSettings; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return EkAudioFadingParamProgress; }

protected:
    void defineParameters() override;
};

class CEkAudioVolumeDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return EkAudioEffectNeedsSettings; }

protected:
    void defineParameters() override;
};

// Mixes packed stereo 16-bit or float inputs through the stereo gain matrix.
class CEkStereoGainEffect : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
    // The four gains of input index: left to left, left to right, right to
    // right, right to left.
    virtual void gainsOf(IEkEffectSettings* settings, uint32_t index, float gains[4]) = 0;
};

class CEkAudioMixer : public CEkStereoGainEffect {
protected:
    bool isIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    int32_t renderMode, uint32_t* inputIndex) override;
    void gainsOf(IEkEffectSettings* settings, uint32_t index, float gains[4]) override;
};

// The crossfade transition: from weighted 1 - progress, to weighted progress.
class CEkAudioFading : public CEkStereoGainEffect {
protected:
    bool isIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    int32_t renderMode, uint32_t* inputIndex) override;
    void gainsOf(IEkEffectSettings* settings, uint32_t index, float gains[4]) override;
};

// Always an identity: the clip's volume is applied by the audio source.
class CEkAudioVolume : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>*) override {}
    void getSupportedChannelCounts(std::vector<int32_t>*) override {}
    bool isIdentity(IEkAudioSamples**, uint32_t, IEkEffectSettings*, int32_t,
                    uint32_t* inputIndex) override
    {
        *inputIndex = 0;
        return true;
    }
    EkResult renderEffect(IEkAudioSamples**, uint32_t, IEkEffectSettings*, IEkEffectContext*,
                          int32_t, IEkAudioSamples**) override
    {
        return EkOk;
    }
};
