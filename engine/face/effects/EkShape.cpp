#include "engine/face/effects/EkShape.h"

void CEkShapeDesc::defineParameters()
{
    defineMenuParam(ParamType, 0, 3);
    defineFloatArrayParam(ParamBaseMatrix);
    defineFloatParam(ParamAnchorX, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamAnchorY, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamScaleX, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamScaleY, 1.0, -1000.0, 1000.0);
    defineFloatParam(ParamRotZ, 0.0, -3600000.0, 3600000.0);
    defineFloatParam(ParamTransX, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamTransY, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamCenterX, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamCenterY, 0.0, -100000.0, 100000.0);
    defineFloatParam(ParamWidth, 0.0, 0.0, 100000.0);
    defineFloatParam(ParamHeight, 0.0, 0.0, 100000.0);
    defineFloatParam(ParamBorderRadius, 0.0, 0.0, 100000.0);
    defineStringParam(ParamPathDesc, EkFxStringOther, CEkString());
    defineMenuParam(ParamFillMode, 0, 2);
    defineColorParam(ParamColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
    defineStringParam(ParamGradientDesc, EkFxStringOther, CEkString());
    defineBooleanParam(ParamAntialiasing, true);
}
