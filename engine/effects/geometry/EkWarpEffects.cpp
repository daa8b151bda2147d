/*
 * Declares the parameters of the two face warps and creates the context each of them works with.
 * The landmark parameters use the same ids in both, while the specific warp takes its per-part ids
 * from the shared part table.
 */
#include "engine/effects/geometry/EkWarpEffects.h"

#include "engine/effects/geometry/EkSpecificWarpEffect.h"
#include "engine/effects/geometry/EkWarpEffectParts.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

void CEkGeneralWarpEffectDesc::defineParameters()
{
    defineObjectParam(EkWarpParams::ParamFaceLandmarks, nullptr);
    defineIntParam(EkWarpParams::ParamInputLandmarkType, 0, 0, 255);
    defineStringParam(ParamDescriptionFile, EkFxStringFile, CEkString());
    defineStringParam(ParamDescription, EkFxStringText, CEkString());
    // A general warp starts at full strength, whereas each part of the specific warp starts at 0.
    defineFloatParam(ParamWarpDegree, 1.0, -1.0, 1.0);
    defineBooleanParam(ParamNoWarpInfoCache, false);
    defineFloatArrayParam(EkWarpParams::ParamFaceMatrices);
    defineFloatArrayParam(EkWarpParams::ParamFacePoints);
}

EkResult CEkGeneralWarpEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkWarpEffectContext(this);
    return EkOk;
}

// The specific warp keeps its part files in the context, so it needs this derived type rather than
// the plain warp context.
EkResult CEkSpecificWarpEffectDesc::createEffectContext(IEkEffectContext** context)
{
    *context = new CEkSpecificWarpEffectContext(this);
    return EkOk;
}

void CEkSpecificWarpEffectDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    // For another id, or a null pointer, nothing is written, so the caller's value stays as it
    // was.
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
    const SEkWarpFacePart* parts = EkWarpFaceParts();
    // The ids of the three loops interleave without colliding: the first part has 140, 310 and
    // 480, the eighteenth 301, 471 and 650.
    for (int32_t i = 0; i < kEkWarpFacePartCount; ++i)
        defineFloatParam(parts[i].strengthId, 0.0, -1.0, 1.0);
    // The upper limit is the value that selects a part's own file, so it has to stay within the
    // range.
    for (int32_t i = 0; i < kEkWarpFacePartCount; ++i)
        defineIntParam(parts[i].variantId, 0, 0, kEkWarpFileVariant);
    for (int32_t i = 0; i < kEkWarpFacePartCount; ++i)
        defineStringParam(parts[i].fileId, EkFxStringFile, CEkString());
}
