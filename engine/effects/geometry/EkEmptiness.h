#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "emptiness": smears the picture along both axes with nine widely spaced
// taps of halving weights. The renderer has not landed yet; the row makes the
// descriptor only.
class CEkEmptinessDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamLength = 100, // span of the taps in frame pixels
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
