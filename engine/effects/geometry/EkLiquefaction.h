#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "liquefaction": warps the picture radially out of or into a circle around a
// point. The renderer has not landed yet; the row makes the descriptor only.
class CEkLiquefactionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamPointX = 100, // texture coordinates
        ParamPointY = 200,
        ParamRadius = 300, // frame heights
        ParamType = 400,   // "in" or "out", any case
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
