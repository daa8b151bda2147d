/*
 * Unpacks a package file into a plain output file. The signature, version and asset type in the
 * 16-byte header are checked before the output is opened, so a refused header leaves an existing
 * output untouched. The payload is then either one run of bytes (version 1) or a table followed by
 * its segments (version 2). Both pass through one copier whose buffer is shared between segments.
 * Failures are returned as EkAssetPackageResult values.
 */
#include "engine/assets/container/EkAssetPackageUnpacker.h"

#include "engine/assets/EkAssetPackage.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/files/EkMakePath.h"
#include "engine/io/resources/EkPackedAssetFile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using Result = EkAssetPackageResult::Value;

// Signature at byte 0, version at 4, payload position at 8 and asset type at 12, four bytes each.
constexpr int64_t kHeaderSize = 16;
constexpr int64_t kBufferSize = 131072;
// The segment's length is at byte 4 of an entry and its scrambled mark at byte 8; the first four
// bytes are not used here.
constexpr int64_t kTableEntrySize = 12;

// Little-endian, built byte by byte so that neither the host's byte order nor alignment matters.
// The unsigned cast keeps bytes from 0x80 up from being sign-extended.
uint32_t readU32(const char* bytes)
{
    const auto* u = reinterpret_cast<const unsigned char*>(bytes);
    return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

bool readExactly(CEkFile& file, char* data, int64_t size)
{
    return file.read(data, size) == size;
}

// Streams the package into the output through one buffer: the rest of the
// file (version 1), or the segments of the table (version 2), filling the
// buffer across segment ends so that the output is written in whole blocks.
// False on a read error or a short write; a segment cut short by the end of
// the file just ends early.
class CEkPayloadCopier {
public:
    CEkPayloadCopier(CEkFile& input, CEkFile& output, char* buffer)
        : m_input(input), m_output(output), m_buffer(buffer)
    {
    }

    bool copyRest() { return copy(-1, false) && flush(); }
    // Leaves its last bytes in the buffer for the next segment to follow on, so the caller must
    // call flush after the last one.
    bool copySegment(int64_t length, bool scrambled) { return copy(length, scrambled); }
    bool flush()
    {
        const int64_t used = m_used;
        // Reset before the write, so the buffer counts as empty even when the write fails.
        m_used = 0;
        return used == 0 || m_output.write(m_buffer, used) == used;
    }

private:
    // length -1: up to the end of the file.
    bool copy(int64_t length, bool scrambled)
    {
        for (;;) {
            const int64_t room = kBufferSize - m_used;
            const int64_t wanted = length < 0 ? room : std::min(length, room);
            // The buffer is never full at this point, because a full one is flushed below; 0
            // therefore means that the length is used up.
            if (wanted == 0)
                return true;
            char* piece = m_buffer + m_used;
            const int64_t got = m_input.read(piece, wanted);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            // Scrambled in place and only over the bytes just read, since the buffer may still
            // hold the end of an earlier segment.
            if (scrambled)
                EkScramblePackedAssetBytes(piece, got);
            m_used += got;
            if (length >= 0)
                length -= got;
            // From an empty buffer, a segment of 200000 bytes writes one block of 131072 and
            // leaves 68928 waiting. A next one of 100000 first fills the remaining 62144, is
            // flushed, and leaves 37856.
            if (m_used == kBufferSize && !flush())
                return false;
        }
    }

    CEkFile& m_input;
    CEkFile& m_output;
    char* m_buffer;
    int64_t m_used = 0;
};

Result copyPayload(CEkFile& input, CEkFile& output, const CEkString& packagePath, uint32_t version,
                   char* buffer)
{
    CEkPayloadCopier copier(input, output, buffer);
    if (version == 1)
        return copier.copyRest() ? EkAssetPackageResult::Ok : EkAssetPackageResult::FileError;
    char field[4];
    if (!readExactly(input, field, 4)) {
        CEkMessageLogger().debug() << "Invalid header in " << packagePath;
        return EkAssetPackageResult::InvalidPackage;
    }
    const int64_t tableLength = readU32(field);
    // The table length counts its own four bytes: 28 means 24 bytes of entries, so two segments. A
    // length below 4 gives 0 here and is refused after the allocation.
    const int64_t entriesSize = tableLength >= 4 ? tableLength - 4 : 0;
    std::vector<char> table;
    // The length comes from the file and can ask for almost 4 GiB, so a failed allocation becomes
    // a result instead of an exception.
    try {
        table.resize(size_t(entriesSize));
    } catch (const std::bad_alloc&) {
        return EkAssetPackageResult::OutOfResources;
    }
    if (tableLength < 4 || !readExactly(input, table.data(), entriesSize)) {
        CEkMessageLogger().debug() << "Invalid header in " << packagePath;
        return EkAssetPackageResult::InvalidPackage;
    }
    // Segments lie one after another behind the table, so reading on in table order is enough and
    // no seek is needed. Leftover bytes too few for a whole entry are ignored.
    for (int64_t at = 0; at + kTableEntrySize <= entriesSize; at += kTableEntrySize) {
        const char* entry = table.data() + at;
        if (!copier.copySegment(readU32(entry + 4), readU32(entry + 8) != 0))
            return EkAssetPackageResult::FileError;
    }
    return copier.flush() ? EkAssetPackageResult::Ok : EkAssetPackageResult::FileError;
}

} // namespace

int32_t EkUnpackAssetPackageFile(const CEkString& packagePath, int32_t requestedType,
                                 const CEkString& outputPath)
{
    if (!EkMakeParentPath(outputPath))
        return EkAssetPackageResult::FileError;
    CEkFile input(packagePath);
    if (!input.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().critical()
            << "Failed to open " << packagePath << " due to " << input.errorString();
        return EkAssetPackageResult::FileError;
    }
    char header[kHeaderSize];
    if (!readExactly(input, header, 4))
        return EkAssetPackageResult::InvalidPackage;
    if (std::memcmp(header, "EKAP", 4) != 0) {
        CEkMessageLogger().critical() << "Invalid signature in " << packagePath;
        return EkAssetPackageResult::InvalidPackage;
    }
    if (!readExactly(input, header + 4, 4))
        return EkAssetPackageResult::InvalidPackage;
    const uint32_t version = readU32(header + 4);
    if (version != 1 && version != 2) {
        CEkMessageLogger().critical() << "Unsupported file version(" << version << ") in "
                                      << packagePath;
        return EkAssetPackageResult::InvalidPackage;
    }
    // Signature and version were read singly so that each gets its own error; the whole header is
    // now read again from the start.
    if (!input.seek(0))
        return EkAssetPackageResult::FileError;
    if (!readExactly(input, header, kHeaderSize)) {
        CEkMessageLogger().debug() << "Invalid header in " << packagePath;
        return EkAssetPackageResult::InvalidPackage;
    }
    // Types 1 to 19 must match the stored one. Type 0 and values out of range expect a stored 0.
    const bool typed = requestedType >= 1 && requestedType < EkAssetPackageType::Count;
    if (readU32(header + 12) != uint32_t(typed ? requestedType : 0)) {
        CEkMessageLogger().critical() << "Invalid assetTypeOfFileFormat in " << packagePath;
        return EkAssetPackageResult::AssetTypeError;
    }
    // The payload starts where the header says, which need not be right behind the header.
    if (!input.seek(readU32(header + 8))) {
        CEkMessageLogger().debug() << "Invalid InvalidPackageError in " << packagePath;
        return EkAssetPackageResult::FileError;
    }
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kBufferSize]);
    if (!buffer)
        return EkAssetPackageResult::OutOfResources;
    CEkFile output(outputPath);
    if (!output.open(CEkIODevice::WriteOnly | CEkIODevice::Truncate)) {
        CEkMessageLogger().critical()
            << "Failed to open " << outputPath << " due to " << output.errorString();
        return EkAssetPackageResult::FileError;
    }
    const Result result = copyPayload(input, output, packagePath, version, buffer.get());
    output.close();
    // The output is closed before it is removed, so that a failed read or write leaves no partial
    // file behind.
    if (result == EkAssetPackageResult::FileError)
        CEkFile::remove(outputPath);
    return result;
}
