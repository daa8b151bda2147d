#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "fill color": keeps each pixel's luma and gives it the chroma of one colour. The renderer has not
// landed yet; the row makes the descriptor only.
class CEkFillColorDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamColor = 100, // its alpha switches the effect on
        ParamFillLuma = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
