#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "surface blur": smooths flat areas and keeps edges: neighbours weighted down by their colour
// distance. The renderer has not landed yet; the row makes the descriptor only.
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
