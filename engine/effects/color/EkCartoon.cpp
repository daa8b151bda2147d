#include "engine/effects/color/EkCartoon.h"

#include "engine/effects/framework/EkDependentEffectNames.h"

void CEkCartoonDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    EkSetDependentEffectNames(names, {"lut", "tangent field"});
}

void CEkCartoonDesc::defineParameters()
{
    defineBooleanParam(ParamGrayscale, false);
    defineBooleanParam(ParamStrokeOnly, false);
    defineStringParam(ParamLutFile, EkFxStringFile,
                      CEkString(":/videoeffect/assets/cartoon.xslut"));
}
