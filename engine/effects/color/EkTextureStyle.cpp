#include "engine/effects/color/EkTextureStyle.h"

void CEkTextureStyleDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamTexScale, 1.0, 0.0, 1000.0);
}
