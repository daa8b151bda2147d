#pragma once

#include "engine/effects/color/EkPassThroughEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "outer glow": declares a glow's parameters and its blur but changes no picture.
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

// Every radius and intensity leaves the frame as it is.
class CEkOuterGlow : public CEkPassThroughEffect {};
