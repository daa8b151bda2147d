/*
 * Fills a mesh once from ready-made blocks by plain copies, without converting them, then passes
 * the given bounding box to finishGenerating.
 */
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"

#include "engine/core/text/EkByteArray.h"

#include <cstring>

bool CEk3DGeometryCustom::populate(CEkByteArray& positions, CEkByteArray& texCoords,
                                   CEkByteArray& normals, CEkByteArray& indices,
                                   const SEk3DBoundingBox& box, uint32_t topology,
                                   uint32_t vertexCount, bool indexed, uint32_t indexType,
                                   uint32_t indexCount, uint32_t attributes)
{
    // The m_generated test comes first, so a second call never reaches allocate and the vertices
    // already stored stay as they are.
    const bool populated = !m_generated && allocate(nullptr, topology, vertexCount, indexed,
                                                    indexType, indexCount, attributes);
    if (populated) {
        // The copy lengths come from the counts, not from the arrays: 100 vertices read 1200 bytes
        // of positions. A caller therefore has to check the block sizes beforehand.
        std::memcpy(positionData(), positions.constData(), size_t(vertexCount) * 12);
        if (attributes & Ek3DAttributeTexCoords)
            std::memcpy(texCoordData(), texCoords.constData(), size_t(vertexCount) * 8);
        if (attributes & Ek3DAttributeNormals)
            std::memcpy(normalData(), normals.constData(), size_t(vertexCount) * 12);
        if (indexed)
            std::memcpy(indexData(), indices.constData(), indexBytes());
        finishGenerating(box);
    }
    positions.clear();
    texCoords.clear();
    normals.clear();
    indices.clear();
    return populated;
}
