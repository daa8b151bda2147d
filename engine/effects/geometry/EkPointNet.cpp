#include "engine/effects/geometry/EkPointNet.h"

void CEkPointNetDesc::defineParameters()
{
    defineStringParam(ParamTexFilePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamTexScale, 0.01, 0.001, 1000.0);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
}
