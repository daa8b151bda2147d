#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "basicimageadjust": exposure, highlights, shadows, brightness, black point, then contrast around
// the picture's mean, saturation and vibrance. The renderer has not landed yet; the row makes the
// descriptor only.
class CEkBasicImageAdjustDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamExposure = 100,
        ParamHighlight = 200,
        ParamShadow = 300,
        ParamBrightness = 400,
        ParamContrast = 500,
        ParamBlackpoint = 600,
        ParamSaturation = 700,
        ParamVibrance = 800,
        ParamVideoMode = 900, // contrast around a fixed centre instead of the mean
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
