#include "engine/effects/color/EkTint.h"

void CEkTintDesc::defineParameters()
{
    defineFloatParam(ParamTemperature, 0.0, -1.0, 1.0);
    defineFloatParam(ParamTint, 0.0, -1.0, 1.0);
}
