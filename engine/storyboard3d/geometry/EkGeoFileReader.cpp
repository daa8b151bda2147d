/*
 * Reads a geometry file in two stages. Construction opens the file and parses the header and then
 * the frame table, whose place and length the header gives; if either step fails the file is
 * closed, and that closed state is what marks the reader invalid. Vertex and index blocks are read
 * later, frame by frame, from the offsets kept in the table. The table and these blocks all pass
 * through readBlock, which holds the range checks.
 */
#include "engine/storyboard3d/geometry/EkGeoFileReader.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkByteArray.h"

#include <climits>
#include <cstring>

namespace {

constexpr uint32_t kHeaderSize = 24;
constexpr uint32_t kVersion = 1;
// 64-bit so that the table size is computed without wrapping: 40000000 frames give 5600000000
// bytes, more than 32 bits can hold.
constexpr uint64_t kFrameEntrySize = 140;

// Puts a little-endian value together byte by byte, so neither the host's byte order nor the
// alignment of the address matters. The bytes 24, 0, 0, 0 give 24.
uint32_t u32At(const unsigned char* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

uint64_t u64At(const unsigned char* bytes)
{
    return uint64_t(u32At(bytes)) | uint64_t(u32At(bytes + 4)) << 32;
}

float f32At(const unsigned char* bytes)
{
    const uint32_t bits = u32At(bytes);
    // Copying the bits is the well-defined way to view them as a float; a pointer cast would break
    // the aliasing rules.
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Decodes one table entry at fixed offsets. The last field starts at 76 and holds 16 floats, so it
// ends at 140, exactly kFrameEntrySize. The values are taken as they stand; offsets and sizes are
// checked when the blocks are read.
SEkGeoFrameInfo frameAt(const unsigned char* entry)
{
    SEkGeoFrameInfo frame;
    frame.primitiveType = u32At(entry);
    frame.vertexCount = u32At(entry + 4);
    frame.indexCount = u32At(entry + 8);
    frame.indexSize = u32At(entry + 12);
    frame.positionsOffset = u64At(entry + 16);
    frame.texCoordsOffset = u64At(entry + 24);
    frame.normalsOffset = u64At(entry + 32);
    // Offset 40 is a reserved word.
    frame.indicesOffset = u64At(entry + 44);
    float box[6];
    for (int i = 0; i < 6; ++i)
        box[i] = f32At(entry + 52 + 4 * i);
    frame.boundingBox = {box[0], box[1], box[2], box[3], box[4], box[5]};
    for (int i = 0; i < 16; ++i)
        frame.matrix[i] = f32At(entry + 76 + 4 * i);
    return frame;
}

} // namespace

CEkGeoFileReader::CEkGeoFileReader(const CEkString& path) : m_path(path), m_file(path)
{
    if (!m_file.open(CEkIODevice::ReadOnly)) {
        ekCritical() << "Failed to open file " << m_path;
        return;
    }
    if (!readHeader()) {
        ekCritical() << "Failed to read header of " << m_path;
        m_file.close();
        return;
    }
    if (!readFrameIndexTable()) {
        ekCritical() << "Failed to read frame index table of " << m_path;
        m_file.close();
    }
}

CEkGeoFileReader::~CEkGeoFileReader()
{
    if (m_file.isOpen())
        m_file.close();
}

bool CEkGeoFileReader::readHeader()
{
    unsigned char header[kHeaderSize];
    // Each field is checked as soon as it is read; a short read has no
    // message of its own.
    const auto readField = [&](int offset) {
        return m_file.read(reinterpret_cast<char*>(header + offset), 4) == 4;
    };
    if (!readField(0))
        return false;
    if (std::memcmp(header, ".CGE", 4) != 0) {
        ekCritical() << "Invalid signature in " << m_path;
        return false;
    }
    if (!readField(4))
        return false;
    const uint32_t version = u32At(header + 4);
    if (version != kVersion) {
        ekCritical() << "Unsupported file version(" << version << ") in " << m_path;
        return false;
    }
    if (!readField(8))
        return false;
    if (u32At(header + 8) != kHeaderSize) {
        ekCritical() << "Invalid header size in " << m_path;
        return false;
    }
    // The field checks have consumed only the first 12 bytes. The whole header is read again from
    // the start, which also fills in the frame count at 12 and the table offset at 16.
    if (!m_file.seek(0) ||
        m_file.read(reinterpret_cast<char*>(header), kHeaderSize) != int64_t(kHeaderSize))
        return false;
    m_version = version;
    m_frameCount = u32At(header + 12);
    m_tableOffset = u64At(header + 16);
    // Keeps the table from overlapping the header; its far end is checked by readBlock.
    if (m_tableOffset < kHeaderSize) {
        ekCritical() << "Invalid frame index table offset in " << m_path;
        return false;
    }
    return true;
}

bool CEkGeoFileReader::readFrameIndexTable()
{
    if (m_version != kVersion)
        return false;
    // A file without frames is valid and stays open.
    if (m_frameCount == 0)
        return true;
    CEkByteArray table;
    // Has to come before the reserve: once the table is known to lie inside the file, the frame
    // count is bounded by the file's size.
    if (!readBlock(m_tableOffset, m_frameCount * kFrameEntrySize, table))
        return false;
    const auto* entry = reinterpret_cast<const unsigned char*>(table.constData());
    m_frames.reserve(m_frameCount);
    for (uint32_t i = 0; i < m_frameCount; ++i, entry += kFrameEntrySize)
        m_frames.push_back(frameAt(entry));
    return true;
}

bool CEkGeoFileReader::readBlock(uint64_t offset, uint64_t size, CEkByteArray& bytes)
{
    const auto fileSize = uint64_t(m_file.size());
    // Written as a subtraction because offset + size could wrap in 64 bits; the first test keeps
    // the subtraction from going below zero. In a file of 1000 bytes, offset 900 with size 200 is
    // refused, since only 100 bytes remain. The last test guards the cast to int below.
    if (offset > fileSize || size > fileSize - offset || size > uint64_t(INT_MAX))
        return false;
    if (m_file.pos() != int64_t(offset) && !m_file.seek(int64_t(offset)))
        return false;
    bytes.resize(int(size));
    // Covers both an array that did not reach the wanted size and a short read; clearing it keeps
    // half-filled data from the caller.
    if (bytes.size() != int(size) || m_file.read(bytes.data(), int64_t(size)) != int64_t(size)) {
        bytes.clear();
        return false;
    }
    return true;
}

// Stops at the first block that fails, so arrays read before it may still hold data when this
// returns false.
bool CEkGeoFileReader::readFrameData(uint32_t frame, CEkByteArray& positions,
                                     CEkByteArray& texCoords, CEkByteArray& normals,
                                     CEkByteArray& indices)
{
    if (!isValid() || frame >= m_frames.size())
        return false;
    const SEkGeoFrameInfo& info = m_frames[frame];
    const uint64_t vertices = info.vertexCount;
    // Positions are mandatory: unlike the other blocks, an offset of 0 is not taken as absent
    // here.
    if (!readBlock(info.positionsOffset, vertices * 12, positions))
        return false;
    if (info.texCoordsOffset != 0 && !readBlock(info.texCoordsOffset, vertices * 8, texCoords))
        return false;
    if (info.normalsOffset != 0 && !readBlock(info.normalsOffset, vertices * 12, normals))
        return false;
    // Only the offset decides whether indices are read. A frame with an index count but no block
    // still succeeds with an empty array, which the caller has to check for.
    if (info.indicesOffset != 0) {
        if (info.indexSize != 1 && info.indexSize != 2 && info.indexSize != 4)
            return false;
        if (!readBlock(info.indicesOffset, uint64_t(info.indexCount) * info.indexSize, indices))
            return false;
    }
    return true;
}
