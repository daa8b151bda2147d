#include "engine/effects/geometry/EkNoiseWave.h"

void CEkNoiseWaveDesc::defineParameters()
{
    defineFloatParam(ParamNoiseMagnitude, 0.01, 0.0, 0.5);
    defineFloatParam(ParamWaveLength, 0.05, 0.0, 0.5);
    defineFloatParam(ParamWaveAmplify, 0.01, 0.0, 0.1);
    defineFloatParam(ParamWaveFrequency, 1.0, 0.0, 50.0);
}
