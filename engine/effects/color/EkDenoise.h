#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "denoise": renders its dependent bilateral filter with fixed settings and its own intensity. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkDenoiseDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100, // the bilateral filter's intensity
    };

    explicit CEkDenoiseDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
