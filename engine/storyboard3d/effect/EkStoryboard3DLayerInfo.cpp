/*
 * Evaluates the cube and sphere layers of a frame into a cached mesh, a transform and a local box,
 * and gives the plane, sphere and cube kinds their type numbers. evaluate() reads the layer's
 * parameters at the info's time and sets valid last; fitTextureCoordinates() relies on the mesh
 * and fill mode it left behind. Cropping leaves the positions alone and remaps the texture
 * coordinates through fitUnitTexCoords().
 */
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"

#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DSurfaceParams.h"
#include "engine/storyboard3d/effect/EkStoryboard3DUnitTexCoords.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cmath>

void CEkStoryboard3DLayerInfo::fitTextureCoordinates(CXraContext*, int32_t, int32_t) {}

void CEkStoryboard3DSingleMeshLayerInfo::appendSubObjects(
    std::vector<SEk3DGeometryInstance>& subObjects) const
{
    subObjects.push_back({mesh, transform});
}

// Starts from the generator's coordinates instead of those in the mesh, so fitting a second
// texture does not crop the earlier crop again. With uMin 0.25 and uMax 0.75, a u of 0 becomes
// 0.25 and a u of 1 becomes 0.75.
void CEkStoryboard3DSingleMeshLayerInfo::fitUnitTexCoords(const std::vector<float>& unitTexCoords,
                                                          float uMin, float vMin, float uMax,
                                                          float vMax)
{
    std::vector<float> fitted(unitTexCoords.size());
    // Testing i + 1 keeps both halves of the pair inside the vector, also when it is empty or of
    // odd size.
    for (size_t i = 0; i + 1 < fitted.size(); i += 2) {
        fitted[i] = uMin + unitTexCoords[i] * (uMax - uMin);
        fitted[i + 1] = vMin + unitTexCoords[i + 1] * (vMax - vMin);
    }
    CEk3DGeometryCache::replaceTexCoords(mesh, fitted.data(), uint32_t(fitted.size() / 2));
}

int32_t CEkStoryboard3DPlaneLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::Plane;
}

int32_t CEkStoryboard3DSphereLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::Sphere;
}

int32_t CEkStoryboard3DCubeLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::Cube;
}

bool CEkStoryboard3DCubeLayerInfo::evaluate(CEk3DGeometryCache* geometryManager,
                                            const CEkExpressionVarCtx* vars)
{
    static const CEkString kWidth("width"), kHeight("height"), kDepth("depth");
    SEkStoryboardEffectInfo* params = sceneLayer->geometryEffect.get();
    if (!params)
        return false;
    width = float(params->getFloatParam(kWidth, time, vars));
    height = float(params->getFloatParam(kHeight, time, vars));
    depth = float(params->getFloatParam(kDepth, time, vars));
    fillMode = EkStoryboard3DFillMode(*params, time, vars);
    // Infinite and NaN sizes stop here, before the cache is asked for a mesh and before valid is
    // set.
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(depth))
        return false;
    const bool simple = sceneLayer->shadingMode != CEkStoryboard3DLayer::StandardShading;
    if (!geometryManager->getCube(width, height, depth, simple, mesh, transform))
        return false;
    bounds = EkCubeBoundingBox(width, height, depth);
    valid = true;
    return true;
}

void CEkStoryboard3DCubeLayerInfo::fitTextureCoordinates(CXraContext*, int32_t textureWidth,
                                                         int32_t textureHeight)
{
    // Stretched, every face shows the whole texture, as the shared cube has
    // it; cropped, the central square of the texture.
    if (!(mesh.attributes & Ek3DAttributeTexCoords) || fillMode != Crop || textureWidth <= 0 ||
        textureHeight <= 0 || textureWidth == textureHeight)
        return;
    // Both dimensions are positive here, so the divisions hold. A 1600 x 900 texture gives uMin =
    // (1 - 0.5625) / 2 = 0.21875 and uMax = 0.78125, with v left at 0 to 1.
    float uMin = 0.0f, uMax = 1.0f, vMin = 0.0f, vMax = 1.0f;
    if (textureWidth > textureHeight) {
        uMin = (1.0f - float(textureHeight) / float(textureWidth)) / 2;
        uMax = 1.0f - uMin;
    }
    else {
        vMin = (1.0f - float(textureWidth) / float(textureHeight)) / 2;
        vMax = 1.0f - vMin;
    }
    // Must agree with the choice made in evaluate(), because the coordinate list has to match the
    // vertices of the cube variant in the mesh.
    const bool simple = !(mesh.attributes & Ek3DAttributeNormals);
    fitUnitTexCoords(EkUnitCubeTexCoords(simple), uMin, vMin, uMax, vMax);
}

bool CEkStoryboard3DSphereLayerInfo::evaluate(CEk3DGeometryCache* geometryManager,
                                              const CEkExpressionVarCtx* vars)
{
    static const CEkString kRadius("radius");
    SEkStoryboardEffectInfo* params = sceneLayer->geometryEffect.get();
    if (!params)
        return false;
    radius = float(params->getFloatParam(kRadius, time, vars));
    // The finite test comes first, so the cache never sees a NaN or infinite radius.
    if (!std::isfinite(radius) || !geometryManager->getSphere(radius, mesh, transform))
        return false;
    bounds = EkSphereBoundingBox(radius);
    valid = true;
    return true;
}
