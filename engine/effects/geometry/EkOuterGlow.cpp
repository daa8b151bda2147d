#include "engine/effects/geometry/EkOuterGlow.h"

#include "engine/effects/framework/EkDependentEffectNames.h"

void CEkOuterGlowDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    EkSetDependentEffectNames(names, {"gaussian blur"});
}

void CEkOuterGlowDesc::defineParameters()
{
    defineFloatParam(ParamBlurRadius, 100.0, 0.0, 1000.0);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
}
