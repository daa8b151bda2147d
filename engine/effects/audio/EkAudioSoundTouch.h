#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"

#include <memory>

namespace soundtouch {
class SoundTouch;
}

constexpr int32_t EkAudioSoundTouchParamTempo = 100;
constexpr int32_t EkAudioSoundTouchParamPitch = 200;
constexpr int32_t EkAudioSoundTouchParamRate = 300;
constexpr int32_t EkAudioSoundTouchParamSpeech = 400;
constexpr int32_t EkAudioSoundTouchParamTempoEnabled = 500;

// One clip's tempo and pitch processor and the shape it is configured for.
class CEkAudioSoundTouchContext : public CEkBaseEffectContext {
public:
    explicit CEkAudioSoundTouchContext(IEkEffectDescriptor* descriptor);

    int32_t sampleRate = 0;
    int32_t channels = 0;
    std::unique_ptr<soundtouch::SoundTouch> processor;

protected:
    ~CEkAudioSoundTouchContext() override;
    void resetState() override;
};

class CEkAudioSoundTouchDesc : public CEkAudioContextDesc<CEkAudioSoundTouchContext> {
public:
    using CEkAudioContextDesc::CEkAudioContextDesc;

protected:
    void defineParameters() override;
};

// Tempo, pitch and playback rate through SoundTouch. Gives fewer or more
// frames than it takes, none while the processor fills; Flush hands out the
// rest.
class CEkAudioSoundTouch : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    bool isIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
    void flush(IEkEffectContext* context, IEkEffectSettings* settings,
               IEkAudioSamples** output) override;

private:
    // The frames the processor holds in a new float buffer; none when empty.
    EkResult receiveAll(CEkAudioSoundTouchContext* state, IEkAudioSamples** output);
};
