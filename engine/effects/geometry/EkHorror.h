#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "horror": opaque black strokes over the dark parts, the edges and, as
// hatching, the middle tones of the picture. No parameters and no settings
// needed. The renderer has not landed yet; the row makes the descriptor only.
class CEkHorrorDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE1; }
};
