#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "page curl": the picture curls away like a sheet of paper over opaque
// black (one input, progress 1400) or over the second input (a transition,
// progress 1300). The renderer has not landed yet; the row makes the
// descriptor only.
class CEkPageCurlDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamProgress = 1400,           // with one input
        ParamTransitionProgress = 1300, // with two inputs
        ParamCurlingAngle = 300,        // curl direction in degrees
        ParamCurlingRadius = 400,       // radius as a share of 0.3 x frame width
        ParamMode = 100,                // menu: 0 folds the turned part flat, 1 rolls
        ParamLightColorRed = 500,
        ParamLightColorGreen = 600,
        ParamLightColorBlue = 700,
        ParamLightStrength = 800,
        ParamLightRotationX = 900, // accepted; the picture does not depend on it
        ParamLightRotationY = 1000,
        ParamLightRotationZ = 1100,
        ParamLightIsVisible = 1200, // draw the shadow pass
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }
    int32_t getMinInputCount() override { return 1; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return ParamTransitionProgress; }

protected:
    void defineParameters() override;
};
