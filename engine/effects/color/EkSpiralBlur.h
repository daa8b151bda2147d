#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "spiral blur": rotates the picture about a centre and blurs it along circular arcs, over the
// frame or inside a circle. The renderer has not landed yet; the row makes the descriptor only.
class CEkSpiralBlurDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamCenterX = 100,
        ParamCenterY = 200,
        ParamRadius = 300,        // pixels, when not full screen
        ParamAngle = 400,         // degrees swept by the samples
        ParamRotationAngle = 500, // degrees
        ParamFullScreen = 600,
        ParamMipmap = 700,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
