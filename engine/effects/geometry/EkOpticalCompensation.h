#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "optical compensation": converts between a wide-angle camera's flat
// projection and an equal-angle one. The renderer has not landed yet; the row
// makes the descriptor only.
class CEkOpticalCompensationDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamFov = 100, // degrees
        ParamInvert = 200,
        ParamAxis = 300,     // "x", or anything else for vertical
        ParamWrapMode = 400, // "repeat", "mirror" or "clamp"
        ParamEnableAxisX = 500,
        ParamEnableAxisY = 600,
        ParamCenterX = 700,
        ParamCenterY = 800,
        ParamCompensationMode = 900, // "restraint" or the default mode
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
