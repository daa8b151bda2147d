#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "master keyer": chroma keying in a chroma wedge, HSV windows or an RGB sphere, with spill removal
// and matte shrink. The renderer has not landed yet; the row makes the descriptor only.
class CEkMasterKeyerDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamKeyColor = 100,
        ParamSoftenessAmendment = 200, // soft border width
        ParamSpillRemoval = 300,
        ParamSpillRemovalIntensity = 400,
        ParamShrinkIntensity = 500, // sigma in pixels; below 0.01 none
        ParamDisablePremultiply = 600,
        ParamKeyerMode = 700, // menu of 3: master, HSV, RGB
        ParamAperture = 800,  // degrees
        ParamSatWidth = 900,
        ParamValWidth = 1000,
        ParamHueRollOff = 1100,
        ParamSatRollOff = 1200,
        ParamValRollOff = 1300,
        ParamRGBSoftness = 1400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
