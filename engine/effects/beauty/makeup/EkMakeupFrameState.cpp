/*
 * Gathers, once per frame, what the makeup passes share. Output geometry and plain settings come
 * first, then the matrices and the landmarks; only when those landmarks make up a face does it go
 * on to the part intensities and colours and to projecting the points. The order matters, because
 * the projection is built from the output rectangle, field of view and pose matrix read earlier.
 */
#include "engine/effects/beauty/makeup/EkMakeupFrameState.h"

#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupIntensity.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"

#include <cmath>

namespace {

using Desc = CEkMakeupDesc;

} // namespace

void EkMakeupReadMatrix(IEkEffectSettings* settings, int32_t id, CEkMatrix4x4& matrix)
{
    // Not initialised, so it may be used only after the range read has succeeded.
    float values[16];
    if (settings->GetFloatArrayRange(id, 0, 16, values))
        matrix = CEkMatrix4x4(values).transposed();
}

void SEkMakeupFrameState::read(IEkEffectSettings* settings, IEkVideoFrame* output)
{
    this->output = output;
    if (output) {
        output->GetImagePosition(&outputRect);
        output->GetPixelAspectRatio(&pixelAspectRatio);
        output->GetProxyScale(&proxyScale);
        outputFormat = output->GetPixelFormat();
    }
    // On a fresh state faceLandmarks is then still empty, so hasFace() answers false.
    if (!settings)
        return;
    intensity = float(settings->GetFloatVal(Desc::ParamIntensity));
    useExtraLayout = settings->GetBooleanVal(Desc::ParamUseExtraLandmarks);
    customBits = settings->GetIntVal(Desc::ParamCustomEnabledFlag);
    int64_t start = 0, end = 0;
    settings->GetTimes(&effectTime, &start, &end);
    fieldOfView = float(settings->GetFloatVal(Desc::ParamFieldOfView));
    faceId = settings->GetIntVal(Desc::ParamFaceId);
    EkMakeupReadMatrix(settings, Desc::ParamModelMatrix, modelMatrix);
    EkMakeupReadMatrix(settings, Desc::ParamPoseMatrix, poseMatrix);
    EkMakeupDataRef<CEkFxArbitraryData> landmarks =
        EkMakeupArbitraryData(settings, Desc::ParamFaceLandmarks);
    // The type is tested while landmarks still holds the object, and only then is it handed over.
    // An object of another type leaves faceLandmarks empty, which counts as no face.
    if (dynamic_cast<CEkStoryboard3DFakeFaceLandmarks*>(landmarks.get()))
        faceLandmarks.reset(static_cast<CEkStoryboard3DFakeFaceLandmarks*>(landmarks.release()));
    if (hasFace())
        readFace(settings);
}

void SEkMakeupFrameState::readFace(IEkEffectSettings* settings)
{
    // Each part has its own block of parameter ids, 100 apart: part 2 reads its intensity at
    // ParamPartIntensity + 200 and its colour at ParamPartColor + 200.
    for (int32_t part = 0; part < kEkMakeupPartCount; ++part) {
        partIntensities[size_t(part)] =
            float(settings->GetFloatVal(Desc::ParamPartIntensity + 100 * part));
        // A part left out here gets no texture info. The magnitude is tested, so -0.5 still counts
        // as an intensity.
        if (std::fabs(partIntensities[size_t(part)]) <= kMakeupNoIntensity)
            continue;
        auto* info = new CEkStoryboard3DTextureInfo();
        info->mode = 1;
        textureInfos[size_t(part)].reset(info);
        SEkColor color;
        settings->GetColorVal(Desc::ParamPartColor + 100 * part, &color);
        const CEkString prefix = CEkMakeup::colorKeyPrefix(part);
        // The colour is stored multiplied by its alpha: red 0.8 at alpha 0.5 becomes 0.4.
        if (std::fabs(color.alpha) > kMakeupNoIntensity && !prefix.isEmpty())
            info->entries.emplace_back(prefix,
                                       SEkColor{color.red * color.alpha, color.green * color.alpha,
                                                color.blue * color.alpha, color.alpha});
    }
    const float aspect =
        outputRect.height > 0 ? float(outputRect.width) / float(outputRect.height) : 1.0f;
    CEkMatrix4x4 projection;
    projection.perspective(fieldOfView, aspect, 0.1f, 100000.0f);
    CEkMatrix4x4 view;
    view.lookAt(CEkVector3D(0, 0, 0), CEkVector3D(0, 0, -1), CEkVector3D(0, 1, 0));
    // Applied from right to left: pose, view, projection. modelMatrix is not part of this product.
    modelViewProjection = projection * view * poseMatrix;
    for (int32_t set = 0; set < 2; ++set) {
        const std::vector<float>& points = faceLandmarks->values(set);
        projected[size_t(set)].clear();
        // An incomplete last triple is ignored: seven floats give two points.
        for (size_t i = 0; i + 2 < points.size(); i += 3) {
            const CEkVector3D point(points[i], points[i + 1], points[i + 2]);
            modelPoints[size_t(set)].insert(modelPoints[size_t(set)].end(),
                                            {point.x(), point.y(), point.z()});
            const CEkVector3D mapped = modelViewProjection.map(point);
            projected[size_t(set)].push_back(mapped.x());
            projected[size_t(set)].push_back(mapped.y());
        }
    }
}
