#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "static frame": freezes the picture from a start time on, refreshing the held frame every
// interval. The held frame lives in an effect context that comes with the renderer, which has not
// landed yet; the row makes the descriptor only.
class CEkStaticFrameDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamStartTime = 100, // milliseconds
        ParamInterval = 200,  // milliseconds; 0 none
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    void defineParameters() override;
};
