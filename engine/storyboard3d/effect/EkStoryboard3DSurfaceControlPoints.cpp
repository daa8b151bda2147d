/*
 * Writes the twelve control points that outline a surface patch into a uniform block. Bicubic and
 * bilinear layers end up in the same layout, so one surface program can serve both. A bicubic
 * layer's points go out as evaluate() stored them, while a bilinear layer's corners are first
 * reordered around the patch and given the tangent points of straight edges. The layer must have
 * been evaluated before, because its stored points are read without a check.
 */
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

namespace {

// The points go out interleaved: corner 0, its backward point, its forward point, then corner 1
// and so on. The uniform block must be declared in this order.
void writePoints(const CEkVector3D corners[4], const CEkVector3D backward[4],
                 const CEkVector3D forward[4], CXraUniformBlockWriter& writer)
{
    for (int i = 0; i < 4; ++i)
        for (const CEkVector3D* point : {&corners[i], &backward[i], &forward[i]})
            writer.WriteVec3(point->x(), point->y(), point->z());
}

} // namespace

void CEkStoryboard3D::writeSurfaceControlPoints(const CEkStoryboard3DLayerInfo& info,
                                                CXraUniformBlockWriter& writer)
{
    switch (info.geometryType()) {
    case CEkStoryboard3DLayer::BicubicSurface: {
        const auto& bicubic = static_cast<const CEkStoryboard3DBicubicSurfaceLayerInfo&>(info);
        // evaluate() already stored these corners around the patch, so they need no reordering.
        writePoints(bicubic.corners, bicubic.backward, bicubic.forward, writer);
        return;
    }
    case CEkStoryboard3DLayer::BilinearSurface: {
        using Bilinear = CEkStoryboard3DBilinearSurfaceLayerInfo;
        // The fields hold upper-right before lower-right. Taken in that order, neighbours in the
        // array would be joined along the diagonals.
        const auto& bilinear = static_cast<const Bilinear&>(info);
        // Around the patch: upper-left, lower-left, lower-right, upper-right.
        const CEkVector3D corners[4] = {
            bilinear.corners[Bilinear::UpperLeft], bilinear.corners[Bilinear::LowerLeft],
            bilinear.corners[Bilinear::LowerRight], bilinear.corners[Bilinear::UpperRight]};
        // Straight edges: each control point a third of the way to the
        // neighbouring corner, backward to the one before, forward to the next.
        CEkVector3D backward[4], forward[4];
        // Adding 3 modulo 4 steps back by one: corner 0 has corner 3 before it and corner 1 after
        // it. With corner 0 at (0, 3, 0) and corner 1 at (0, 0, 0), forward[0] is (0, 2, 0) and
        // backward[1] is (0, 1, 0).
        for (int i = 0; i < 4; ++i) {
            backward[i] = EkLerpVector3D(corners[i], corners[(i + 3) % 4], 1.0f / 3.0f);
            forward[i] = EkLerpVector3D(corners[i], corners[(i + 1) % 4], 1.0f / 3.0f);
        }
        writePoints(corners, backward, forward, writer);
        return;
    }
    default:
        ekCritical() << "Unsupported geometry type!";
    }
}
