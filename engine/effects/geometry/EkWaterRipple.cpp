#include "engine/effects/geometry/EkWaterRipple.h"

void CEkWaterRippleDesc::defineParameters()
{
    defineStringParam(ParamPatternPath, EkFxStringFile, CEkString());
}
