#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "bilateral filter": an edge-keeping separable filter mixed with the input by an intensity; it
// renders at the output's size. The renderer has not landed yet; the row makes the descriptor only.
class CEkBilateralFilterDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,   // weight of the filtered picture
        ParamNormFactor = 200,  // colour-distance factor
        ParamSampleCount = 300, // taps per pass, raised to odd
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }

protected:
    void defineParameters() override;
};
