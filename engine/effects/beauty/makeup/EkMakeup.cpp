#include "engine/effects/beauty/makeup/EkMakeup.h"

#include "engine/project/effects/EkMakeupEffectInfo.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"

CEkMakeupDesc::CEkMakeupDesc(const char* name)
    : CEkDependentEffectsDescriptor(name,
                                    {"storyboard3d", "storyboard", "general warp",
                                     "local highlight", "lut", "shape mask", "blend with mask"})
{
}

void CEkMakeupDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (!data)
        return;
    if (id == ParamFaceLandmarks)
        *data = new CEkStoryboard3DFakeFaceLandmarks();
    else if (id == ParamCustomInfo)
        *data = new CEkMakeupEffectInfo();
}

void CEkMakeupDesc::defineParameters()
{
    defineObjectParam(ParamCustomInfo, nullptr);
    defineIntParam(ParamCustomEnabledFlag, 0, 0, 2147483647);
    defineFloatParam(ParamIntensity, 1.0, 0.0, 1.0);
    defineIntParam(ParamFaceId, -1, -1, 10000);
    defineFloatParam(ParamFieldOfView, 20.4079, 1.0, 175.0);
    defineObjectParam(ParamFaceLandmarks, nullptr);
    defineBooleanParam(ParamUseExtraLandmarks, false);
    defineFloatArrayParam(ParamModelMatrix);
    defineFloatArrayParam(ParamPoseMatrix);
    defineStringParam(ParamWholeLookFile, EkFxStringFile, CEkString());
    for (int32_t part = 0; part < kPartCount; ++part)
        defineStringParam(ParamPartFile + 100 * part, EkFxStringFile, CEkString());
    for (int32_t part = 0; part < kPartCount; ++part)
        defineColorParam(ParamPartColor + 100 * part, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
    for (int32_t part = 0; part < kPartCount; ++part)
        defineFloatParam(ParamPartIntensity + 100 * part, 1.0, 0.0, 1.0);
}
