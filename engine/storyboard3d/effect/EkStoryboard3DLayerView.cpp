// Which layers the camera sees, and which transforms turn triangles over.
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <algorithm>
#include <cmath>

namespace {

bool isFinite(const CEkMatrix4x4& matrix)
{
    const float* values = matrix.constData();
    return std::all_of(values, values + 16, [](float v) { return std::isfinite(v); });
}

bool isFinite(const SEk3DBoundingBox& box)
{
    const float values[6] = {box.minX, box.maxX, box.minY, box.maxY, box.minZ, box.maxZ};
    return std::all_of(values, values + 6, [](float v) { return std::isfinite(v); });
}

} // namespace

bool CEkStoryboard3D::isLayerInView(const SEkStoryboard3DFrameState& frame,
                                    const CEkStoryboard3DLayerInfo& info)
{
    if (!frame.faceMode && !frame.camera)
        return false;
    CEkMatrix4x4 modelView = frame.view;
    if (frame.faceMode)
        modelView *= frame.faceMatrix;
    modelView *= info.sceneLayer->worldTransform;
    if (!isFinite(modelView) || !isFinite(info.bounds))
        return false;
    SEk3DBoundingBox box = EkTransformBoundingBox(info.bounds, modelView);
    // The camera looks down -z: a box not reaching past the near plane is
    // wholly between the camera and that plane, or behind the camera.
    const float nearDistance = frame.faceMode ? 1.0f : frame.camera->nearPlane;
    if (!(box.minZ < -nearDistance))
        return false;
    box.maxZ = std::min(box.maxZ, -nearDistance);
    const SEk3DBoundingBox projected = EkTransformBoundingBox(box, frame.projection);
    return projected.maxX > -1.0f && projected.minX < 1.0f && projected.maxY > -1.0f &&
           projected.minY < 1.0f && projected.minZ < 1.0f;
}

bool EkIsMirroredTransform(const CEkMatrix4x4& matrix)
{
    // The normal of a triangle in z = 0 facing +z, once mapped, against the
    // mapped normal: they disagree when the mapping mirrors.
    const CEkVector3D origin = matrix.map(CEkVector3D(0.0f, 0.0f, 0.0f));
    const CEkVector3D down = matrix.map(CEkVector3D(0.0f, -1.0f, 0.0f));
    const CEkVector3D right = matrix.map(CEkVector3D(1.0f, 0.0f, 0.0f));
    const CEkVector3D geometric = CEkVector3D::crossProduct(down - origin, right - down);
    const CEkMatrix3x3 normalMatrix = matrix.normalMatrix();
    const CEkVector3D mapped(normalMatrix.m[2][0], normalMatrix.m[2][1], normalMatrix.m[2][2]);
    return CEkVector3D::dotProduct(geometric, mapped) < 0.0f;
}
