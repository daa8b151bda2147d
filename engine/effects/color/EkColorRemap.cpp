#include "engine/effects/color/EkColorRemap.h"

namespace {

// The identity curve as keyframes with their control points.
const char kIdentityCurve[] = "(0,0),(0,0),(0.333333,0),(1,0),(0.666667,0),(1,0)";

} // namespace

void CEkColorRemapDesc::defineParameters()
{
    for (int32_t channel = 0; channel < 4; ++channel)
        defineStringParam(ParamCurveRGB + 100 * channel, EkFxStringOther,
                          CEkString(kIdentityCurve));
    // Each channel's levels: input black, input white, output black, output white.
    for (int32_t level = 0; level < 16; ++level)
        defineFloatParam(ParamLevelsRGB + 100 * level, level % 2 == 0 ? 0.0 : 1.0, 0.0, 1.0);
    defineFloatParam(ParamSaturation, 1.0, 0.0, 10.0);
}
