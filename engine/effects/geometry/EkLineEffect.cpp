#include "engine/effects/geometry/EkLineEffect.h"

void CEkLineEffectDesc::defineParameters()
{
    defineStringParam(ParamStyle, EkFxStringOther, CEkString("swipe"));
    defineFloatParam(ParamAngle, 0.0, 0.0, 360.0);
    defineFloatParam(ParamShear, 0.0, -90.0, 90.0);
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
}
