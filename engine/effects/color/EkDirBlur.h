#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "dir blur": smears the picture along one direction, plainly or through a mipmap chain for long
// blurs. The renderer has not landed yet; the row makes the descriptor only.
class CEkDirBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamLength = 100, // pixels of the output
        ParamAngle = 200,  // degrees, counter-clockwise from the x axis
        ParamMipmap = 300,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
