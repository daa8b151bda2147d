#include "engine/effects/color/EkEdge.h"

void CEkEdgeDesc::defineParameters()
{
    defineStringParam(ParamType, EkFxStringOther, CEkString());
    defineFloatParam(ParamStrength, 0.5, 0.0, 1.0);
    defineFloatParam(ParamThreshold, 0.0, 0.0, 1.0);
    defineFloatParam(ParamWidth, 1.0, 0.0, 10.0);
    defineColorParam(ParamColor, SEkColor{1.0f, 1.0f, 1.0f, 1.0f});
    defineBooleanParam(ParamKeepRGB, false);
    defineFloatParam(ParamSharpIntensity, 0.5, 0.0, 1.0);
    defineBooleanParam(ParamSmoothEdge, false);
    defineBooleanParam(ParamEdgeShining, false);
}
