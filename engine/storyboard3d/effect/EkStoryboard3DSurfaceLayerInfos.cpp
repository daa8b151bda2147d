/*
 * Evaluates the animated parameters of bilinear and bicubic surface layers at the layer's time and
 * picks the mesh that draws them. Curved or twisted surfaces share a grid that the surface program
 * shapes from the control points, while a bilinear surface that has degenerated to a plane gets a
 * ready mesh and a transform. A layer becomes valid only once its points are finite and its mesh
 * was obtained. Texture coordinates are fitted after that, since the fitting reads the mesh, the
 * bounds and the fill mode.
 */
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DSurfaceParams.h"
#include "engine/storyboard3d/effect/EkStoryboard3DUnitTexCoords.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cmath>

int32_t CEkStoryboard3DBilinearSurfaceLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::BilinearSurface;
}

// On false `valid` is not set here, but corners and fillMode may already hold new values.
bool CEkStoryboard3DBilinearSurfaceLayerInfo::evaluate(CEk3DGeometryCache* geometryManager,
                                                       const CEkExpressionVarCtx* vars)
{
    SEkStoryboardEffectInfo* params = sceneLayer->geometryEffect.get();
    if (!params)
        return false;
    // Read in the order of the fields.
    static const EkSurfaceCorner kOrder[4] = {
        EkSurfaceCorner::UpperLeft, EkSurfaceCorner::LowerLeft, EkSurfaceCorner::UpperRight,
        EkSurfaceCorner::LowerRight};
    // The &= does not short-circuit, so all four corners are read even after one proves not
    // finite.
    bool finite = true;
    for (int i = 0; i < 4; ++i)
        finite &=
            EkReadSurfacePoint(*params, kOrder[i], EkSurfacePoint::Corner, time, vars, corners[i]);
    fillMode = EkStoryboard3DFillMode(*params, time, vars);
    if (!finite)
        return false;
    const CEkVector3D& ul = corners[UpperLeft];
    const CEkVector3D& ll = corners[LowerLeft];
    const CEkVector3D& ur = corners[UpperRight];
    const CEkVector3D& lr = corners[LowerRight];
    if (CEk3DGeometryCache::isDegeneratedPlane(ul, ll, ur, lr)) {
        // Only standard shading asks for the mesh with normals. fitTextureCoordinates later tells
        // the two kinds apart by the mesh's attributes.
        const bool simple = sceneLayer->shadingMode != CEkStoryboard3DLayer::StandardShading;
        if (!geometryManager->getDegeneratedBilinearPlane(ul, ll, ur, lr, simple, mesh, transform))
            return false;
    }
    else {
        if (!geometryManager->getSurfaceGrid(mesh))
            return false;
        usesSurfaceProgram = true;
    }
    // The four corners are enough, because a bilinear surface never leaves their convex hull.
    bounds = EkQuadBoundingBox(corners);
    valid = true;
    return true;
}

// Crops the texture by narrowing the mesh's texture coordinates. Surfaces drawn by the surface
// program are left alone, as their grid is not made for this one layer.
void CEkStoryboard3DBilinearSurfaceLayerInfo::fitTextureCoordinates(CXraContext*,
                                                                    int32_t textureWidth,
                                                                    int32_t textureHeight)
{
    if (!(mesh.attributes & Ek3DAttributeTexCoords) || fillMode != Crop || usesSurfaceProgram ||
        textureWidth <= 0 || textureHeight <= 0)
        return;
    const float surfaceHeight = bounds.maxY - bounds.minY;
    if (surfaceHeight == 0.0f)
        return;
    const float texture = float(textureWidth) / float(textureHeight);
    const float surface = std::fabs((bounds.maxX - bounds.minX) / surfaceHeight);
    // The texture's middle at the surface's aspect ratio.
    float uMin = 0.0f, vMin = 0.0f;
    // The longer side of the texture is cut equally at both ends. A 1920x1080 texture (1.778) on a
    // square surface gives uMin = (1 - 0.5625) / 2 = 0.219, so u runs from 0.219 to 0.781 and v
    // stays 0 to 1.
    if (texture > surface)
        uMin = (1.0f - surface / texture) / 2;
    else
        vMin = (1.0f - texture / surface) / 2;
    // The base coordinates must match the vertices of the mesh variant evaluate() chose.
    const bool simple = !(mesh.attributes & Ek3DAttributeNormals);
    fitUnitTexCoords(EkUnitPlaneTexCoords(simple), uMin, vMin, 1.0f - uMin, 1.0f - vMin);
}

int32_t CEkStoryboard3DBicubicSurfaceLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::BicubicSurface;
}

bool CEkStoryboard3DBicubicSurfaceLayerInfo::evaluate(CEk3DGeometryCache* geometryManager,
                                                      const CEkExpressionVarCtx* vars)
{
    SEkStoryboardEffectInfo* params = sceneLayer->geometryEffect.get();
    if (!params)
        return false;
    static const EkSurfaceCorner kOrder[4] = {
        EkSurfaceCorner::UpperLeft, EkSurfaceCorner::LowerLeft, EkSurfaceCorner::LowerRight,
        EkSurfaceCorner::UpperRight};
    bool finite = true;
    for (int i = 0; i < 4; ++i) {
        CEkVector3D offset;
        finite &=
            EkReadSurfacePoint(*params, kOrder[i], EkSurfacePoint::Corner, time, vars, corners[i]);
        // The parameters give tangent points relative to their corner, but the fields hold
        // positions, hence the additions. `offset` is reused for the forward point.
        finite &= EkReadSurfacePoint(*params, kOrder[i], EkSurfacePoint::BackwardOffset, time, vars,
                                     offset);
        backward[i] = corners[i] + offset;
        finite &= EkReadSurfacePoint(*params, kOrder[i], EkSurfacePoint::ForwardOffset, time, vars,
                                     offset);
        forward[i] = corners[i] + offset;
    }
    // A corner plus a huge offset may still overflow.
    for (int i = 0; i < 4; ++i)
        finite &= EkIsFinite(backward[i]) && EkIsFinite(forward[i]);
    if (!finite || !geometryManager->getSurfaceGrid(mesh))
        return false;
    usesSurfaceProgram = true;
    // The tangent points count too, because curved edges can reach beyond the corners.
    bounds = EkBicubicPatchBoundingBox(corners, backward, forward);
    valid = true;
    return true;
}
