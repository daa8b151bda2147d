#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "noise": film grain made from the frame and the time, optionally smoothed and laid over a grain
// texture. The renderer has not landed yet; the row makes the descriptor only.
class CEkNoiseDesc : public CEkDependentEffectsDescriptor {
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

    explicit CEkNoiseDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
