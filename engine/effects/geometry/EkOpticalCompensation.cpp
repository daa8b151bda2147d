#include "engine/effects/geometry/EkOpticalCompensation.h"

void CEkOpticalCompensationDesc::defineParameters()
{
    defineFloatParam(ParamFov, 45.0, 0.0, 180.0);
    defineBooleanParam(ParamInvert, false);
    defineStringParam(ParamAxis, EkFxStringOther, CEkString("x"));
    defineStringParam(ParamWrapMode, EkFxStringOther, CEkString("mirror"));
    defineBooleanParam(ParamEnableAxisX, true);
    defineBooleanParam(ParamEnableAxisY, true);
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    defineStringParam(ParamCompensationMode, EkFxStringOther, CEkString("default"));
}
