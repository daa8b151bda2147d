/*
 * Declares the swept filter effect, its parameter ids and the context that carries its state
 * between renders. The descriptor ties the parameters to that context type, and the effect finds
 * its channel state there at each render.
 */
#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"

#include <array>

constexpr int32_t EkAudioWahwahParamFrequency = 100;
constexpr int32_t EkAudioWahwahParamPhase = 200;
constexpr int32_t EkAudioWahwahParamDepth = 300;
constexpr int32_t EkAudioWahwahParamResonance = 400;
constexpr int32_t EkAudioWahwahParamOffset = 500;

// One clip's sweep and filter state, per channel.
class CEkAudioWahwahContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // Depth and offset are fractions from 0 to 1, phase is in radians and step in radians per
    // sample. x1 and y1 are the latest input and output, x2 and y2 the ones before.
    struct SChannel {
        double depth = 0, offset = 0, phase = 0, step = 0;
        int64_t counter = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double b0 = 0, b1 = 0, b2 = 0, a0 = 0, a1 = 0, a2 = 0;
    };

    // Zero means that no render has set up the state yet.
    int32_t sampleRate = 0;
    int32_t channels = 0;
    // Sized for the one or two channels the effect lists as supported; a larger channel count
    // there needs a larger array here.
    std::array<SChannel, 2> state;

protected:
    void resetState() override;
};

class CEkAudioWahwahDesc : public CEkAudioContextDesc<CEkAudioWahwahContext> {
public:
    using CEkAudioContextDesc::CEkAudioContextDesc;

protected:
    void defineParameters() override;
};

// A band-pass biquad swept by a low-frequency oscillator, its coefficients
// recomputed every 30 samples.
class CEkAudioWahwah : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
};
