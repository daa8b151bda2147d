#include "engine/face/effects/EkLineColorEffect.h"

void CEkLineColorEffectDesc::defineParameters()
{
    defineMenuParam(ParamFillMode, 0, 2);
    defineColorParam(ParamColor, SEkColor{0.0f, 0.0f, 0.0f, 1.0f});
    defineStringParam(ParamGradientDesc, EkFxStringId, CEkString());
    defineBooleanParam(ParamTransparentBackground, false);
    defineMenuParam(ParamPostprocessType, 0, 2);
}
