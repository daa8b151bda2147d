#include "engine/effects/color/EkGaussianBlur.h"

void CEkGaussianBlurDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 5.0, 0.0, 1000.0);
}
