#include "engine/face/effects/EkLineRefinerEffect.h"

void CEkLineRefinerEffectDesc::defineParameters()
{
    defineFloatParam(ParamWidthGain, 0.0, -1.0, 1.0);
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineBooleanParam(ParamTransparentBackground, false);
    defineMenuParam(ParamFillMode, 0, 2);
    defineStringParam(ParamGradientDesc, EkFxStringId, CEkString());
}
