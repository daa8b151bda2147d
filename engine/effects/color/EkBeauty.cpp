#include "engine/effects/color/EkBeauty.h"

void CEkBeautyDesc::defineParameters()
{
    defineFloatParam(ParamStrength, 0.5, 0.0, 1.0);
    defineFloatParam(ParamWhitening, 0.0, 0.0, 1.0);
    defineFloatParam(ParamReddening, 0.0, 0.0, 1.0);
    defineBooleanParam(ParamDefaultBeautyEnabled, true);
    defineFloatParam(ParamDefaultIntensity, 1.0, 0.0, 1.0);
    defineBooleanParam(ParamDefaultSharpenEnabled, false);
    for (const int32_t id :
         {ParamDefaultBeautyLutFile, ParamWhiteningLutFile, ParamReddeningLutFile})
        defineStringParam(id, EkFxStringFile, CEkString());
    defineBooleanParam(ParamWhiteningLutEnabled, false);
    defineBooleanParam(ParamFastModeEnabled, false);
}
