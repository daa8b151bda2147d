#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "kaleido": declares its amount but passes every frame through. The renderer
// has not landed yet; the row makes the descriptor only.
class CEkKaleidoDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAmount = 100, // shown, never read
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
