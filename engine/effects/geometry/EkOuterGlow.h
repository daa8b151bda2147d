#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "outer glow": declares a glow's parameters and its blur but changes no picture. The renderer has
// not landed yet; the row makes the descriptor only.
class CEkOuterGlowDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamBlurRadius = 100,
        ParamIntensity = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
