#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "sharpen": an unsharp mask over a separable seven-tap Gaussian. The renderer has not landed yet;
// the row makes the descriptor only.
class CEkSharpenDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // three standard deviations, in pixels
        ParamAmount = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
