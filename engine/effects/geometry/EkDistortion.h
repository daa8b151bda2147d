#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "distortion": shifts the picture along one axis by a bezier curve drawn
// across the other. Reached through storyboards only. The renderer has not
// landed yet; the row makes the descriptor only.
class CEkDistortionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamCurve = 100, // bezier keyframes as text
        ParamIsVertical = 200,
        ParamIntensity = 300, // texture-coordinate units
        ParamWarpMode = 400,  // "repeat", "mirror" or "clamp"
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
