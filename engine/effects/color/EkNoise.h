#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "noise": film grain made from the frame and the time, optionally smoothed and laid over a grain
// texture. The renderer has not landed yet; the row makes the descriptor only.
class CEkNoiseDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamDensity = 200,
        ParamGrayscale = 300,
        ParamTexFilePath = 400, // a file path
        ParamTexIntensity = 500,
        ParamTexScale = 600,
        ParamRGain = 700,
        ParamGGain = 800,
        ParamBGain = 900,
        ParamBlurRadius = 1000, // 0 means no smoothing
        ParamNoiseSize = 1100,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
