#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "neat": subtracts fine detail, a "highpass" of a half-size copy softened by
// a "gaussian blur", from skin. The renderer has not landed yet; the row makes
// the descriptor only.
class CEkNeatEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamDetailsIntensity = 200,
        ParamBlurThresh = 300,
        ParamBlurRadius = 400,
    };

    explicit CEkNeatEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"highpass", "gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
