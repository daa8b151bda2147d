#include "engine/effects/color/EkColorOffset.h"

void CEkColorOffsetDesc::defineParameters()
{
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
}
