#include "engine/effects/geometry/EkWarpEffects.h"

#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

void CEkGeneralWarpEffectDesc::defineParameters()
{
    defineObjectParam(EkWarpParams::ParamFaceLandmarks, nullptr);
    defineIntParam(EkWarpParams::ParamInputLandmarkType, 0, 0, 255);
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamDescription, EkFxStringText, CEkString());
    defineFloatParam(ParamWarpDegree, 1.0, -1.0, 1.0);
    defineBooleanParam(ParamNoWarpInfoCache, false);
    defineFloatArrayParam(EkWarpParams::ParamFaceMatrices);
    defineFloatArrayParam(EkWarpParams::ParamFacePoints);
}

namespace {

constexpr int32_t kPartCount = 19;

// The strength, variant and description-file ids of face part i: steps of 10
// from 140, 310 and 480, except the last two parts' strengths and variants,
// which follow the seventeenth's by one.
int32_t partParamId(int32_t first, int32_t part)
{
    return part < 17 ? first + 10 * part : first + 160 + (part - 16);
}

int32_t strengthParamId(int32_t part)
{
    return partParamId(140, part);
}

int32_t variantParamId(int32_t part)
{
    return partParamId(310, part);
}

int32_t descriptionParamId(int32_t part)
{
    return 480 + 10 * part;
}

} // namespace

void CEkSpecificWarpEffectDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (data && id == EkWarpParams::ParamFaceLandmarks)
        *data = new CEkFxArbitraryDataFaceModel2DSet();
}

void CEkSpecificWarpEffectDesc::defineParameters()
{
    defineFloatArrayParam(EkWarpParams::ParamFaceMatrices);
    defineFloatArrayParam(EkWarpParams::ParamFacePoints);
    defineObjectParam(EkWarpParams::ParamFaceLandmarks, nullptr);
    defineIntParam(EkWarpParams::ParamInputLandmarkType, 0, 0, 255);
    defineIntParam(ParamProcessLandmarkType, 0, 0, 255);
    defineBooleanParam(ParamWarpEnabled, true);
    for (int32_t part = 0; part < kPartCount; ++part)
        defineFloatParam(strengthParamId(part), 0.0, -1.0, 1.0);
    for (int32_t part = 0; part < kPartCount; ++part)
        defineIntParam(variantParamId(part), 0, 0, 2147483647);
    for (int32_t part = 0; part < kPartCount; ++part)
        defineStringParam(descriptionParamId(part), EkFxStringFile, CEkString());
}
