#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "gaussian blur": a separable Gaussian blur, also the engine's general-purpose blur for other
// effects. It renders at the output's size whatever the input's. The renderer has not landed yet;
// the row makes the descriptor only.
class CEkGaussianBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // pixels of the output; the standard deviation is half of it
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }

protected:
    void defineParameters() override;
};
