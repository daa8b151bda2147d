#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "xy derivative": each pixel becomes the local structure tensor of the
// picture's colour (Sobel derivatives). No parameters; settings optional and
// the output's rectangle is the caller's. The renderer has not landed yet;
// the row makes the descriptor only.
class CEkXYDerivativeDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC1; }
};
