#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "tint": white balance: moves the white point along the black-body locus and scales the middle
// cone response. The renderer has not landed yet; the row makes the descriptor only.
class CEkTintDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamTemperature = 100, // positive toward 4000 K, negative toward 40000 K
        ParamTint = 200,        // middle cone response factor 1 - 0.3 x tint
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
