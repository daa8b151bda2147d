#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "set alpha": the first input times the red channel of the second, a matte decoded from the alpha
// file. No settings needed. The renderer has not landed yet; the row makes the descriptor only.
class CEkSetAlphaDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAlphaFile = 100,    // a file path; opened by the engine as the second input
        ParamClipTrimUsed = 200, // read by the engine, not the effect
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE1; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }

protected:
    void defineParameters() override;
};
