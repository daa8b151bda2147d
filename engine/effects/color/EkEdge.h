#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "edge": draws the picture's Sobel or Roberts edges in a colour, alone or over the picture, or
// lets them shine. The renderer has not landed yet; the row makes the descriptor only.
class CEkEdgeDesc : public CEkBaseEffectDescriptor {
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

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
