#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "line refiner": declares the parameters of line art refinement but is always an identity of its
// input. The renderer has not landed yet; the row makes the descriptor only.
class CEkLineRefinerEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamWidthGain = 100,
        ParamColor = 200,
        ParamTransparentBackground = 300,
        ParamFillMode = 400, // menu of 2: colour, gradient
        ParamGradientDesc = 500,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
