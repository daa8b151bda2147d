#pragma once

#include "engine/effects/color/EkPassThroughEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "kaleido": declares its amount but passes every frame through.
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

// Every amount leaves the frame as it is.
class CEkKaleido : public CEkPassThroughEffect {};
