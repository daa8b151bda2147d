#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "particle blur": replaces every pixel by one a random distance away along an angle. The renderer
// has not landed yet; the row makes the descriptor only.
class CEkParticleBlurEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100, // pixels
        ParamAngle = 200,  // degrees
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
