#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "camera distortion": radial lens distortion with separate horizontal and
// vertical coefficients. The renderer has not landed yet; the row makes the
// descriptor only.
class CEkCameraDistortionDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamWrapMode = 200, // "clamp", "repeat" or "mirror"
        ParamCenterX = 300,
        ParamCenterY = 400,
        ParamK1X = 500, // K1 to K3 of x, then of y
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
