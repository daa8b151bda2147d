#include "engine/face/effects/EkHumanMaskEffect.h"

#include "engine/project/effects/EkHumanMaskLandmarks.h"

void CEkHumanMaskEffectDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (data && id == ParamLandmarks)
        *data = new CEkHumanMaskLandmarks();
}

void CEkHumanMaskEffectDesc::defineParameters()
{
    defineMenuParam(ParamRegionType, 0, 9);
    defineObjectParam(ParamLandmarks, nullptr);
    defineFloatParam(ParamFieldOfView, 45.0, 0.0, 360.0);
    defineFloatParam(ParamMaskFactor, 1.0, 0.0, 1.0);
}
