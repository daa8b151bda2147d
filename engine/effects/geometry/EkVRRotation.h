#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "vr rotation": turns the camera of an equirectangular panorama by a pan and
// a tilt; it may be created without a resource manager. The renderer has not
// landed yet; the row makes the descriptor only.
class CEkVRRotationDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAngleX = 100, // degrees about the vertical axis
        ParamAngleY = 200, // degrees about the horizontal axis
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x13; }

protected:
    void defineParameters() override;
};
