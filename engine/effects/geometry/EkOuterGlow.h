#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "outer glow": declares a glow's parameters and its blur but changes no picture. The renderer has
// not landed yet; the row makes the descriptor only.
class CEkOuterGlowDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamBlurRadius = 100,
        ParamIntensity = 200,
    };

    explicit CEkOuterGlowDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
