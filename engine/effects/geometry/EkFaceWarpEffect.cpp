/*
 * Answers the warp base's questions about faces from the effect settings, using the parameter ids
 * of EkWarpParams. Matrices and points are read from float arrays one element at a time, while the
 * landmarks come as a counted object whose reference has to be handed on or released.
 */
#include "engine/effects/geometry/EkFaceWarpEffect.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkWarpEffects.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

float CEkFaceWarpEffect::faceMatrixValue(IEkEffectSettings* settings, int index)
{
    return settings->GetFloatArrayElement(EkWarpParams::ParamFaceMatrices, index);
}

int CEkFaceWarpEffect::faceMatrixValueCount(IEkEffectSettings* settings)
{
    return settings->GetFloatArraySize(EkWarpParams::ParamFaceMatrices);
}

float CEkFaceWarpEffect::facePointValue(IEkEffectSettings* settings, int index)
{
    return settings->GetFloatArrayElement(EkWarpParams::ParamFacePoints, index);
}

int CEkFaceWarpEffect::facePointValueCount(IEkEffectSettings* settings)
{
    return settings->GetFloatArraySize(EkWarpParams::ParamFacePoints);
}

// On a match the reference obtained from the settings passes to the caller along with the pointer.
// Data of another type is released here and `set` stays null, as it does when the parameter holds
// no data.
void CEkFaceWarpEffect::faceModelSet(IEkEffectSettings* settings,
                                     CEkFxArbitraryDataFaceModel2DSet** set)
{
    *set = nullptr;
    CEkFxArbitraryData* data = nullptr;
    settings->GetArbDataVal(EkWarpParams::ParamFaceLandmarks, &data);
    // The object parameter takes any data: only a face model set is used.
    if (auto* faces = dynamic_cast<CEkFxArbitraryDataFaceModel2DSet*>(data)) {
        *set = faces;
        return;
    }
    if (data)
        data->release();
}
