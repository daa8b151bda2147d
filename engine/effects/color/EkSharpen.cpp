#include "engine/effects/color/EkSharpen.h"

void CEkSharpenDesc::defineParameters()
{
    defineFloatParam(ParamRadius, 5.1, 0.0, 10.0);
    defineFloatParam(ParamAmount, 1.0, 0.0, 5.0);
}
