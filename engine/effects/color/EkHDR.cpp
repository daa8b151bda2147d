/*
 * Declares two object parameters without a default, an empty type string and a luminance from 0 to
 * 10000.
 */
#include "engine/effects/color/EkHDR.h"

void CEkHDRDesc::defineParameters()
{
    defineObjectParam(ParamMatrixOut, nullptr);
    defineObjectParam(ParamMatrixIn, nullptr);
    defineStringParam(ParamType, EkFxStringOther, CEkString());
    defineFloatParam(ParamLuminance, 1000.0, 0.0, 10000.0);
}
