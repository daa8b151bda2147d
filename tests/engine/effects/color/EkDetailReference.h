#pragma once

// The numpy references of the detail and cartoon looks
// (EkDetailReference.py), and the rig that renders them against it.
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

class EkDetailEffectTest : public EkCorrectionEffectTest {
protected:
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                           "/EkDetailReference.py",
                                       kind, picture, width, height, parameters);
    }

    // The input is left as it was: every render reads it only.
    void expectInputKept(IEkVideoFrame* input, const EkRgbaImage& source)
    {
        EkExpectPictureNear(picture(input), source, 1e-3f, false, "the input");
    }
};
