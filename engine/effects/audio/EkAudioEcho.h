#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"

#include <vector>

constexpr int32_t EkAudioEchoParamDelay = 100;
constexpr int32_t EkAudioEchoParamDecay = 200;

// One clip's delay line.
class CEkAudioEchoContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    int32_t delayFrames = 0;
    int32_t channels = 0;
    // delayFrames x channels, frame-interleaved; empty until first use.
    std::vector<float> line;
    int32_t position = 0;

protected:
    void resetState() override;
};

class CEkAudioEchoDesc : public CEkAudioContextDesc<CEkAudioEchoContext> {
public:
    using CEkAudioContextDesc::CEkAudioContextDesc;

protected:
    void defineParameters() override;
};

// A feedback delay: y = decay x line + x, written back into the line.
class CEkAudioEcho : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
};
