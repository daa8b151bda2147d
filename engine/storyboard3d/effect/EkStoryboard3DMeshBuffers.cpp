/*
 * Builds the GPU vertex and index buffers of imported meshes, keeps them in the effect context
 * under their aiMesh pointer, and rewrites those whose vertices deform on the host.
 * getMeshBuffers() falls back to createMeshBuffers(), which allocates the streams, fills them
 * through a replaceable function, writes the indices and commits the uploads before storing the
 * entry. refreshMeshVertices() later uses the same fillStreams() for positions, normals and
 * tangents alone.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DMeshBuffers.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/mesh.h>

#include <atomic>
#include <cstdlib>

namespace {

// Strides in bytes: six floats for position and normal, three for a tangent, two for a texture
// coordinate.
constexpr int32_t kPositionNormalStride = 24;
constexpr int32_t kTangentStride = 12;
constexpr int32_t kTexCoordStride = 8;
constexpr int32_t kBoneStride = int32_t(sizeof(SEkStoryboard3DVertexBones));
// The largest 16-bit index that is no primitive-restart value.
constexpr uint32_t kMaxUint16Index = 0xFFFE;

// Null stands for the default fill, EkFillStoryboard3DModelMeshStreams().
std::atomic<EkStoryboard3DMeshFill> g_fill{nullptr};

// Writes exactly three indices a face, padding short faces with 0 and ignoring corners past the
// third, so the output fills the mNumFaces * 3 entries the index buffer is sized for.
template <typename Index>
void writeIndices(const aiMesh& mesh, void* mapped)
{
    Index* out = static_cast<Index*>(mapped);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        for (unsigned corner = 0; corner < 3; ++corner)
            *out++ = Index(corner < face.mNumIndices ? face.mIndices[corner] : 0);
    }
}

CXraRef<CXraBuffer> makeBuffer(CXraContext* context, int32_t usage, uint32_t count, int32_t stride)
{
    return CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(usage, XraBufferUpdateStatic, int32_t(count) * stride));
}

// Maps `buffer` whole for writing, or holds no mapping for a null buffer.
struct SMapping {
    explicit SMapping(CXraBuffer* buffer)
        : mapped(buffer ? std::make_unique<CXraMappedBuffer>(buffer, 0, buffer->GetSize())
                        : nullptr)
    {
    }
    void* data() const { return mapped ? mapped->Data() : nullptr; }
    // A null buffer is no failure: it stands for a stream the mesh lacks or that is not to be
    // written. Only a mapping that yields no memory counts.
    bool failed() const { return mapped && !mapped->Data(); }

    std::unique_ptr<CXraMappedBuffer> mapped;
};

// Maps the vertex streams, fills them and ends the mappings; false when a
// stream cannot be mapped.
bool fillStreams(const CEkStoryboard3DModel& model, const SEkStoryboard3DSceneMesh& mesh,
                 const SEk3DVertexBufferDescriptor& buffers, bool updateOnly)
{
    SMapping vertices(buffers.positionNormalBuffer.Get());
    SMapping tangents(buffers.tangentBuffer.Get());
    // An update passes null for these two streams, since a mapping that is opened but not written
    // would spoil their first fill.
    SMapping texCoords(updateOnly ? nullptr : buffers.texCoordBuffer.Get());
    SMapping bones(updateOnly ? nullptr : buffers.boneBuffer.Get());
    if (vertices.failed() || tangents.failed() || texCoords.failed() || bones.failed())
        return false;
    EkStoryboard3DMeshFillFunction()(model, mesh, buffers, updateOnly, vertices.data(),
                                     texCoords.data(), tangents.data(), bones.data());
    return true;
}

} // namespace

void EkFillStoryboard3DModelMeshStreams(const CEkStoryboard3DModel& model,
                                        const SEkStoryboard3DSceneMesh& mesh,
                                        const SEk3DVertexBufferDescriptor& gpuMesh, bool updateOnly,
                                        void* vertices, void* texCoords, void* tangents,
                                        void* bones)
{
    model.fillMeshVertexBuffers(mesh, gpuMesh, updateOnly, vertices, texCoords, tangents, bones);
}

EkStoryboard3DMeshFill EkStoryboard3DMeshFillFunction()
{
    // Loaded once, so the pointer tested is also the one returned even if another thread stores a
    // new one in between.
    const EkStoryboard3DMeshFill fill = g_fill.load();
    return fill ? fill : &EkFillStoryboard3DModelMeshStreams;
}

void EkSetStoryboard3DMeshFillForTesting(EkStoryboard3DMeshFill fill)
{
    g_fill.store(fill);
}

bool EkStoryboard3DUsesUint32Indices(uint32_t indexCount, bool supportsUint32Indices)
{
    // The number of indices decides, not the number of vertices: 21844 triangles give 65532
    // indices and stay at 16 bits, 21845 give 65535 and take 32 bits where supported.
    return supportsUint32Indices && indexCount > kMaxUint16Index;
}

bool EkStoryboard3DFitsUint16Indices(uint32_t vertexCount)
{
    // The highest index is vertexCount - 1, so 65535 vertices fit and 65536 do not. Zero is tested
    // first because the unsigned subtraction would wrap around.
    return vertexCount == 0 || vertexCount - 1 <= kMaxUint16Index;
}

// The two host blocks must come from malloc or its kin, as std::free takes them; null is fine.
// Assigning a fresh descriptor then drops the buffer references and the stale pointers.
void EkReleaseStoryboard3DMeshBuffers(SEk3DVertexBufferDescriptor& buffers)
{
    std::free(buffers.hostCopy);
    std::free(buffers.extraHostBlock);
    buffers = SEk3DVertexBufferDescriptor();
}

// A hit returns the entry as first built, whatever `animated` and `attributeRequest` say now. A
// failed build stores nothing, so the next call tries again. `created` may be null; it turns true
// only when this call built the buffers.
SEk3DVertexBufferDescriptor*
CEkStoryboard3DEffectContext::getMeshBuffers(const CEkStoryboard3DModel& model,
                                             const SEkStoryboard3DSceneMesh& mesh, bool animated,
                                             uint32_t attributeRequest, bool* created)
{
    if (created)
        *created = false;
    const auto found = m_meshBuffers.find(mesh.aiMesh);
    if (found != m_meshBuffers.end())
        return &found->second;
    SEk3DVertexBufferDescriptor* made = createMeshBuffers(model, mesh, animated, attributeRequest);
    if (made && created)
        *created = true;
    return made;
}

SEk3DVertexBufferDescriptor*
CEkStoryboard3DEffectContext::createMeshBuffers(const CEkStoryboard3DModel& model,
                                                const SEkStoryboard3DSceneMesh& mesh, bool animated,
                                                uint32_t attributeRequest)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context) {
        ekCritical("Xra context is nullptr, when create vertex buffer for mesh in 3d scene.");
        return nullptr;
    }
    const aiMesh& source = *mesh.aiMesh;
    const uint32_t vertexCount = source.mNumVertices;
    const uint32_t indexCount = source.mNumFaces * 3;
    const bool uint32Indices = EkStoryboard3DUsesUint32Indices(indexCount, m_supportsUint32Indices);
    // A device without 32-bit indices draws 16-bit ones only; a mesh whose
    // vertices they cannot address is never drawn there.
    if (!uint32Indices && !EkStoryboard3DFitsUint16Indices(vertexCount)) {
        ekCritical() << "Mesh of " << vertexCount << " vertices needs 32-bit indices!";
        return nullptr;
    }

    SEk3DVertexBufferDescriptor buffers;
    buffers.topology = 0;
    buffers.indexed = true;
    buffers.skinned = !mesh.bones.empty() && mesh.boneData;
    // A skinned mesh that is not animated gets no bone stream; refreshMeshVertices() deforms its
    // vertices on the host instead.
    buffers.gpuSkinning = buffers.skinned && animated;
    buffers.hasMorphTargets = !mesh.morphTargets.empty();
    buffers.vertexCount = vertexCount;
    buffers.attributes = Ek3DAttributePositions | Ek3DAttributeNormals;
    buffers.positionOffset = 0;
    buffers.normalOffset = 12;
    // Offsets run on as if the streams lay in one vertex, though each has its own buffer. With
    // tangents, texture coordinates and bones they are 24, 36 and 44; without tangents the last
    // two become 24 and 32.
    uint32_t offset = kPositionNormalStride;
    buffers.positionNormalBuffer =
        makeBuffer(context, XraBufferVertex, vertexCount, kPositionNormalStride);
    bool complete = bool(buffers.positionNormalBuffer);
    if (attributeRequest & Ek3DAttributeTangents) {
        buffers.tangentBuffer = makeBuffer(context, XraBufferVertex, vertexCount, kTangentStride);
        buffers.attributes |= Ek3DAttributeTangents;
        buffers.tangentOffset = offset;
        offset += kTangentStride;
        complete = complete && buffers.tangentBuffer;
    }
    if (source.HasTextureCoords(0)) {
        buffers.texCoordBuffer = makeBuffer(context, XraBufferVertex, vertexCount, kTexCoordStride);
        buffers.attributes |= Ek3DAttributeTexCoords;
        buffers.texCoordOffset = offset;
        offset += kTexCoordStride;
        complete = complete && buffers.texCoordBuffer;
    }
    if (buffers.gpuSkinning) {
        buffers.boneBuffer = makeBuffer(context, XraBufferVertex, vertexCount, kBoneStride);
        buffers.attributes |= Ek3DAttributeBones;
        buffers.boneOffset = offset;
        complete = complete && buffers.boneBuffer;
    }
    // The fill reads the attributes, offsets and flags from the descriptor, so they must be set by
    // now. On failure the local descriptor goes away and the cache stays as it was.
    if (!complete || !fillStreams(model, mesh, buffers, false))
        return nullptr;

    buffers.indexCount = indexCount;
    buffers.indexType = uint32Indices ? 1 : 0;
    buffers.indexBuffer = makeBuffer(context, XraBufferIndex, indexCount, uint32Indices ? 4 : 2);
    {
        // The inner scope ends the index mapping before the uploads are committed. A null data()
        // covers both a buffer that was not created and one that could not be mapped.
        SMapping indices(buffers.indexBuffer.Get());
        if (!indices.data()) {
            ekCritical("Failed to map index buffer!");
            return nullptr;
        }
        if (uint32Indices)
            writeIndices<uint32_t>(source, indices.data());
        else
            writeIndices<uint16_t>(source, indices.data());
    }
    context->CommitBufferUploads();
    return &m_meshBuffers.emplace(mesh.aiMesh, std::move(buffers)).first->second;
}

void CEkStoryboard3DEffectContext::refreshMeshVertices(SEk3DVertexBufferDescriptor& buffers,
                                                       const CEkStoryboard3DModel& model,
                                                       const SEkStoryboard3DSceneMesh& mesh)
{
    // Other meshes keep their first fill (an unwritten mapping would upload
    // garbage).
    const bool deformsOnHost = buffers.hasMorphTargets || (buffers.skinned && !buffers.gpuSkinning);
    // Runs on the host for morph targets or for skinning without a bone stream; a mesh skinned on
    // the GPU without morph targets is left untouched.
    if (deformsOnHost && !fillStreams(model, mesh, buffers, true))
        ekCritical("Failed to map vertex buffer!");
}
