#include "engine/effects/geometry/EkSetAlpha.h"

void CEkSetAlphaDesc::defineParameters()
{
    defineStringParam(ParamAlphaFile, EkFxStringFile, CEkString());
    defineBooleanParam(ParamClipTrimUsed, false);
}
