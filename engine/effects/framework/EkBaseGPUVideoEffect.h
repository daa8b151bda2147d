#pragma once

#include "engine/effects/framework/EkBaseVideoEffect.h"

// The base of the effects that draw with the render API on their render
// thread's current render context: they take RGBA8 and RGBA16F textures and
// answer RGBA16F as soon as one input is half float.
class CEkBaseGPUVideoEffect : public CEkBaseVideoEffect {
protected:
    void getSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) override;
    int32_t getOutputPixelFormat(IEkVideoFrame** inputs, uint32_t count,
                                 IEkEffectSettings* settings, int32_t renderMode) override;
    // Succeeds only with a render context current on the calling thread;
    // effects that override it call it first and stop on its failure.
    EkResult InitRenderer() override;
};
