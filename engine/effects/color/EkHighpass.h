#pragma once

#include "engine/effects/color/EkSurfaceBlurEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "highpass": the picture minus its edge-preserving blur, around mid-grey.
class CEkHighpassDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamRadius = 100,            // pixels
        ParamSurfaceBlurThresh = 200, // colour distance
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The picture less its surface blur, around mid-grey: flat areas become 0.5
// grey with the input's alpha.
class CEkHighpass : public CEkSurfaceBlurEffect {
public:
    CEkHighpass()
        : CEkSurfaceBlurEffect(CEkHighpassDesc::ParamRadius,
                               CEkHighpassDesc::ParamSurfaceBlurThresh, true)
    {
    }
};
