#include "engine/effects/geometry/EkVignetteEffect.h"

void CEkVignetteEffectDesc::defineParameters()
{
    defineFloatParam(ParamDegree, 0.0, 0.0, 1.0);
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineFloatParam(ParamMinAlpha, 0.0, 0.0, 1.0);
    defineFloatParam(ParamMaxAlpha, 1.0, 0.0, 1.0);
}
