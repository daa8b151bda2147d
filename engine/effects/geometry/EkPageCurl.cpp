#include "engine/effects/geometry/EkPageCurl.h"

void CEkPageCurlDesc::defineParameters()
{
    defineFloatParam(ParamProgress, 0.0, 0.0, 1.0);
    defineFloatParam(ParamTransitionProgress, 0.0, 0.0, 1.0);
    defineFloatParam(ParamCurlingAngle, 70.0, 0.0, 360.0);
    defineFloatParam(ParamCurlingRadius, 0.5, 0.01, 1.0);
    defineMenuParam(ParamMode, 0, 2);
    defineFloatParam(ParamLightColorRed, 1.0, 0.0, 1.0);
    defineFloatParam(ParamLightColorGreen, 1.0, 0.0, 1.0);
    defineFloatParam(ParamLightColorBlue, 1.0, 0.0, 1.0);
    defineFloatParam(ParamLightStrength, 0.4, 0.0, 10.0);
    defineFloatParam(ParamLightRotationX, 0.0, 0.0, 360.0);
    defineFloatParam(ParamLightRotationY, 0.0, 0.0, 360.0);
    defineFloatParam(ParamLightRotationZ, 0.0, 0.0, 360.0);
    defineBooleanParam(ParamLightIsVisible, true);
}
