#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "tangent field": the direction of least change of every pixel, for the cartoon's line
// integration. No parameters and no settings needed. The renderer has not landed yet; the row makes
// the descriptor only.
class CEkTangentFieldDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xC1; }
};
