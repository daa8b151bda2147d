#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "edge": draws the picture's Sobel or Roberts edges in a colour, alone or over the picture, or
// lets them shine. The renderer has not landed yet; the row makes the descriptor only.
class CEkEdgeDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamType = 100, // "sobel" or "roberts", any case; else an identity
        ParamStrength = 200,
        ParamThreshold = 300,
        ParamWidth = 400, // output pixels
        ParamColor = 500,
        ParamKeepRGB = 600,        // over the picture instead of black
        ParamSharpIntensity = 700, // declared; the rendering does not use it
        ParamSmoothEdge = 800,
        ParamEdgeShining = 900,
    };

    explicit CEkEdgeDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter", "gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
