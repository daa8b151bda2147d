#include "engine/effects/beauty/skin/EkNeatEffect.h"

void CEkNeatEffectDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
    defineFloatParam(ParamDetailsIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamBlurThresh, 0.2, 0.0, 1.0);
    defineFloatParam(ParamBlurRadius, 0.5, 0.0, 1.0);
}
