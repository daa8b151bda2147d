#include "engine/effects/geometry/EkBlendWithMask.h"

void CEkBlendWithMaskDesc::defineParameters()
{
    defineBooleanParam(ParamBlackBackground, false);
    defineBooleanParam(ParamInverseMask, false);
}
