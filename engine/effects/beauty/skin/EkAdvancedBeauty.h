#pragma once

#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

// "advanced beauty": "neat" smoothing and two "lut" corrections (eyes, teeth)
// blended in through "human mask" regions with "blend with mask". The
// renderer has not landed yet; the row makes the descriptor only.
class CEkAdvancedBeautyDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFace = 100, // CEkHumanMaskLandmarks
        ParamIntensity = 200,
        ParamRemoveDarkCircles = 300,
        ParamRemoveNasolabialFolds = 400,
        ParamBrightenEyes = 500,
        ParamBrightenEyesLutFile = 600, // empty: the bundled table
        ParamWhitenTeeth = 700,
        ParamWhitenTeethLutFile = 800,
    };

    explicit CEkAdvancedBeautyDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"neat", "lut", "human mask", "blend with mask"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};
