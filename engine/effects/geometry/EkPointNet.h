#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "point net": a tiled image (still or CAF sequence) showing through where the picture is bright.
// The renderer has not landed yet; the row makes the descriptor only.
class CEkPointNetDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamTexFilePath = 100, // a file path; empty passes the frame through
        ParamTexScale = 200,    // tile width as a share of the output width
        ParamIntensity = 300,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
