#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "water ripple": refracts the picture through rings grown from a height-map
// pattern, or through falling drops without one. The renderer has not landed
// yet; the row makes the descriptor only.
class CEkWaterRippleDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamPatternPath = 100, // empty: the drops
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
