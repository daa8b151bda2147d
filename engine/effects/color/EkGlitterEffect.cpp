#include "engine/effects/color/EkGlitterEffect.h"

#include "engine/effects/framework/EkDependentEffectNames.h"

void CEkGlitterEffectDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    EkSetDependentEffectNames(names, {"bilateral filter"});
}

void CEkGlitterEffectDesc::defineParameters()
{
    defineFloatParam(ParamQuantity, 0.5, 0.0, 1.0);
    defineStringParam(ParamSourcePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamMinusThresh, 0.15, 0.0, 1.0);
    defineFloatParam(ParamGlitterSize, 0.5, 0.0, 1.0);
}
