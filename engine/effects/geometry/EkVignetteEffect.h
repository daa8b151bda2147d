#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "vignette": mixes a colour in toward the picture's edges. The renderer has not landed yet; the
// row makes the descriptor only.
class CEkVignetteEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDegree = 100, // 0 none, 1 all feather band
        ParamColor = 110,  // alpha unused
        ParamMinAlpha = 120,
        ParamMaxAlpha = 130,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
