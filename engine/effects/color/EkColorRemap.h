#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "color remap": levels, tone curves and saturation baked into one table per
// channel. Reached through storyboards only. The renderer has not landed
// yet; the row makes the descriptor only.
class CEkColorRemapDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamCurveRGB = 100, // then red, green and blue in steps of 100
        ParamLevelsRGB =
            500, // input black, input white, output black, output white, then each channel
        ParamSaturation = 2100,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
