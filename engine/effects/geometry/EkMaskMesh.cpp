/*
 * Cuts a triangle list with 32-bit indices into meshes that 16-bit indices can address. A small
 * list is copied whole; a larger one is walked triangle by triangle, and a vertex is copied into
 * the current mesh when first used there.
 */
#include "engine/effects/geometry/EkMaskMesh.h"

#include <cstddef>
#include <unordered_map>

namespace {

constexpr size_t kMaskMaxVertices = 65535;
constexpr size_t kFloatsPerVertex = 3;

} // namespace

std::vector<SEkMaskMesh> EkSplitMaskMesh(const std::vector<uint32_t>& indices,
                                         const std::vector<float>& vertices)
{
    const size_t vertexCount = vertices.size() / kFloatsPerVertex;
    if (vertexCount <= kMaskMaxVertices) {
        SEkMaskMesh mesh;
        mesh.indices.assign(indices.begin(), indices.end());
        mesh.vertices = vertices;
        return {mesh};
    }
    std::vector<SEkMaskMesh> meshes(1);
    std::unordered_map<uint32_t, uint16_t> local;
    for (size_t triangle = 0; triangle + 2 < indices.size(); triangle += 3) {
        // Room for three new vertices is required even if the triangle would reuse some: 65,532 +
        // 3 still fits, 65,533 + 3 starts a new mesh.
        if (meshes.back().vertices.size() / kFloatsPerVertex + 3 > kMaskMaxVertices) {
            meshes.emplace_back();
            // Local indices count from zero in each mesh, so old entries would point at wrong
            // vertices.
            local.clear();
        }
        SEkMaskMesh& mesh = meshes.back();
        for (size_t corner = 0; corner < 3; ++corner) {
            const uint32_t index = indices[triangle + corner];
            auto [slot, added] =
                local.emplace(index, uint16_t(mesh.vertices.size() / kFloatsPerVertex));
            if (added)
                mesh.vertices.insert(mesh.vertices.end(),
                                     vertices.begin() + long(index * kFloatsPerVertex),
                                     vertices.begin() + long((index + 1) * kFloatsPerVertex));
            mesh.indices.push_back(slot->second);
        }
    }
    return meshes;
}
