/*
 * Declares blur radius up to 1000 and intensity up to 1.
 */
#include "engine/effects/geometry/EkOuterGlow.h"

void CEkOuterGlowDesc::defineParameters()
{
    defineFloatParam(ParamBlurRadius, 100.0, 0.0, 1000.0);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
}
