/*
 * Declares a stereo-or-mono style of effect as three cooperating classes: the descriptor defines
 * the parameters and names the context type, the context carries per-clip state from one render to
 * the next, and the effect receives both settings and context in renderEffect. State that must
 * outlive a render belongs in the context, not in the effect.
 */
#pragma once

#include "engine/effects/audio/EkAudioContextEffect.h"
#include "engine/effects/audio/EkReverberator.h"

#include <memory>

constexpr int32_t EkAudioReverbParamReverberance = 100;
constexpr int32_t EkAudioReverbParamDamping = 200;
constexpr int32_t EkAudioReverbParamRoomScale = 300;
constexpr int32_t EkAudioReverbParamStereoDepth = 400;
constexpr int32_t EkAudioReverbParamPreDelay = 500;
constexpr int32_t EkAudioReverbParamWetGain = 600;
constexpr int32_t EkAudioReverbParamWetOnly = 700;

// One clip's reverberators, one per channel, built at the first render.
class CEkAudioReverbContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    int32_t sampleRate = 0;
    int32_t channels = 0;
    // The context owns these outright, so they go when the vector is cleared or the context is
    // destroyed.
    std::vector<std::unique_ptr<CEkReverberator>> reverberators;

protected:
    void resetState() override;
};

class CEkAudioReverbDesc : public CEkAudioContextDesc<CEkAudioReverbContext> {
public:
    using CEkAudioContextDesc::CEkAudioContextDesc;

protected:
    void defineParameters() override;
};

class CEkAudioReverb : public CEkBaseAudioEffect {
protected:
    void getSupportedSampleFormats(std::vector<int32_t>* formats) override;
    void getSupportedChannelCounts(std::vector<int32_t>* counts) override;
    EkResult renderEffect(IEkAudioSamples** inputs, uint32_t count, IEkEffectSettings* settings,
                          IEkEffectContext* context, int32_t renderMode,
                          IEkAudioSamples** output) override;
};
