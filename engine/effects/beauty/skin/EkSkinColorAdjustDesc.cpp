/*
 * Defines the effect's parameters with their defaults and ranges, names "lut" as the sub-effect it
 * depends on, and creates the context that keeps the estimated skin colour.
 */
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"

#include "engine/effects/beauty/skin/EkSkinColorAdjustContext.h"

EkResult CEkSkinColorAdjustDesc::createEffectContext(IEkEffectContext** context)
{
    if (!context)
        return EkErrNullPointer;
    *context = new CEkSkinColorAdjustContext(this);
    return EkOk;
}

void CEkSkinColorAdjustDesc::GetDependentEffectNames(std::vector<CEkByteArray>* names)
{
    if (names)
        *names = {CEkByteArray("lut")};
}

void CEkSkinColorAdjustDesc::defineParameters()
{
    // Values 0 to 7 index the eight districts of EkMakeSkinColorDistricts.
    defineMenuParam(ParamDistrict, 0, 8);
    defineIntParam(ParamSelectedColor, 0, 0, 9);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
    defineBooleanParam(ParamAutoAdjust, true);
    defineObjectParam(ParamFaceLandmarks, nullptr);
    defineBooleanParam(ParamEstimateAgain, false);
}
