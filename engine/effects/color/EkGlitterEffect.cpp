#include "engine/effects/color/EkGlitterEffect.h"

void CEkGlitterEffectDesc::defineParameters()
{
    defineFloatParam(ParamQuantity, 0.5, 0.0, 1.0);
    defineStringParam(ParamSourcePath, EkFxStringFile, CEkString());
    defineFloatParam(ParamMinusThresh, 0.15, 0.0, 1.0);
    defineFloatParam(ParamGlitterSize, 0.5, 0.0, 1.0);
}
