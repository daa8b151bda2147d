#include "engine/effects/color/EkBilateralFilter.h"

void CEkBilateralFilterDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
    defineFloatParam(ParamNormFactor, 4.5, 0.0, 10.0);
    defineIntParam(ParamSampleCount, 5, 3, 10);
}
