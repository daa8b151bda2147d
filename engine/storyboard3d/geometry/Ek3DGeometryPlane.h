#pragma once

#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"

// A plane in z = 0 facing +z, centred on the origin: four vertices drawn as
// one strip in the simple form, else a 26 x 26 vertex grid as a triangle list
// (enough vertices for per-vertex lighting to look smooth).
class CEk3DGeometryPlane : public CEk3DBasicGeometry {
public:
    uint32_t geometryType() const override { return Ek3DGeometryPlane; }
    bool generate(float width, float height, bool simple, uint32_t attributes);
};
