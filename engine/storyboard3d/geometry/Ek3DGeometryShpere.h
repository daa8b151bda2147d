#pragma once

#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"

// A UV sphere centred on the origin: 31 rings from the south pole to the
// north pole, 61 vertices each (the last repeats the first with u = 1 so the
// texture wraps without a seam).
class CEk3DGeometryShpere : public CEk3DBasicGeometry {
public:
    uint32_t geometryType() const override { return Ek3DGeometrySphere; }
    bool generate(float radius, uint32_t attributes);
};
