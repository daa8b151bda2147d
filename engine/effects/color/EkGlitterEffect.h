#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "glitter": draws a sparkle sprite over every small bright highlight of the picture. The renderer
// has not landed yet; the row makes the descriptor only.
class CEkGlitterEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamQuantity = 200,
        ParamSourcePath = 100, // a file path; the sprite image
        ParamMinusThresh = 300,
        ParamGlitterSize = 400,
    };

    explicit CEkGlitterEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
