#include "engine/effects/geometry/EkMosaicEffect.h"

void CEkMosaicEffectDesc::defineParameters()
{
    defineFloatParam(ParamUnitSize, 0.05, 0.0, 1.0);
}
