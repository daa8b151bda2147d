/*
 * Loads a LUT file in steps, checking signature, version and header fields before it reads the
 * level table and the entries. Header numbers are put together byte by byte, and a read that comes
 * up short counts as failure. The result grows in a local that is moved to the caller only after
 * the last read.
 */
#include "tools/lutconv/format/EkLutFile.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "tools/lutconv/format/EkLutFileFormat.h"

#include <cstring>

namespace {

uint32_t get32(const unsigned char* at)
{
    // Cast before shifting, because a byte promotes to int, where a top byte of 0x80 or more would
    // reach the sign bit.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint64_t get64(const unsigned char* at)
{
    return uint64_t(get32(at + 4)) << 32 | get32(at);
}

bool readExactly(CEkIODevice& file, void* data, int64_t size)
{
    return file.read(static_cast<char*>(data), size) == size;
}

} // namespace

bool EkLoadLutFile(const CEkString& path, SEkLutFileData* lut)
{
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical() << "Failed to open lut file " << path;
        return false;
    }
    unsigned char header[EkLutHeaderSize];
    if (!readExactly(file, header, sizeof EkLutSignature))
        return false;
    if (std::memcmp(header, EkLutSignature, sizeof EkLutSignature) != 0) {
        ekCritical("Invalid lut file signature!");
        return false;
    }
    // Checked ahead of the full header, so a file of another version is skipped quietly even when
    // it is shorter than 48 bytes. seek(0) rewinds for the full read.
    if (!readExactly(file, header + EkLutVersionAt, 4) ||
        get32(header + EkLutVersionAt) != EkLutReadableVersion || !file.seek(0))
        return false;
    if (!readExactly(file, header, EkLutHeaderSize)) {
        ekCritical("Failed to read lut file header!");
        return false;
    }
    const uint32_t levelCount = get32(header + EkLutLevelCountAt);
    if (get32(header + EkLutDataTypeAt) != EkLutDataTypeUInt8 || levelCount < 1 ||
        levelCount > EkLutMaxLevels)
        return false;

    SEkLutFileData loaded;
    loaded.version = EkLutReadableVersion;
    loaded.is3D = get32(header + EkLut3DFlagAt) != 0;
    if (!file.seek(int64_t(get64(header + EkLutOffsetsAt))))
        return false;
    loaded.levels.resize(levelCount);
    if (!readExactly(file, loaded.levels.data(), int64_t(levelCount) * 4)) {
        ekCritical("Failed to read lut level values!");
        return false;
    }
    // With N held to 65, the largest table has 274625 points, or 823875 bytes.
    const uint64_t points =
        loaded.is3D ? uint64_t(levelCount) * levelCount * levelCount : levelCount;
    loaded.entries.resize(points * 3);
    if (!readExactly(file, loaded.entries.data(), int64_t(loaded.entries.size()))) {
        ekCritical("Failed to read lut data!");
        return false;
    }
    *lut = std::move(loaded);
    return true;
}
