// The model's meshes as draw requests, their skin matrices and bone
// palette, and the vertex streams of their GPU meshes, skinned on the host
// where the device cannot do it in the vertex program.
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/storyboard3d/geometry/Ek3DVertexBufferDescriptor.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/scene.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kMatrixFloats = 16;
constexpr int kMatrixBytes = kMatrixFloats * int(sizeof(float));

void addWeightedSkin(float* sum, const float* matrix, float weight)
{
    for (int i = 0; i < kMatrixFloats; ++i)
        sum[i] += weight * matrix[i];
}

// The upper 3 x 3 of the column-major `matrix` applied to `v`, made unit
// length; zero when the result has no length.
void transformDirection(const float* matrix, const float* v, float* out)
{
    // Collected in a local because `out` may be the same memory as `v`, as it is when morphed
    // vertices are skinned in place. The matrix's translation in elements 12 to 14 is left out,
    // since a direction has no position.
    float result[3];
    for (int r = 0; r < 3; ++r)
        result[r] = matrix[r] * v[0] + matrix[4 + r] * v[1] + matrix[8 + r] * v[2];
    const float length =
        std::sqrt(result[0] * result[0] + result[1] * result[1] + result[2] * result[2]);
    // Avoids dividing by zero, so the zero vector that stands in for a missing normal stays zero.
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    for (int r = 0; r < 3; ++r)
        out[r] = result[r] * scale;
}

const float* vectorOrZero(const aiVector3D* vectors, unsigned vertex)
{
    // Static, so the returned pointer remains valid after the call.
    static const float kZero[3] = {0.0f, 0.0f, 0.0f};
    return vectors ? &vectors[vertex].x : kZero;
}

// The skin matrices of the mesh's bones, one after the other.
std::vector<float> skinPalette(const SEkStoryboard3DSceneMesh& mesh)
{
    // Keeps the order of mesh.bones, since the indices stored per vertex are positions in that
    // list.
    std::vector<float> palette(mesh.bones.size() * kMatrixFloats);
    for (size_t bone = 0; bone < mesh.bones.size(); ++bone)
        std::memcpy(&palette[bone * kMatrixFloats], mesh.bones[bone]->skinMatrix.constData(),
                    kMatrixBytes);
    return palette;
}

} // namespace

// Blends the matrices of a vertex's bones first and then transforms once with the result. The
// weights should add up to 1, otherwise the position is scaled along with the blend. Normal and
// tangent are each skipped when their input or output is null.
void EkBlendSkinnedVertex(const float* skinMatrices, const SEkStoryboard3DVertexBones& bones,
                          const float position[3], const float normal[3], const float tangent[3],
                          float outPosition[3], float outNormal[3], float outTangent[3])
{
    float blend[kMatrixFloats] = {};
    addWeightedSkin(blend, skinMatrices + bones.indices[0] * kMatrixFloats, bones.weights[0]);
    // Stops at the first zero weight, so the used slots must be packed at the front. Weights 0.7,
    // 0.3, 0 blend two matrices, but 0.7, 0, 0.3 would lose the last one. Slot 0 is added outside
    // the loop whatever its weight.
    for (int k = 1; k < SEkStoryboard3DVertexBones::kSlots && bones.weights[k] != 0.0f; ++k)
        addWeightedSkin(blend, skinMatrices + bones.indices[k] * kMatrixFloats, bones.weights[k]);
    // The position may be read from and written to the same memory, so all three components are
    // computed before any is stored.
    float mapped[3];
    for (int r = 0; r < 3; ++r)
        mapped[r] = blend[r] * position[0] + blend[4 + r] * position[1] +
                    blend[8 + r] * position[2] + blend[12 + r];
    std::memcpy(outPosition, mapped, sizeof(mapped));
    if (normal && outNormal)
        transformDirection(blend, normal, outNormal);
    if (tangent && outTangent)
        transformDirection(blend, tangent, outTangent);
}

// Copies the skin matrices that emitMeshDrawRequests last computed, so it has to run after them.
// On false nothing has been written to the palette.
bool EkUploadBonePalette(CXraBuffer* palette, const SEkStoryboard3DSceneMesh& mesh)
{
    const size_t count = mesh.bones.size();
    // Checked before mapping, so the copy below cannot run past the palette's capacity.
    if (count > size_t(kEkBonePaletteCapacity)) {
        ekCritical() << "Too many bones to fit in ubo!";
        return false;
    }
    // Maps just the part in use: 3 bones take 3 * 64 = 192 bytes.
    CXraMappedBuffer mapping(palette, 0, int32_t(count) * kMatrixBytes);
    auto* target = static_cast<unsigned char*>(mapping.Data());
    if (!target) {
        ekCritical() << "Map bone animation ubo buffer failed when draw 3d scene no shading "
                        "layer in storyboard3d.";
        return false;
    }
    for (size_t bone = 0; bone < count; ++bone)
        std::memcpy(target + bone * kMatrixBytes, mesh.bones[bone]->skinMatrix.constData(),
                    kMatrixBytes);
    return true;
}

// Walks the tree depth first, handing out a node's own meshes before those of its children. The
// global transforms of all nodes must be up to date beforehand, because a bone's node can lie
// anywhere in the tree. A node without a record ends the walk for its whole subtree.
void CEkStoryboard3DModel::emitMeshDrawRequests(const aiNode* node)
{
    const auto record = m_nodes.find(node);
    if (record == m_nodes.end())
        return;
    const SEkStoryboard3DSceneNode& nodeRecord = record->second;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        if (node->mMeshes[i] >= m_aiScene->mNumMeshes)
            continue;
        const aiMesh* source = m_aiScene->mMeshes[node->mMeshes[i]];
        const auto mesh = m_meshes.find(source);
        if (mesh == m_meshes.end())
            continue;
        SEkStoryboard3DMeshDrawRequest request;
        request.scene = this;
        request.sceneMesh = &mesh->second;
        // The offset matrix acts first and takes a vertex into the bone's space; the node's global
        // transform then places it in the scene. This is done before the callback so that whoever
        // handles the request finds current matrices.
        for (const auto& bone : mesh->second.bones)
            bone->skinMatrix = bone->node->globalTransform * bone->offsetMatrix;
        // A mesh with bones keeps the request's initial model matrix, as its skin matrices already
        // contain the global transforms and a second one would move it twice.
        if (mesh->second.bones.empty())
            request.modelMatrix = nodeRecord.globalTransform;
        const int32_t materialIndex = int32_t(source->mMaterialIndex);
        // The effect's material wins over the model's. If neither has this index, the request
        // keeps its default material.
        if (!findMaterialOverride(m_materialInfo.get(), materialIndex, &request.material) &&
            size_t(materialIndex) < m_materials.size())
            request.material = m_materials[size_t(materialIndex)];
        if (m_meshCallback)
            m_meshCallback(m_callbackContext, request);
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        emitMeshDrawRequests(node->mChildren[i]);
}

void CEkStoryboard3DModel::fillMeshVertexBuffers(const SEkStoryboard3DSceneMesh& mesh,
                                                 const SEk3DVertexBufferDescriptor& gpuMesh,
                                                 bool updateOnly, void* vertexBuffer,
                                                 void* texCoordBuffer, void* tangentBuffer,
                                                 void* boneBuffer) const
{
    const aiMesh* source = mesh.aiMesh;
    const unsigned count = source->mNumVertices;
    auto* vertices = static_cast<float*>(vertexBuffer);
    auto* tangents = static_cast<float*>(tangentBuffer);
    // Host skinning is for a mesh marked as skinned that the GPU does not skin itself, and it
    // needs the per-vertex bone records.
    const bool hostSkinned = gpuMesh.skinned && !gpuMesh.gpuSkinning && mesh.boneData;
    // Bone records and texture coordinates do not change with the animation, so an update leaves
    // these buffers untouched.
    if (!updateOnly) {
        if (gpuMesh.skinned && gpuMesh.gpuSkinning && boneBuffer && mesh.boneData)
            std::memcpy(boneBuffer, mesh.boneData.get(),
                        size_t(count) * sizeof(SEkStoryboard3DVertexBones));
        if (texCoordBuffer && source->mTextureCoords[0]) {
            auto* texCoords = static_cast<float*>(texCoordBuffer);
            for (unsigned v = 0; v < count; ++v) {
                texCoords[2 * v] = source->mTextureCoords[0][v].x;
                texCoords[2 * v + 1] = source->mTextureCoords[0][v].y;
            }
        }
    }
    // Morph targets are blended into the buffers first and skinned there;
    // otherwise the imported vertices are skinned straight into them.
    const bool inPlace = !mesh.morphTargets.empty();
    // Runs on updates too, even when no weight is active. Host skinning overwrites these buffers,
    // so without a fresh unskinned copy the next pass would skin vertices that are already
    // skinned.
    if (inPlace)
        blendMorphTargets(mesh, vertices, tangents);
    if (!hostSkinned) {
        // Without morph targets or host skinning the vertices never change, so they are written on
        // the first fill and skipped on updates.
        if (!updateOnly && !inPlace)
            writeRestVertices(mesh, vertices, tangents);
        return;
    }
    // Gathered once per fill, so the vertex loop reads one flat array instead of following a
    // pointer per bone.
    const std::vector<float> palette = skinPalette(mesh);
    for (unsigned v = 0; v < count; ++v) {
        float* vertex = vertices + 6 * v;
        float* tangent = tangents ? tangents + 3 * v : nullptr;
        // In place, input and output are the same address, which EkBlendSkinnedVertex allows
        // through its local copies. Otherwise the imported arrays are read, with zeros for missing
        // normals.
        const float* position = inPlace ? vertex : &source->mVertices[v].x;
        const float* normal = inPlace ? vertex + 3 : vectorOrZero(source->mNormals, v);
        // Null without a tangent buffer, which makes the blend skip the tangent.
        const float* sourceTangent =
            inPlace ? tangent : (tangent ? vectorOrZero(source->mTangents, v) : nullptr);
        EkBlendSkinnedVertex(palette.data(), mesh.boneData[v], position, normal, sourceTangent,
                             vertex, vertex + 3, tangent);
    }
}

// Writes the same layout as the morph blend, six floats per vertex and three per tangent, so
// either path can fill the same buffers. Missing normals and tangents become zeros.
void CEkStoryboard3DModel::writeRestVertices(const SEkStoryboard3DSceneMesh& mesh, float* vertices,
                                             float* tangents) const
{
    const aiMesh* source = mesh.aiMesh;
    for (unsigned v = 0; v < source->mNumVertices; ++v) {
        std::memcpy(vertices + 6 * v, &source->mVertices[v].x, 3 * sizeof(float));
        std::memcpy(vertices + 6 * v + 3, vectorOrZero(source->mNormals, v), 3 * sizeof(float));
        if (tangents)
            std::memcpy(tangents + 3 * v, vectorOrZero(source->mTangents, v), 3 * sizeof(float));
    }
}
