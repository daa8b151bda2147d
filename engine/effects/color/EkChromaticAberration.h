#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "chromatic aberration": shifts the red, green and blue channels apart, optionally blurs the
// fringes and lays them over the picture. The renderer has not landed yet; the row makes the
// descriptor only.
class CEkChromaticAberrationDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRShiftVector = 100, // texture coordinates
        ParamGShiftVector = 200,
        ParamBShiftVector = 300,
        ParamBlendingMode = 400,  // "lighten" or "darken"
        ParamVariationMode = 500, // "increment", "decrement" or "diffuse"
        ParamWrapMode = 550,      // "clamp", "repeat" or "mirror"
        ParamBlurRadius = 600,
        ParamGrayscale = 700,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
