#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "color offset": scales the picture's luma by a colour's luma and adds the colour's chroma. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkColorOffsetDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamColor = 100, // its alpha only switches the effect on
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
