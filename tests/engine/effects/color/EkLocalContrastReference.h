#pragma once

// The numpy references of the halving chain, the definition, the fill
// colour and the texture style (EkLocalContrastReference.py).
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

class EkLocalContrastEffectTest : public EkCorrectionEffectTest {
protected:
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return localContrastReference(kind, picture, width, height, parameters);
    }

    static EkRgbaImage localContrastReference(const std::string& kind, const EkRgbaImage& picture,
                                              int32_t width, int32_t height,
                                              const std::string& parameters,
                                              size_t outputPixels = 0)
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                           "/EkLocalContrastReference.py",
                                       kind, picture, width, height, parameters, outputPixels);
    }
};
