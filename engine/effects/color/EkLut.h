#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "lut": maps every pixel through a 3D lookup table read from a LUT file or a PNG of square tiles,
// blended with the input by an intensity. The output's rectangle is not asked of the effect. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkLutDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDataFilePath = 100, // a file path
        ParamIntensity = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC3; }

protected:
    void defineParameters() override;
};
