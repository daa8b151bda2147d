#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "signal generator": bends the picture with a travelling sine wave drawn on a fine mesh. The
// renderer has not landed yet; the row makes the descriptor only.
class CEkSignalGeneratorDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamStartTime = 100, // milliseconds
        ParamPeriod = 200,
        ParamAmplitude = 300,
        ParamAmplitudeThresh = 400,
        ParamRepeat = 500,
        ParamAngle = 600, // 0, 90, 180 or 270
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
