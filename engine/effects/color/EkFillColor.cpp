#include "engine/effects/color/EkFillColor.h"

void CEkFillColorDesc::defineParameters()
{
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    defineBooleanParam(ParamFillLuma, false);
}
