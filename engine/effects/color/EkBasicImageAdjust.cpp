#include "engine/effects/color/EkBasicImageAdjust.h"

void CEkBasicImageAdjustDesc::defineParameters()
{
    defineFloatParam(ParamExposure, 0.0, -1.0, 1.0);
    defineFloatParam(ParamHighlight, 0.0, -1.0, 1.0);
    defineFloatParam(ParamShadow, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBrightness, 0.0, -1.0, 1.0);
    defineFloatParam(ParamContrast, 0.0, -1.0, 1.0);
    defineFloatParam(ParamBlackpoint, 0.0, -10.0, 10.0);
    defineFloatParam(ParamSaturation, 0.0, -1.0, 1.0);
    defineFloatParam(ParamVibrance, 0.0, -1.0, 1.0);
    defineBooleanParam(ParamVideoMode, false);
}
