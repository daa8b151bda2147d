#pragma once

#include "engine/effects/color/EkSurfaceBlurEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "surface blur": smooths flat areas and keeps edges: neighbours weighted down by their colour
// distance.
class CEkSurfaceBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamThresh = 100, // colour distance
        ParamRadius = 200, // pixels
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The surface blur, horizontally and then vertically with one program.
class CEkSurfaceBlur : public CEkSurfaceBlurEffect {
public:
    CEkSurfaceBlur()
        : CEkSurfaceBlurEffect(CEkSurfaceBlurDesc::ParamRadius, CEkSurfaceBlurDesc::ParamThresh,
                               false)
    {
    }
};
