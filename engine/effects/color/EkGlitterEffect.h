#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "glitter": draws a sparkle sprite over every small bright highlight of the picture. The renderer
// has not landed yet; the row makes the descriptor only.
class CEkGlitterEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamQuantity = 200,
        ParamSourcePath = 100, // a file path; the sprite image
        ParamMinusThresh = 300,
        ParamGlitterSize = 400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    void defineParameters() override;
};
