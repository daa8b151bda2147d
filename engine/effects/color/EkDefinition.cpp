#include "engine/effects/color/EkDefinition.h"

#include "engine/effects/framework/EkDependentEffectNames.h"

void CEkDefinitionDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    EkSetDependentEffectNames(names, {"bilateral filter"});
}

void CEkDefinitionDesc::defineParameters()
{
    defineFloatParam(ParamIntensity, 0.5, 0.0, 1.0);
    defineFloatParam(ParamHighlightBoost, 0.5, 0.0, 1.0);
}
