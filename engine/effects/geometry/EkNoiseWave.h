#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "noise wave": shifts every row sideways by a travelling sine wave and a
// random jitter. The renderer has not landed yet; the row makes the
// descriptor only.
class CEkNoiseWaveDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamWaveLength = 100,
        ParamWaveAmplify = 200, // texture widths
        ParamNoiseMagnitude = 300,
        ParamWaveFrequency = 400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
