#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"

#include <cstdint>

// The GPU form of one mesh. Copies share the buffers; the host blocks belong
// to the copy kept by the geometry cache, which frees them on release.
struct SEk3DVertexBufferDescriptor {
    uint32_t topology = 0;
    bool indexed = false;
    // The mesh has bones.
    bool skinned = false;
    // A bone buffer exists and the vertex program does the skinning.
    bool gpuSkinning = false;
    // Imported with morph targets: its vertices are refreshed from the host
    // every frame.
    bool hasMorphTargets = false;
    // 24 bytes a vertex: position x, y, z, then normal x, y, z.
    CXraRef<CXraBuffer> positionNormalBuffer;
    // 8 bytes a vertex: u, v.
    CXraRef<CXraBuffer> texCoordBuffer;
    // Bone indices and weights (attribute bit 8) and tangents (bit 16),
    // filled by the imported-model code.
    CXraRef<CXraBuffer> boneBuffer;
    CXraRef<CXraBuffer> tangentBuffer;
    uint32_t vertexCount = 0;
    uint32_t attributes = 0;
    // Layout of the interleaved host copy: its stride and the byte offset of
    // each attribute in a vertex.
    uint32_t hostCopyStride = 0;
    uint32_t positionOffset = 0;
    uint32_t normalOffset = 0;
    uint32_t tangentOffset = 0;
    uint32_t texCoordOffset = 0;
    uint32_t boneOffset = 0;
    void* hostCopy = nullptr; // C heap
    CXraRef<CXraBuffer> indexBuffer;
    uint32_t indexCount = 0;
    uint32_t indexType = 0;
    void* extraHostBlock = nullptr; // C heap, filled by other users

    // Its attributes are set and every buffer they need is present.
    bool isPopulated() const;
};

// One mesh as a layer draws it: its buffers and its model matrix.
struct SEk3DGeometryInstance {
    SEk3DVertexBufferDescriptor descriptor;
    CEkMatrix4x4 modelMatrix;
};
