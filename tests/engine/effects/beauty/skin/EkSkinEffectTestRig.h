#pragma once

// The render thread of the colour effects' tests with every built-in effect
// registered (the skin effects drive dependents of other libraries), and the
// numpy references of EkSkinReference.py.
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

class EkSkinEffectTest : public EkCorrectionEffectTest {
protected:
    void SetUp() override
    {
        // First, so that the rig's own registration of fewer rows is refused.
        EkRegisterBuiltinEffectsOnce();
        EkCorrectionEffectTest::SetUp();
    }
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_SKIN_EFFECT_SCRIPTS")) +
                                           "/EkSkinReference.py",
                                       kind, picture, width, height, parameters);
    }
};
