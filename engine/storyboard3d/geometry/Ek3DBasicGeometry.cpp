/*
 * Manages the single memory block behind a CPU mesh and the pointers into it. A generator asks for
 * storage through prepareStorage, which either keeps the block of the previous run or has allocate
 * lay out a new one; the generator then writes through the pointers and marks the mesh as
 * generated. The part pointers, counts and attribute bits describe one layout, so they are set and
 * reset together.
 */
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"

#include <cstdlib>

namespace {

constexpr uint32_t kTopologyCount = 4;
constexpr size_t kStorageAlignment = 64;

// Counts reach 2^32 - 1, so every size is computed in 64 bits.
size_t roundUp16(uint64_t size)
{
    // Adding 15 and clearing the low four bits rounds up: 3 positions take 36 bytes, 36 + 15 = 51,
    // which becomes 48. A multiple of 16 stays as it is.
    return size_t((size + 15) & ~uint64_t(15));
}

} // namespace

CEk3DBasicGeometry::~CEk3DBasicGeometry()
{
    std::free(m_ownedStorage);
}

void CEk3DBasicGeometry::freeStorage()
{
    // Only a block of the mesh's own is freed here. With storage from the caller this pointer is
    // null, and free does nothing.
    std::free(m_ownedStorage);
    m_ownedStorage = nullptr;
    m_allocated = false;
    m_topology = 0;
    m_indexed = false;
    m_attributes = 0;
    m_vertexCount = 0;
    m_positions = m_texCoords = m_normals = nullptr;
    m_indexType = m_indexSize = m_indexCount = 0;
    m_indices = nullptr;
}

bool CEk3DBasicGeometry::allocate(void* storage, uint32_t topology, uint32_t vertexCount,
                                  bool indexed, uint32_t indexType, uint32_t indexCount,
                                  uint32_t attributes)
{
    if (topology >= kTopologyCount) {
        ekCritical() << "Unsupported topology mode!";
        return false;
    }
    if (indexed) {
        if (indexType == IndexUInt16 && vertexCount > 65535) {
            ekCritical() << "Indices of type IndexUInt16 can't represent vertices count geater "
                            "than 65535!";
            return false;
        }
        if (indexType != IndexUInt16 && indexType != IndexUInt32) {
            ekCritical() << "Invalid indices type!";
            return false;
        }
    }
    // The old block goes only after the arguments have passed, so a rejected call leaves the
    // existing layout untouched.
    if (m_allocated)
        freeStorage();

    const uint32_t indexSize = indexType == IndexUInt32 ? 4 : 2;
    const size_t positionBytes = roundUp16(uint64_t(vertexCount) * 12);
    const size_t texCoordBytes =
        attributes & Ek3DAttributeTexCoords ? roundUp16(uint64_t(vertexCount) * 8) : 0;
    const size_t normalBytes =
        attributes & Ek3DAttributeNormals ? roundUp16(uint64_t(vertexCount) * 12) : 0;
    const size_t indexBytes = indexed ? roundUp16(uint64_t(indexCount) * indexSize) : 0;
    const size_t total = positionBytes + texCoordBytes + normalBytes + indexBytes;
    if (!storage) {
        // Zero counts still request 16 bytes, because posix_memalign may return a null pointer for
        // size 0.
        if (posix_memalign(&m_ownedStorage, kStorageAlignment, total == 0 ? 16 : total) != 0) {
            m_ownedStorage = nullptr;
            return false;
        }
        storage = m_ownedStorage;
    }
    // For 4 vertices with texture coordinates and normals and 6 16-bit indices the parts take 48,
    // 32, 48 and 16 bytes, so they start at 0, 48, 80 and 128. Absent parts keep the null pointer
    // that callers test for.
    auto* block = static_cast<char*>(storage);
    m_positions = reinterpret_cast<float*>(block);
    block += positionBytes;
    if (texCoordBytes) {
        m_texCoords = reinterpret_cast<float*>(block);
        block += texCoordBytes;
    }
    if (normalBytes) {
        m_normals = reinterpret_cast<float*>(block);
        block += normalBytes;
    }
    if (indexed)
        m_indices = block;
    m_topology = topology;
    m_attributes = attributes | Ek3DAttributePositions;
    m_vertexCount = vertexCount;
    m_indexed = indexed;
    m_indexType = indexed ? indexType : 0;
    m_indexSize = indexed ? indexSize : 0;
    m_indexCount = indexed ? indexCount : 0;
    m_allocated = true;
    return true;
}

bool CEk3DBasicGeometry::prepareStorage(uint32_t topology, uint32_t vertexCount,
                                        uint32_t indexCount, uint32_t attributes)
{
    const bool indexed = indexCount > 0;
    // The position bit is added before comparing because allocate stores the attributes with it
    // set.
    if (m_generated && (attributes | Ek3DAttributePositions) == m_attributes &&
        vertexCount == m_vertexCount && indexCount == m_indexCount && topology == m_topology)
        return true;
    if (allocate(nullptr, topology, vertexCount, indexed, IndexUInt16, indexCount, attributes))
        return true;
    m_generated = false;
    return false;
}
