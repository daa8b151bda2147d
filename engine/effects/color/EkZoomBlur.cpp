#include "engine/effects/color/EkZoomBlur.h"

void CEkZoomBlurDesc::defineParameters()
{
    defineFloatParam(ParamLength, 50.0, 0.0, 1000.0);
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    defineBooleanParam(ParamMipmap, false);
}
