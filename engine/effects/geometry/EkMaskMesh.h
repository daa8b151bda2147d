#pragma once

#include <cstdint>
#include <vector>

// A region's triangles: three 16-bit indices per triangle, three floats per
// vertex (x and y in normalised device coordinates, intensity).
struct SEkMaskMesh {
    std::vector<uint16_t> indices;
    std::vector<float> vertices;
};

// The triangles of `indices` over `vertices` as meshes of at most 65,535
// vertices each, in triangle order; one empty mesh for no triangles.
std::vector<SEkMaskMesh> EkSplitMaskMesh(const std::vector<uint32_t>& indices,
                                         const std::vector<float>& vertices);
