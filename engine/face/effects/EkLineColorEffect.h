#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "line color": recolours the lines of line art with a colour or a gradient drawn by "shape", with
// an optional glow. The renderer has not landed yet; the row makes the descriptor only.
class CEkLineColorEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFillMode = 100, // menu of 2: colour, gradient
        ParamColor = 200,
        ParamGradientDesc = 300, // in the format of the shape effect
        ParamTransparentBackground = 400,
        ParamPostprocessType = 500, // menu of 2: none, glow
    };

    explicit CEkLineColorEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"shape"})
    {
    }
    int32_t getFlags() override { return 0xE7; }

protected:
    void defineParameters() override;
};
