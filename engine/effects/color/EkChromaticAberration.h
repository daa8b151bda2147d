#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "chromatic aberration": shifts the red, green and blue channels apart, optionally blurs the
// fringes and lays them over the picture. The renderer has not landed yet; the row makes the
// descriptor only.
class CEkChromaticAberrationDesc : public CEkDependentEffectsDescriptor {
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

    explicit CEkChromaticAberrationDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
