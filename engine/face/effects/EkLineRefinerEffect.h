#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "line refiner": declares the parameters of line art refinement but is always an identity of its
// input. The renderer has not landed yet; the row makes the descriptor only.
class CEkLineRefinerEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamWidthGain = 100,
        ParamColor = 200,
        ParamTransparentBackground = 300,
        ParamFillMode = 400, // menu of 2: colour, gradient
        ParamGradientDesc = 500,
    };

    explicit CEkLineRefinerEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"tangent field", "shape"})
    {
    }
    int32_t getFlags() override { return 0xE7; }

protected:
    void defineParameters() override;
};
