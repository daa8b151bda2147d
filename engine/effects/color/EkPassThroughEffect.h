#pragma once

#include "engine/effects/framework/EkBaseGPUVideoEffect.h"

// An effect that is accepted by name and declares its parameters but keeps
// every frame as it is: each frame is an identity, so the framework hands
// input 0 on. Rendered directly, it copies the input into the output, so a
// caller never receives an untouched frame with a success.
class CEkPassThroughEffect : public CEkBaseGPUVideoEffect {
protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t* inputIndex) override
    {
        *inputIndex = 0;
        return true;
    }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
};
