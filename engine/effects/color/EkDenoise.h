#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "denoise": renders its dependent bilateral filter with fixed settings and its own intensity. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkDenoiseDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100, // the bilateral filter's intensity
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
