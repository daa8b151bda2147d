#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "highpass": the picture minus its edge-preserving blur, around mid-grey. The renderer has not
// landed yet; the row makes the descriptor only.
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
