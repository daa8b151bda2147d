#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "shape": one filled vector shape (rectangle, ellipse or path) over the input. The built path
// lives in an effect context that comes with the renderer, which has not landed yet; the row makes
// the descriptor only.
class CEkShapeDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamType = 100,        // menu of 3: rectangle, ellipse, path
        ParamBaseMatrix = -100, // float array, used only with 6 values
        ParamAnchorX = 200,
        ParamAnchorY = 300,
        ParamScaleX = 400,
        ParamScaleY = 500,
        ParamRotZ = 600, // degrees
        ParamTransX = 700,
        ParamTransY = 800,
        ParamCenterX = 900,
        ParamCenterY = 1000,
        ParamWidth = 1100,
        ParamHeight = 1200,
        ParamBorderRadius = 1300,
        ParamPathDesc = 1400,
        ParamFillMode = 1500, // menu of 2: colour, gradient
        ParamColor = 1600,
        ParamGradientDesc = 1700,
        ParamAntialiasing = 1800,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    void defineParameters() override;
};
