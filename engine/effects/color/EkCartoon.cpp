#include "engine/effects/color/EkCartoon.h"

void CEkCartoonDesc::defineParameters()
{
    defineBooleanParam(ParamGrayscale, false);
    defineBooleanParam(ParamStrokeOnly, false);
    defineStringParam(ParamLutFile, EkFxStringFile,
                      CEkString(":/videoeffect/assets/cartoon.xslut"));
}
