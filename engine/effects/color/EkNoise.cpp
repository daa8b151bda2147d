#include "engine/effects/color/EkNoise.h"

void CEkNoiseDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamDensity, 0.5, 0.0, 1.0);
    defineBooleanParam(ParamGrayscale, false);
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamTexIntensity, 1.0, 0.0, 1.0);
    defineFloatParam(ParamTexScale, 1.0, 0.0, 1000.0);
    defineFloatParam(ParamRGain, 0.0, -1.0, 1.0);
    defineFloatParam(ParamGGain, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBGain, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBlurRadius, 0.0, 0.0, 10.0);
    defineFloatParam(ParamNoiseSize, 1.0, 1.0, 10.0);
}
