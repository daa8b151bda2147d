#include "engine/effects/beauty/skin/EkAdvancedBeauty.h"

void CEkAdvancedBeautyDesc::defineParameters()
{
    defineObjectParam(ParamFace, nullptr);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
    for (const int32_t id : {ParamRemoveDarkCircles, ParamRemoveNasolabialFolds, ParamBrightenEyes})
        defineFloatParam(id, 0.0, 0.0, 1.0);
    defineStringParam(ParamBrightenEyesLutFile, EkFxStringFile, CEkString());
    defineFloatParam(ParamWhitenTeeth, 0.0, 0.0, 1.0);
    defineStringParam(ParamWhitenTeethLutFile, EkFxStringFile, CEkString());
}
