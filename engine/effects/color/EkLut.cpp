#include "engine/effects/color/EkLut.h"

void CEkLutDesc::defineParameters()
{
    defineStringParam(ParamDataFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamIntensity, 1.0, 0.0, 4.0);
}
