#include "engine/effects/beauty/skin/EkLocalHighlightEffect.h"

#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"

void CEkLocalHighlightEffectDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (data && id == ParamFace)
        *data = new CEkStoryboard3DFakeFaceLandmarks();
}

void CEkLocalHighlightEffectDesc::defineParameters()
{
    defineFloatParam(ParamStrength, 0.5, 0.0, 1.0);
    defineFloatParam(ParamFieldOfView, 20.4079, 1.0, 175.0);
    defineObjectParam(ParamFace, nullptr);
    defineBooleanParam(ParamUnused, false);
    defineFloatArrayParam(ParamModelMatrix);
}
