#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "particle": copies its one input and draws the particles of the system
// its effect context holds over it (CEkParticleSystem); the descriptor makes
// the contexts (CEkParticleSystemContext).
class CEkParticleSystemEffectDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDescriptionFile = 100,
        ParamDescriptionString = 110,  // used when the file is empty
        ParamResourceDir = 120,        // base folder of sources and masks
        ParamTailFadingDuration = 130, // seconds of fade-out before the out point
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x07; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};
