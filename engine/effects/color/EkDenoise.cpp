#include "engine/effects/color/EkDenoise.h"

void CEkDenoiseDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
}
