/*
 * Holds the point table as constant data and returns bounds-checked pointers into it.
 */
#include "engine/io/tables/EkMeanFace3D.h"

namespace {

// Extra rows would fail to compile, but missing ones would silently become zero points.
const float kReferenceFace[EkMeanFace3D106PointCount][3] = {
#include "EkReferenceFace3DTable.inc"
};

} // namespace

const float* EkMeanFace3D106Point(int index)
{
    if (index < 0 || index >= EkMeanFace3D106PointCount)
        return nullptr;
    return kReferenceFace[index];
}
