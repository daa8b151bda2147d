#pragma once

// The numpy references of the glitter's highlight map and the beauty's
// smoothing passes (EkSparkleReference.py).
#include "tests/engine/effects/color/EkColorEffectReference.h"

inline EkRgbaImage EkSparkleReference(const std::string& kind, const EkRgbaImage& picture,
                                      int32_t width, int32_t height, const std::string& parameters)
{
    return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                       "/EkSparkleReference.py",
                                   kind, picture, width, height, parameters);
}
