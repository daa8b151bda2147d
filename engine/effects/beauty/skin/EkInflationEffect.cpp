#include "engine/effects/beauty/skin/EkInflationEffect.h"

void CEkInflationEffectDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 1.0, 0.0, 20.0);
    defineBooleanParam(ParamInverse, false);
}
