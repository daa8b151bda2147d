#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/storyboard3d/geometry/Ek3DBoundingBox.h"

#include <cstddef>
#include <cstdint>

// Primitive topologies, the render API's numbers.
enum EEk3DTopology : uint32_t {
    Ek3DTriangleList = 0,
    Ek3DTriangleStrip = 1,
    Ek3DTriangleFan = 2,
    Ek3DLineList = 3,
};

enum EEk3DIndexType : uint32_t { IndexUInt16 = 0, IndexUInt32 = 1 };

// Attribute bits of a mesh; positions are always present. Generated meshes
// and geometry files have no bones or tangents; imported models may.
enum EEk3DAttribute : uint32_t {
    Ek3DAttributePositions = 1,
    Ek3DAttributeTexCoords = 2,
    Ek3DAttributeNormals = 4,
    Ek3DAttributeBones = 8,
    Ek3DAttributeTangents = 16,
};

// Geometry type numbers, shared with the layer types of a 3D scene.
enum EEk3DGeometryType : uint32_t {
    Ek3DGeometryPlane = 0,
    Ek3DGeometryCube = 3,
    Ek3DGeometrySphere = 4,
    Ek3DGeometryFile = 5,
};

// A mesh generated on the CPU: positions, optional texture coordinates,
// normals and indices in one 64-byte aligned block, with its bounding box and
// model matrix. The geometry cache uploads it once and then destroys it.
class CEk3DBasicGeometry {
public:
    CEk3DBasicGeometry() = default;
    virtual ~CEk3DBasicGeometry();
    CEk3DBasicGeometry(const CEk3DBasicGeometry&) = delete;
    CEk3DBasicGeometry& operator=(const CEk3DBasicGeometry&) = delete;

    virtual uint32_t geometryType() const = 0;
    // True until the mesh has been generated.
    bool isEmpty() const { return !m_generated; }
    // The vertex buffer builder keeps an interleaved host copy when true.
    virtual bool wantsHostCopy() const { return false; }

    // Lays out storage for the counts: positions, then texture coordinates
    // and normals as `attributes` asks, then indices, each part rounded up to
    // 16 bytes, in `storage` when given (large enough for that layout) or in
    // a block of the mesh's own. Logs and fails on an unknown topology or
    // index type, or 16-bit indices for more than 65535 vertices.
    bool allocate(void* storage, uint32_t topology, uint32_t vertexCount, bool indexed,
                  uint32_t indexType, uint32_t indexCount, uint32_t attributes);

    bool isAllocated() const { return m_allocated; }
    uint32_t topology() const { return m_topology; }
    bool isIndexed() const { return m_indexed; }
    uint32_t attributes() const { return m_attributes; }
    uint32_t vertexCount() const { return m_vertexCount; }
    const float* positions() const { return m_positions; }
    const float* texCoords() const { return m_texCoords; }
    const float* normals() const { return m_normals; }
    uint32_t indexType() const { return m_indexType; }
    uint32_t indexSize() const { return m_indexSize; }
    uint32_t indexCount() const { return m_indexCount; }
    const void* indices() const { return m_indices; }
    size_t indexBytes() const { return size_t(m_indexCount) * m_indexSize; }
    const SEk3DBoundingBox& boundingBox() const { return m_boundingBox; }
    const CEkMatrix4x4& modelMatrix() const { return m_modelMatrix; }

protected:
    // Storage for a generator that may run again: the existing block is kept
    // when the attributes and counts are unchanged, else allocated anew; a
    // failed allocation on a generated mesh leaves it not generated.
    bool prepareStorage(uint32_t topology, uint32_t vertexCount, uint32_t indexCount,
                        uint32_t attributes);
    // Writable views of the storage for the generators.
    float* positionData() { return m_positions; }
    float* texCoordData() { return m_texCoords; }
    float* normalData() { return m_normals; }
    void* indexData() { return m_indices; }
    uint16_t* index16Data() { return static_cast<uint16_t*>(m_indices); }
    void finishGenerating(const SEk3DBoundingBox& box)
    {
        m_boundingBox = box;
        m_generated = true;
    }
    bool m_generated = false;

private:
    void freeStorage();

    bool m_allocated = false;
    void* m_ownedStorage = nullptr;
    uint32_t m_topology = 0;
    bool m_indexed = false;
    uint32_t m_attributes = 0;
    uint32_t m_vertexCount = 0;
    float* m_positions = nullptr;
    float* m_texCoords = nullptr;
    float* m_normals = nullptr;
    uint32_t m_indexType = 0;
    uint32_t m_indexSize = 0;
    uint32_t m_indexCount = 0;
    void* m_indices = nullptr;
    SEk3DBoundingBox m_boundingBox;
    CEkMatrix4x4 m_modelMatrix;
};
