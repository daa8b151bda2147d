/*
 * Registers the surface blur's two settings with their defaults and ranges.
 */
#include "engine/effects/color/EkSurfaceBlur.h"

void CEkSurfaceBlurDesc::defineParameters()
{
    defineFloatParam(ParamThresh, 0.1, 0.0, 1.0);
    // The upper limit of 20 leads to 23 taps, the largest program there is.
    defineFloatParam(ParamRadius, 1.0, 0.0, 20.0);
}
