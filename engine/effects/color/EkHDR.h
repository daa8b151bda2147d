#pragma once

#include "engine/effects/color/EkPassThroughEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "hdr": declares the HDR conversion's parameters but changes no pixel: every frame is an identity.
class CEkHDRDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamMatrixOut = 400,
        ParamMatrixIn = 300,
        ParamType = 100,
        ParamLuminance = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// Whatever the type, luminance and matrices hold, the frame stays as it is.
class CEkHDR : public CEkPassThroughEffect {};
