#include "engine/effects/color/EkSignalGenerator.h"

void CEkSignalGeneratorDesc::defineParameters()
{
    defineFloatParam(ParamStartTime, 0.0, 0.0, 1000000.0);
    defineFloatParam(ParamPeriod, 0.5, 0.0, 1000000.0);
    defineFloatParam(ParamAmplitude, 0.025, 0.0, 1000000.0);
    defineFloatParam(ParamAmplitudeThresh, 0.0, 0.0, 1000000.0);
    defineBooleanParam(ParamRepeat, true);
    defineFloatParam(ParamAngle, 90.0, 0.0, 360.0);
}
