/*
 * Declares the blur radius and the surface blur threshold with their ranges.
 */
#include "engine/effects/color/EkHighpass.h"

void CEkHighpassDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 5.0, 0.0, 20.0);
    defineFloatParam(ParamSurfaceBlurThresh, 0.15, 0.0, 1.0);
}
