#pragma once

#include "engine/core/text/EkString.h"
#include "engine/io/files/EkFile.h"
#include "engine/storyboard3d/geometry/Ek3DBoundingBox.h"

#include <cstdint>
#include <vector>

class CEkByteArray;

// Primitive types of a ".cge" frame.
enum EEkGeoPrimitive : uint32_t {
    EkGeoLineList = 1,
    EkGeoTriangleStrip = 2,
    EkGeoTriangleFan = 4,
    EkGeoTriangleList = 8,
};

// One entry of a ".cge" file's frame index table: where a mesh's blocks lie.
struct SEkGeoFrameInfo {
    uint32_t primitiveType = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0; // 0: not indexed
    uint32_t indexSize = 0;  // bytes per index
    uint64_t positionsOffset = 0;
    uint64_t texCoordsOffset = 0; // 0 when absent, as the two below
    uint64_t normalsOffset = 0;
    uint64_t indicesOffset = 0;
    SEk3DBoundingBox boundingBox;
    float matrix[16] = {}; // written by tools, not applied
};

// Opens a ".cge" geometry file and checks and reads its header and frame
// index table; valid exactly while the file is open. Every block is checked
// against the file's size before anything is allocated for it, so counts
// from a damaged file cannot ask for more memory than the file holds.
class CEkGeoFileReader {
public:
    explicit CEkGeoFileReader(const CEkString& path);
    ~CEkGeoFileReader();
    CEkGeoFileReader(const CEkGeoFileReader&) = delete;
    CEkGeoFileReader& operator=(const CEkGeoFileReader&) = delete;

    bool isValid() const { return m_file.isOpen(); }
    uint32_t frameCount() const { return m_frameCount; }
    std::vector<SEkGeoFrameInfo> frames() const { return m_frames; }

    // The blocks of one frame; absent blocks stay empty. False on a bad
    // index size or a block that does not lie inside the file.
    bool readFrameData(uint32_t frame, CEkByteArray& positions, CEkByteArray& texCoords,
                       CEkByteArray& normals, CEkByteArray& indices);

private:
    bool readHeader();
    bool readFrameIndexTable();
    // `size` bytes at `offset` into `bytes`; false when they are not all in
    // the file.
    bool readBlock(uint64_t offset, uint64_t size, CEkByteArray& bytes);

    CEkString m_path;
    uint32_t m_version = 0;
    uint32_t m_frameCount = 0;
    uint64_t m_tableOffset = 0;
    CEkFile m_file;
    std::vector<SEkGeoFrameInfo> m_frames;
};
