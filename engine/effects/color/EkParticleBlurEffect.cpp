#include "engine/effects/color/EkParticleBlurEffect.h"

void CEkParticleBlurEffectDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 50.0, 0.0, 100.0);
    defineFloatParam(ParamAngle, 45.0, 0.0, 360.0);
}
