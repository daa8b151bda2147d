#include "engine/effects/color/EkDenoise.h"

#include "engine/effects/framework/EkDependentEffectNames.h"

void CEkDenoiseDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    EkSetDependentEffectNames(names, {"bilateral filter"});
}

void CEkDenoiseDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.8, 0.0, 1.0);
}
