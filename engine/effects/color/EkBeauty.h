#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "beauty": blends an edge-preserving blur into skin, then whitens, reddens
// and sharpens through its "lut" and "sharpen". The renderer has not landed
// yet; the row makes the descriptor only.
class CEkBeautyDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamStrength = 100,
        ParamWhitening = 200,
        ParamReddening = 300,
        ParamDefaultBeautyEnabled = 400,
        ParamDefaultIntensity = 500,
        ParamDefaultSharpenEnabled = 600,
        ParamDefaultBeautyLutFile = 700, // empty: the bundled tables
        ParamWhiteningLutFile = 800,
        ParamReddeningLutFile = 900,
        ParamWhiteningLutEnabled = 1000,
        ParamFastModeEnabled = 1100,
    };

    explicit CEkBeautyDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"lut", "sharpen"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
