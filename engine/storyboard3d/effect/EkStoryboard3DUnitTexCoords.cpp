/*
 * Generates a temporary unit mesh on the CPU and copies its texture coordinates into a vector the
 * caller owns, since the mesh frees its own storage when it goes out of scope.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DUnitTexCoords.h"

#include "engine/storyboard3d/geometry/Ek3DGeometryCube.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryPlane.h"

namespace {

constexpr uint32_t kTexturedAttributes = Ek3DAttributePositions | Ek3DAttributeTexCoords;

std::vector<float> texCoordsOf(const CEk3DBasicGeometry& mesh, bool generated)
{
    if (!generated || !mesh.texCoords())
        return {};
    // Two floats a vertex: a quad of 4 vertices gives 8.
    return std::vector<float>(mesh.texCoords(), mesh.texCoords() + size_t(mesh.vertexCount()) * 2);
}

} // namespace

std::vector<float> EkUnitPlaneTexCoords(bool simple)
{
    CEk3DGeometryPlane plane;
    return texCoordsOf(plane, plane.generate(1.0f, 1.0f, simple, kTexturedAttributes));
}

std::vector<float> EkUnitCubeTexCoords(bool simple)
{
    CEk3DGeometryCube cube;
    return texCoordsOf(cube, cube.generate(1.0f, 1.0f, 1.0f, simple, kTexturedAttributes));
}
