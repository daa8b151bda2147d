#pragma once

#include "engine/core/geometry/EkVector3D.h"

class CEkMatrix4x4;

// An axis-aligned box: minimum and maximum x, then y, then z.
struct SEk3DBoundingBox {
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    float minZ = 0.0f;
    float maxZ = 0.0f;

    // Grows the box to hold `other` as well.
    void unite(const SEk3DBoundingBox& other);
    bool operator==(const SEk3DBoundingBox& other) const;
};

SEk3DBoundingBox EkPlaneBoundingBox(float width, float height);
SEk3DBoundingBox EkCubeBoundingBox(float width, float height, float depth);
SEk3DBoundingBox EkSphereBoundingBox(float radius);
// The box of the four corners of a bilinear surface.
SEk3DBoundingBox EkQuadBoundingBox(const CEkVector3D points[4]);
// The box of the four cubic Bezier edges of a bicubic patch: edge i runs from
// corner i over forward[i] and backward[i + 1] to corner i + 1 (absolute
// positions). The interior is not examined.
SEk3DBoundingBox EkBicubicPatchBoundingBox(const CEkVector3D corners[4],
                                           const CEkVector3D backward[4],
                                           const CEkVector3D forward[4]);
// The box of the eight corners of `box` mapped through `matrix`.
SEk3DBoundingBox EkTransformBoundingBox(const SEk3DBoundingBox& box, const CEkMatrix4x4& matrix);
CEkVector3D EkLerpVector3D(const CEkVector3D& a, const CEkVector3D& b, float t);
