#pragma once

// The face the makeup tests and benchmarks draw on: our reference head, its
// landmarks as the effect's face object and a pose straight ahead of the
// camera.
#include "engine/io/tables/EkMeanFace3D.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"

#include <array>
#include <cstdint>

// The head's points, count of them in set 0 (past 106 they repeat), with one reference.
inline CEkStoryboard3DFakeFaceLandmarks*
EkMakeupReferenceFace(int32_t count = EkMeanFace3D106PointCount)
{
    auto* face = new CEkStoryboard3DFakeFaceLandmarks();
    for (int32_t i = 0; i < count; ++i) {
        const float* point = EkReferenceFacePoint3D(i % EkMeanFace3D106PointCount);
        face->values(0).insert(face->values(0).end(), point, point + 3);
    }
    return face;
}

// The pose matrix (16 values as the matrix type stores them) of the head
// moved by (x, 0, -distance).
inline std::array<float, 16> EkMakeupPoseAt(float distance, float x = 0.0f)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, -distance, 1};
}
