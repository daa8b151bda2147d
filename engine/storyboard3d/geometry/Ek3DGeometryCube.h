#pragma once

#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"

// A box centred on the origin, six faces with their own vertices so that each
// keeps its flat normal and a whole texture: one quad per face in the simple
// form, else a 21 x 21 vertex grid per face.
class CEk3DGeometryCube : public CEk3DBasicGeometry {
public:
    uint32_t geometryType() const override { return Ek3DGeometryCube; }
    bool generate(float width, float height, float depth, bool simple, uint32_t attributes);
};
