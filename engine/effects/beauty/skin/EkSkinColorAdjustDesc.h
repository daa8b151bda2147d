#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "skin color": changes the tone of the skin, either through a fixed colour
// table handed to the "lut" sub-effect or by an adjustment that falls off
// with the colour distance from the skin colour estimated on the face. Its
// context keeps that estimate for every instance of the descriptor.
class CEkSkinColorAdjustDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamDistrict = 500,      // menu of 8: the district table automatic mode uses
        ParamSelectedColor = 200, // 0, 6, 7, 8 colour tables; 1 to 5 and 9 adjustments
        ParamIntensity = 300,
        ParamAutoAdjust = 600,
        ParamFaceLandmarks = 100, // CEkFaceLandmarks2D, 106 points in frame pixels
        ParamEstimateAgain = 400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};
