// Uploading meshes into vertex buffer descriptors and releasing them.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Returns an empty reference when the size does not fit the signed 32-bit argument of
// CreateBuffer, where the cast would change it. At 24 bytes a vertex the limit is 89478485
// vertices. The size is 64-bit so that callers can multiply without wrapping before this test.
CXraRef<CXraBuffer> createBuffer(CXraContext* context, int32_t usage, uint64_t size)
{
    if (size > uint64_t(INT_MAX))
        return {};
    return CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(usage, XraBufferUpdateRare, int32_t(size)));
}

// A copy is kept if the geometry itself asks for one, or if it is a file mesh flagged by its
// loader. The type test must stay ahead of the cast, which is valid only for a
// CEk3DGeometryCustom.
bool wantsHostCopy(const CEk3DBasicGeometry& geometry)
{
    if (geometry.wantsHostCopy())
        return true;
    return geometry.geometryType() == Ek3DGeometryFile &&
           static_cast<const CEk3DGeometryCustom&>(geometry).keepsHostCopy();
}

// Interleaves the mesh's vertices into the mapped buffers and the host copy.
void writeVertices(const CEk3DBasicGeometry& geometry, float* positionNormals, float* texCoords,
                   const SEk3DVertexBufferDescriptor& layout, char* hostCopy)
{
    // Stands in for missing normals: the shared buffer has room for six floats a vertex whatever
    // the attributes say, so the last three need a defined value.
    static const float kFacingViewer[3] = {0.0f, 0.0f, 1.0f};
    const float* positions = geometry.positions();
    const float* normals = geometry.normals();
    const float* uvs = geometry.texCoords();
    const uint32_t attributes = geometry.attributes();
    for (uint32_t v = 0; v < geometry.vertexCount(); ++v) {
        const float* position = positions + size_t(v) * 3;
        const float* normal = normals ? normals + size_t(v) * 3 : kFacingViewer;
        const float* uv = uvs ? uvs + size_t(v) * 2 : nullptr;
        if (positionNormals) {
            std::memcpy(positionNormals + size_t(v) * 6, position, 12);
            std::memcpy(positionNormals + size_t(v) * 6 + 3, normal, 12);
        }
        if (texCoords && uv)
            std::memcpy(texCoords + size_t(v) * 2, uv, 8);
        if (hostCopy) {
            char* vertex = hostCopy + size_t(v) * layout.hostCopyStride;
            std::memcpy(vertex + layout.positionOffset, position, 12);
            if (attributes & Ek3DAttributeTexCoords)
                std::memcpy(vertex + layout.texCoordOffset, uv, 8);
            if (attributes & Ek3DAttributeNormals)
                std::memcpy(vertex + layout.normalOffset, normal, 12);
        }
    }
}

// Returns null both for a missing buffer and for a failed mapping; callers tell the two apart by
// looking at the buffer reference as well.
void* mapWhole(CXraContext* context, CXraBuffer* buffer)
{
    return buffer ? context->MapBuffer(buffer, 0, buffer->GetSize()) : nullptr;
}

} // namespace

bool SEk3DVertexBufferDescriptor::isPopulated() const
{
    // A default-constructed or released descriptor has no attributes, so it counts as empty and
    // may be filled.
    if (attributes == 0)
        return false;
    // Positions and normals share one buffer, so either bit alone requires it.
    if ((attributes & (Ek3DAttributePositions | Ek3DAttributeNormals)) && !positionNormalBuffer)
        return false;
    if ((attributes & Ek3DAttributeTexCoords) && !texCoordBuffer)
        return false;
    if ((attributes & Ek3DAttributeBones) && !boneBuffer)
        return false;
    if ((attributes & Ek3DAttributeTangents) && !tangentBuffer)
        return false;
    return !indexed || indexBuffer;
}

// Creates all buffers, fills them, and only then writes to the descriptor. Up to that point
// everything is held in locals, so a failure at any step returns false with the descriptor
// unchanged, and the buffers created so far are dropped with their references.
bool CEk3DGeometryCache::populateVertexBuffers(SEk3DVertexBufferDescriptor& descriptor,
                                               const CEk3DBasicGeometry& geometry)
{
    // Overwriting a filled descriptor would lose its host blocks, which are plain pointers;
    // releaseVertexBuffers has to be called first.
    if (descriptor.isPopulated()) {
        ekCritical() << "Can't re-populate vertex buffer descriptor!";
        return false;
    }
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return false;
    const uint32_t attributes = geometry.attributes();
    // Widened to 64 bits here so that the byte sizes below are computed without wrapping.
    const uint64_t vertexCount = geometry.vertexCount();
    CXraRef<CXraBuffer> positionNormals, texCoords, indices;
    if (attributes & (Ek3DAttributePositions | Ek3DAttributeNormals)) {
        positionNormals = createBuffer(context, XraBufferVertex, vertexCount * 24);
        if (!positionNormals)
            return false;
    }
    if (attributes & Ek3DAttributeTexCoords) {
        texCoords = createBuffer(context, XraBufferVertex, vertexCount * 8);
        if (!texCoords)
            return false;
    }
    if (geometry.isIndexed()) {
        indices = createBuffer(context, XraBufferIndex, geometry.indexBytes());
        if (!indices)
            return false;
    }

    // A scratch descriptor used only for its layout fields. Each attribute present takes the
    // current stride as its offset and then extends it: with all three, positions start at 0,
    // texture coordinates at 12 and normals at 20, with a stride of 32. Without texture
    // coordinates the normals move to 12 and the stride is 24.
    SEk3DVertexBufferDescriptor layout;
    if (attributes & Ek3DAttributePositions) {
        layout.positionOffset = layout.hostCopyStride;
        layout.hostCopyStride += 12;
    }
    if (attributes & Ek3DAttributeTexCoords) {
        layout.texCoordOffset = layout.hostCopyStride;
        layout.hostCopyStride += 8;
    }
    if (attributes & Ek3DAttributeNormals) {
        layout.normalOffset = layout.hostCopyStride;
        layout.hostCopyStride += 12;
    }
    char* hostCopy = nullptr;
    if (wantsHostCopy(geometry)) {
        hostCopy = static_cast<char*>(std::malloc(size_t(vertexCount) * layout.hostCopyStride));
        // malloc may return null for zero bytes, so null counts as a failure only when there are
        // vertices to store.
        if (!hostCopy && vertexCount)
            return false;
    }

    auto* positionNormalData = static_cast<float*>(mapWhole(context, positionNormals.Get()));
    auto* texCoordData = static_cast<float*>(mapWhole(context, texCoords.Get()));
    // One mapping can succeed while the other fails. The successful one must be unmapped before
    // its buffer reference goes, and the host copy is not yet owned by anything that would free
    // it.
    if ((positionNormals && !positionNormalData) || (texCoords && !texCoordData)) {
        if (positionNormalData)
            context->UnmapBuffer(positionNormalData);
        if (texCoordData)
            context->UnmapBuffer(texCoordData);
        std::free(hostCopy);
        return false;
    }
    writeVertices(geometry, positionNormalData, texCoordData, layout, hostCopy);
    if (positionNormalData)
        context->UnmapBuffer(positionNormalData);
    if (texCoordData)
        context->UnmapBuffer(texCoordData);
    // The vertex buffers are already unmapped by now, so a failure here has only the host copy
    // left to free.
    if (indices) {
        void* indexData = mapWhole(context, indices.Get());
        if (!indexData) {
            std::free(hostCopy);
            return false;
        }
        std::memcpy(indexData, geometry.indices(), geometry.indexBytes());
        context->UnmapBuffer(indexData);
    }
    context->CommitBufferUploads();

    // Nothing below can fail. The host copy passes to the descriptor here, and from now on
    // releaseVertexBuffers frees it. Bone, tangent and skinning fields are left as they were.
    descriptor.topology = geometry.topology();
    descriptor.indexed = geometry.isIndexed();
    descriptor.positionNormalBuffer = std::move(positionNormals);
    descriptor.texCoordBuffer = std::move(texCoords);
    descriptor.vertexCount = geometry.vertexCount();
    descriptor.attributes = attributes;
    descriptor.hostCopyStride = layout.hostCopyStride;
    descriptor.positionOffset = layout.positionOffset;
    descriptor.normalOffset = layout.normalOffset;
    descriptor.texCoordOffset = layout.texCoordOffset;
    descriptor.hostCopy = hostCopy;
    descriptor.indexBuffer = std::move(indices);
    descriptor.indexCount = geometry.indexCount();
    descriptor.indexType = geometry.indexType();
    return true;
}

void CEk3DGeometryCache::releaseVertexBuffers(SEk3DVertexBufferDescriptor& descriptor)
{
    // Either pointer may be null, which free accepts. Other copies of the descriptor still hold
    // the same addresses afterwards and must not use them.
    std::free(descriptor.hostCopy);
    std::free(descriptor.extraHostBlock);
    // Resetting drops this copy's buffer references and clears both pointers, so a second release
    // does nothing and the descriptor can be populated again.
    descriptor = SEk3DVertexBufferDescriptor();
}

namespace {

// Whether `count` texture coordinates fit the descriptor's buffer (logged
// when not).
bool acceptsTexCoords(const SEk3DVertexBufferDescriptor& descriptor, uint32_t count)
{
    if (!descriptor.texCoordBuffer) {
        ekCritical() << "Input texcoord vertices buffer is invalid!!";
        return false;
    }
    // The count must match exactly, not merely fit: a shorter array would leave the remaining
    // vertices with their old coordinates, a longer one would run past the buffer.
    if (count != descriptor.vertexCount) {
        ekCritical() << "Input vertices count is not valid!!";
        return false;
    }
    return true;
}

// Does not check the count against the buffer; storeTexCoords does that, or sizes a new buffer
// from the same count.
bool writeTexCoords(CXraContext* context, CXraBuffer* buffer, const float* texCoords,
                    uint32_t count)
{
    void* data = mapWhole(context, buffer);
    if (!data)
        return false;
    std::memcpy(data, texCoords, size_t(count) * 8);
    context->UnmapBuffer(data);
    return true;
}

} // namespace

// Writes into the existing buffer, so each copy of the descriptor that shares it sees the new
// coordinates.
bool CEk3DGeometryCache::updateTexCoords(SEk3DVertexBufferDescriptor& descriptor,
                                         const float* texCoords, uint32_t count)
{
    return storeTexCoords(descriptor, texCoords, count, false);
}

// Gives this descriptor a buffer of its own; copies made earlier keep the old buffer and the old
// coordinates.
bool CEk3DGeometryCache::replaceTexCoords(SEk3DVertexBufferDescriptor& descriptor,
                                          const float* texCoords, uint32_t count)
{
    return storeTexCoords(descriptor, texCoords, count, true);
}

bool CEk3DGeometryCache::storeTexCoords(SEk3DVertexBufferDescriptor& descriptor,
                                        const float* texCoords, uint32_t count, bool newBuffer)
{
    // A mesh without texture coordinates has nothing to update, which counts as success, even
    // without a current context.
    if (!(descriptor.attributes & Ek3DAttributeTexCoords))
        return true;
    if (!acceptsTexCoords(descriptor, count))
        return false;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return false;
    if (!newBuffer)
        return writeTexCoords(context, descriptor.texCoordBuffer.Get(), texCoords, count);
    CXraRef<CXraBuffer> buffer = createBuffer(context, XraBufferVertex, uint64_t(count) * 8);
    if (!buffer || !writeTexCoords(context, buffer.Get(), texCoords, count))
        return false;
    // Swapped in only once it is filled, so a failed creation or mapping leaves the old buffer in
    // use. The host copy is not touched.
    descriptor.texCoordBuffer = std::move(buffer);
    return true;
}
