/*
 * Turns a mesh's weights, stored per bone, into fixed-size records per vertex. The records start
 * zeroed, the weights of each bone are then spread over the vertices they name, and a last pass
 * scales what each vertex kept.
 */
#include "engine/storyboard3d/model/EkStoryboard3DBoneData.h"

#include <assimp/mesh.h>

#include <cstdlib>

namespace {

// Sums the leading non-zero weights and scales them to sum 1. Weights that
// cancel out (negative ones from the file) are left as they are rather than
// divided by zero.
void renormalise(SEkStoryboard3DVertexBones* vertex)
{
    // place fills the slots from the front, so the first zero weight ends the used ones. Weights
    // 0.5 and 0.3 sum to 0.8 and become 0.625 and 0.375.
    int used = 0;
    float sum = 0.0f;
    while (used < SEkStoryboard3DVertexBones::kSlots && vertex->weights[used] != 0.0f)
        sum += vertex->weights[used++];
    if (sum > 0.0f && sum != 1.0f)
        for (int slot = 0; slot < used; ++slot)
            vertex->weights[slot] /= sum;
}

void place(SEkStoryboard3DVertexBones* vertex, uint16_t bone, float weight)
{
    for (int slot = 0; slot < SEkStoryboard3DVertexBones::kSlots; ++slot)
        if (vertex->weights[slot] == 0.0f) {
            vertex->indices[slot] = bone;
            vertex->weights[slot] = weight;
            return;
        }
}

} // namespace

void EkBuildVertexBones(SEkStoryboard3DSceneMesh* mesh)
{
    mesh->boneData.reset();
    const unsigned vertexCount = mesh->aiMesh->mNumVertices;
    if (mesh->bones.empty() || vertexCount == 0)
        return;
    // The memory must be zeroed, since weight 0 marks a slot as free.
    auto* records = static_cast<SEkStoryboard3DVertexBones*>(
        std::calloc(vertexCount, sizeof(SEkStoryboard3DVertexBones)));
    if (!records)
        return;
    mesh->boneData.reset(records);
    for (size_t bone = 0; bone < mesh->bones.size(); ++bone) {
        const aiBone* source = mesh->bones[bone]->aiBone;
        for (unsigned w = 0; w < source->mNumWeights; ++w) {
            const aiVertexWeight& weight = source->mWeights[w];
            // A vertex index beyond the mesh would write outside the records, so it is skipped.
            if (weight.mVertexId < vertexCount)
                place(&records[weight.mVertexId], uint16_t(bone), weight.mWeight);
        }
    }
    for (unsigned vertex = 0; vertex < vertexCount; ++vertex)
        renormalise(&records[vertex]);
}
