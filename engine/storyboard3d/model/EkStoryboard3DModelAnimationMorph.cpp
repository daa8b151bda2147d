/*
 * Blends a mesh with its weighted morph targets on the host and writes interleaved positions and
 * normals, plus a separate tangent stream when asked. The model's method hands its own morphing
 * info to the free function, which first gathers the targets that can take part. With none it
 * copies the mesh's streams; otherwise it clears the output and adds weighted streams to it in
 * batches of vertices. The output buffers belong to the caller and must have room for all the
 * mesh's vertices.
 */
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/mesh.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Weights under this take no part in a blend.
constexpr float kMinimumMorphWeight = 0.01f;
// Vertices blended at a time, so that a batch of every stream stays in cache.
constexpr unsigned kMorphBatch = 1400;

constexpr unsigned kVertexFloats = 6; // position, normal
constexpr unsigned kNormalOffset = 3;

// The pointers are borrowed from the imported scene, so a record must not outlive it. One is null
// when neither the target nor the mesh has that stream, and adding it then does nothing.
struct SActiveTarget {
    const aiVector3D* positions;
    const aiVector3D* normals;
    const aiVector3D* tangents;
    float weight;
};

// A stream of the target, or the mesh's own where the target has none.
const aiVector3D* streamOr(const aiVector3D* target, const aiVector3D* own)
{
    return target ? target : own;
}

void writeVector(float* out, const aiVector3D* source, unsigned vertex)
{
    if (source) {
        out[0] = source[vertex].x;
        out[1] = source[vertex].y;
        out[2] = source[vertex].z;
    }
    else {
        out[0] = out[1] = out[2] = 0.0f;
    }
}

void addWeightedMorph(float* out, const aiVector3D* source, unsigned vertex, float weight)
{
    if (!source)
        return;
    out[0] += weight * source[vertex].x;
    out[1] += weight * source[vertex].y;
    out[2] += weight * source[vertex].z;
}

} // namespace

void CEkStoryboard3DModel::blendMorphTargets(const SEkStoryboard3DSceneMesh& mesh, float* vertices,
                                             float* tangents) const
{
    EkStoryboard3DBlendMorphTargets(mesh, m_morphingInfo.get(), vertices, tangents);
}

void EkStoryboard3DBlendMorphTargets(const SEkStoryboard3DSceneMesh& mesh,
                                     const CEkStoryboard3DMorphingInfo* info, float* vertices,
                                     float* tangents)
{
    const aiMesh* source = mesh.aiMesh;
    const unsigned count = source->mNumVertices;
    std::vector<SActiveTarget> active;
    float total = 0.0f;
    if (info) {
        for (const auto& entry : info->weights()) {
            // A skipped weight stays out of the total as well: 0.005 neither moves a vertex nor
            // reduces the mesh's own share. Negative weights drop out here too.
            if (entry.second < kMinimumMorphWeight)
                continue;
            const auto target = mesh.morphTargets.find(entry.first);
            // A target of another vertex count cannot be blended vertex by vertex.
            if (target == mesh.morphTargets.end() || target->second->mNumVertices != count)
                continue;
            const aiAnimMesh* morph = target->second;
            active.push_back({streamOr(morph->mVertices, source->mVertices),
                              streamOr(morph->mNormals, source->mNormals),
                              streamOr(morph->mTangents, source->mTangents), entry.second});
            total += entry.second;
        }
    }
    if (active.empty()) {
        for (unsigned v = 0; v < count; ++v) {
            writeVector(vertices + v * kVertexFloats, source->mVertices, v);
            writeVector(vertices + v * kVertexFloats + kNormalOffset, source->mNormals, v);
            if (tangents)
                writeVector(tangents + v * 3, source->mTangents, v);
        }
        return;
    }
    // The mesh's own positions take what the targets leave. Weights 0.3 and 0.5 leave 0.2, so an
    // own x of 1 with target x of 2 and 3 gives 0.2 + 0.6 + 1.5 = 2.3. A total above 1 makes this
    // share negative.
    const float ownWeight = 1.0f - total;
    for (unsigned first = 0; first < count; first += kMorphBatch) {
        // The last batch is cut to the vertex count: 3000 vertices run as 0 to 1400, 1400 to 2800
        // and 2800 to 3000.
        const unsigned end = std::min(count, first + kMorphBatch);
        for (unsigned v = first; v < end; ++v) {
            float* vertex = vertices + v * kVertexFloats;
            // The adds below accumulate, so whatever the buffer held before has to go first.
            std::memset(vertex, 0, kVertexFloats * sizeof(float));
            addWeightedMorph(vertex, source->mVertices, v, ownWeight);
            if (tangents)
                std::memset(tangents + v * 3, 0, 3 * sizeof(float));
        }
        for (const SActiveTarget& target : active) {
            for (unsigned v = first; v < end; ++v) {
                float* vertex = vertices + v * kVertexFloats;
                addWeightedMorph(vertex, target.positions, v, target.weight);
                addWeightedMorph(vertex + kNormalOffset, target.normals, v, target.weight);
                if (tangents)
                    addWeightedMorph(tangents + v * 3, target.tangents, v, target.weight);
            }
        }
    }
}
