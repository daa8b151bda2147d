#include "engine/effects/color/EkDirBlur.h"

void CEkDirBlurDesc::defineParameters()
{
    defineFloatParam(ParamLength, 15.0, 0.0, 1000.0);
    defineFloatParam(ParamAngle, 0.0, -3600000.0, 3600000.0);
    defineBooleanParam(ParamMipmap, false);
}
