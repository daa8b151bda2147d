#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "blend with mask": mixes a background (input 0) and a foreground (input 1)
// by the alpha of a mask (input 2). The renderer has not landed yet; the row
// makes the descriptor only.
class CEkBlendWithMaskDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamBlackBackground = 100,
        ParamInverseMask = 200,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x43; }
    int32_t getMinInputCount() override { return 3; }
    int32_t getMaxInputCount() override { return 3; }

protected:
    void defineParameters() override;
};
