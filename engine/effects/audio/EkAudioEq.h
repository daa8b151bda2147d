#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"

#include <array>

constexpr int EkAudioEqBandCount = 30;
// Band gains are ids 100 to 3000 (band n at 100 n); the pre-amplifier 3100.
constexpr int32_t EkAudioEqParamPreamp = 3100;

// One clip's filter history: the last three inputs and outputs of every band
// and channel, with the ring indices.
class CEkAudioEqContext : public CEkBaseEffectContext {
public:
    explicit CEkAudioEqContext(IEkEffectDescriptor* descriptor);

    using History = std::array<std::array<std::array<float, 2>, EkAudioEqBandCount>, 3>;
    History inputs;
    History outputs;
    int i;
    int j;
    int k;

protected:
    void resetState() override;
};

// Keeps its history per use, not in the instance that all clips share, so
// that two clips with an equaliser do not run through one history.
class CEkAudioEqDesc : public CEkAudioContextDesc<CEkAudioEqContext> {
public:
    using CEkAudioContextDesc::CEkAudioContextDesc;

protected:
    void defineParameters() override;
};

// A 30-band graphic equaliser of one-third-octave band-pass filters in
// parallel, with a pre-amplifier; its coefficients are made for 48 kHz.
class CEkAudioEq : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    bool isIdentity(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                    int32_t renderMode, uint32_t* inputIndex) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
};
