#include "engine/effects/geometry/EkLiquefaction.h"

void CEkLiquefactionDesc::defineParameters()
{
    defineFloatParam(ParamPointX, 0.5, 0.0, 10000.0);
    defineFloatParam(ParamPointY, 0.5, 0.0, 10000.0);
    defineFloatParam(ParamRadius, 0.25, 0.0, 10000.0);
    defineStringParam(ParamType, EkFxStringOther, CEkString());
}
