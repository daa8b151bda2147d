#include "engine/effects/color/EkSpiralBlur.h"

void CEkSpiralBlurDesc::defineParameters()
{
    defineFloatParam(ParamCenterX, 0.0, -1.0, 1.0);
    defineFloatParam(ParamCenterY, 0.0, -1.0, 1.0);
    defineFloatParam(ParamRadius, 2000.0, 0.0, 10000.0);
    defineFloatParam(ParamAngle, 10.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamRotationAngle, 0.0, -3600000.0, 3600000.0);
    defineBooleanParam(ParamFullScreen, true);
    defineBooleanParam(ParamMipmap, false);
}
