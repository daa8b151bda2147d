#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "inflation": grows (or shrinks) the bright parts of a mask with unnormalised Gaussian taps. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkInflationEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100,  // pixels of the output
        ParamInverse = 200, // shrink instead of grow
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
