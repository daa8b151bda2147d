#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "pixel gap fill": blacks out the colour of every second pixel in a
// checkerboard, keeping alpha. No parameters. The renderer has not landed
// yet; the row makes the descriptor only.
class CEkPixelGapFillDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }
};
