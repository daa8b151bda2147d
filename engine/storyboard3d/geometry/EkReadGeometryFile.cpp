/*
 * Turns the frames of a geometry file into meshes appended to the caller's list. For each frame
 * the blocks are loaded, checked against the frame's counts, matched to a topology and an index
 * type, and copied into a new mesh. A frame that fails any step is left out and the next one is
 * tried. Success therefore means that the file could be read, not that a mesh was added, and
 * places in the list need not match frame numbers.
 */
#include "engine/storyboard3d/geometry/EkReadGeometryFile.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "engine/storyboard3d/geometry/EkGeoFileReader.h"

namespace {

// Leaves *topology untouched when it returns false. Values are matched whole, so a combination
// such as 3 is refused.
bool topologyOf(uint32_t primitiveType, uint32_t* topology)
{
    switch (primitiveType) {
    case EkGeoTriangleList:
        *topology = Ek3DTriangleList;
        return true;
    case EkGeoTriangleStrip:
        *topology = Ek3DTriangleStrip;
        return true;
    case EkGeoTriangleFan:
        *topology = Ek3DTriangleFan;
        return true;
    case EkGeoLineList:
        *topology = Ek3DLineList;
        return true;
    default:
        return false;
    }
}

// Index must have the width the file states, and the block must already be known to hold count of
// them, since only the values are checked here. With a limit of 3, index 2 passes and 3 fails.
template <typename Index>
bool indicesBelow(const CEkByteArray& bytes, uint32_t count, uint32_t limit)
{
    const auto* indices = reinterpret_cast<const Index*>(bytes.constData());
    for (uint32_t i = 0; i < count; ++i)
        if (indices[i] >= limit)
            return false;
    return true;
}

// The mesh of one frame, or null when the frame is skipped.
std::unique_ptr<CEk3DGeometryCustom> readFrame(CEkGeoFileReader& reader, uint32_t index,
                                               const SEkGeoFrameInfo& frame, const CEkString& path)
{
    CEkByteArray positions, texCoords, normals, indices;
    if (!reader.readFrameData(index, positions, texCoords, normals, indices))
        return nullptr;
    const bool indexed = frame.indexCount != 0;
    // Without a block of indices there is nothing to check the size by, and
    // a size of 0 would make an empty block look long enough.
    if (indexed && frame.indexSize != 1 && frame.indexSize != 2 && frame.indexSize != 4) {
        ekCritical() << "Frame " << index << " of " << path << " has indices of size "
                     << frame.indexSize << "; skipped";
        return nullptr;
    }
    // Catches an indexed frame whose index block is absent: the reader accepts that and leaves the
    // array empty, so its size of 0 falls short of the expected bytes.
    if (uint64_t(positions.size()) < uint64_t(frame.vertexCount) * 12 ||
        (indexed && uint64_t(indices.size()) < uint64_t(frame.indexCount) * frame.indexSize))
        return nullptr;
    uint32_t topology = 0;
    if (!topologyOf(frame.primitiveType, &topology))
        return nullptr;
    // A frame without indices keeps this value, and nothing is checked against it.
    uint32_t indexType = IndexUInt16;
    if (indexed) {
        // The reader lets one-byte indices through as a legal size, so they are turned down here.
        if (frame.indexSize == 1) {
            ekCritical() << "Xraa can't support unsigned byte index type.";
            return nullptr;
        }
        indexType = frame.indexSize == 4 ? IndexUInt32 : IndexUInt16;
        // An index at or past the vertex count would read outside the GPU
        // vertex buffer when drawn.
        const bool inRange =
            indexType == IndexUInt32
                ? indicesBelow<uint32_t>(indices, frame.indexCount, frame.vertexCount)
                : indicesBelow<uint16_t>(indices, frame.indexCount, frame.vertexCount);
        if (!inRange) {
            ekCritical() << "Frame " << index << " of " << path
                         << " has indices beyond its vertex count; skipped";
            return nullptr;
        }
    }
    // An array that is not empty was read in full for the vertex count, so a bit set here tells
    // populate that the matching block is long enough to copy.
    const uint32_t attributes = Ek3DAttributePositions |
                                (texCoords.isEmpty() ? 0u : uint32_t(Ek3DAttributeTexCoords)) |
                                (normals.isEmpty() ? 0u : uint32_t(Ek3DAttributeNormals));
    auto mesh = std::make_unique<CEk3DGeometryCustom>();
    if (!mesh->populate(positions, texCoords, normals, indices, frame.boundingBox, topology,
                        frame.vertexCount, indexed, indexType, frame.indexCount, attributes))
        return nullptr;
    // The flag is looked at when the vertex buffers are filled, so it has to be set before the
    // mesh is uploaded.
    mesh->setKeepHostCopy(true);
    return mesh;
}

} // namespace

bool EkReadGeometryFile(const CEkString& path,
                        std::vector<std::unique_ptr<CEk3DGeometryCustom>>& meshes)
{
    if (path.isEmpty())
        return false;
    CEkGeoFileReader reader(path);
    if (!reader.isValid()) {
        ekCritical() << "Failed to create GEO reader for " << path;
        return false;
    }
    const std::vector<SEkGeoFrameInfo> frames = reader.frames();
    if (frames.size() != reader.frameCount())
        return false;
    // Meshes already in the list are kept; new ones follow in frame order.
    for (uint32_t i = 0; i < frames.size(); ++i)
        if (auto mesh = readFrame(reader, i, frames[i], path))
            meshes.push_back(std::move(mesh));
    return true;
}
