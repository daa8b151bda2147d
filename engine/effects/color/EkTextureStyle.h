#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "texture style": adds a texture image's offset around mid-grey to the picture. The renderer has
// not landed yet; the row makes the descriptor only.
class CEkTextureStyleDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamIntensity = 100,
        ParamTexFilePath = 200, // a file path
        ParamTexScale = 300,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
