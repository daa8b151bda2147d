/*
 * Reads a CAF file in steps: the header is validated first, its frame count and index offset then
 * locate the index, and each index entry locates one payload. Index and payload ranges are
 * compared with the file's size before anything is read from them. EkReadCafHeader() starts
 * reading at the device's current position, so the device must stand at its start, while the other
 * two readers seek for themselves. Header problems are logged; index and payload failures show
 * only in the returned value.
 */
#include "tools/caftool/format/EkCafFileReading.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "tools/caftool/format/EkCafLittleEndian.h"

#include <cstring>
#include <limits>

namespace {

void logCritical(const char* text, const CEkString& path)
{
    CEkMessageLogger().critical() << text << path;
}

bool readExactly(CEkIODevice& file, unsigned char* data, int64_t size)
{
    return file.read(reinterpret_cast<char*>(data), size) == size;
}

// Whether [offset, offset + size) lies inside the file.
bool insideFile(const CEkIODevice& file, uint64_t offset, uint64_t size)
{
    // Written as a subtraction because offset + size could wrap around; the offset test before it
    // keeps the subtraction from going below zero. In a file of 100 bytes, offset 90 with size 20
    // is refused, as only 10 bytes remain.
    const int64_t fileSize = file.size();
    return fileSize >= 0 && offset <= uint64_t(fileSize) && size <= uint64_t(fileSize) - offset;
}

// Steps that refuse the file; the three that only replace a value are in
// readHeaderValues.
bool readHeaderChecked(CEkIODevice& file, const CEkString& path, unsigned char bytes[64])
{
    // Signature, version and header size are read four bytes at a time, so that a file shorter
    // than a header is still refused for its wrong signature and not merely for its length.
    if (!readExactly(file, bytes, 4))
        return false;
    if (std::memcmp(bytes, EkCafSignature, 4) != 0) {
        logCritical("Invalid signature in ", path);
        return false;
    }
    if (!readExactly(file, bytes + 4, 4))
        return false;
    const uint32_t version = EkCafGet32(bytes + 4);
    if (version != EkCafVersion) {
        CEkMessageLogger().critical() << "Unsupported file version(" << version << ") in " << path;
        return false;
    }
    if (!readExactly(file, bytes + 8, 4))
        return false;
    if (EkCafGet32(bytes + 8) != EkCafHeaderSize) {
        logCritical("Invalid header size in ", path);
        return false;
    }
    // Goes back to read all 64 bytes in one piece, which needs a device that can seek.
    if (!file.seek(0) || !readExactly(file, bytes, EkCafHeaderSize))
        return false;
    // The tag and the first of its four zero bytes.
    static const char* const tags[] = {"JPEG", "PNG ", "MP4 "};
    bool knownTag = false;
    for (const char* tag : tags)
        knownTag = knownTag || std::memcmp(bytes + 12, tag, 5) == 0;
    if (!knownTag) {
        logCritical("Invalid image format in ", path);
        return false;
    }
    if (EkCafGet32(bytes + 20) == 0 || EkCafGet32(bytes + 24) == 0) {
        logCritical("Invalid image size in ", path);
        return false;
    }
    return true;
}

int32_t imageKindOf(const unsigned char* tag)
{
    if (std::memcmp(tag, "JPEG", 4) == 0)
        return EkCafJpeg;
    // What is neither JPEG nor PNG must be MP4 here, because readHeaderChecked() has refused other
    // tags.
    return std::memcmp(tag, "PNG ", 4) == 0 ? EkCafPng : EkCafMp4;
}

SEkRational rationalAt(const unsigned char* at)
{
    // The stored bits are taken as signed, so 0xFFFFFFFF becomes -1 and the frame rate check can
    // catch it.
    return SEkRational{int32_t(EkCafGet32(at)), int32_t(EkCafGet32(at + 4))};
}

void readHeaderValues(const unsigned char bytes[64], const CEkString& path, SEkCafHeader* header)
{
    header->version = EkCafGet32(bytes + 4);
    header->imageKind = imageKindOf(bytes + 12);
    header->width = EkCafGet32(bytes + 20);
    header->height = EkCafGet32(bytes + 24);

    header->pixelAspectRatio = rationalAt(bytes + 28);
    if (header->pixelAspectRatio.num != 0 && header->pixelAspectRatio.den != 0) {
        header->pixelAspectRatio.reduce();
    }
    else {
        logCritical("Invalid pixel aspect ratio in ", path);
        header->pixelAspectRatio = SEkRational{1, 1};
    }

    // A term below zero would give negative frame numbers: it is as invalid
    // as a zero one.
    header->frameRate = rationalAt(bytes + 36);
    if (header->frameRate.num <= 0 || header->frameRate.den <= 0) {
        logCritical("Invalid frame rate in ", path);
        header->frameRate = SEkRational{1, 1};
    }

    header->frameCount = EkCafGet32(bytes + 44);
    // Compared as unsigned, so a stored negative mode is a very large number and is replaced as
    // well.
    const uint32_t loopMode = EkCafGet32(bytes + 48);
    if (loopMode <= EkCafLoopRepeatLastFrame) {
        header->loopMode = int32_t(loopMode);
    }
    else {
        logCritical("Invalid default loop mode format in ", path);
        header->loopMode = EkCafLoopNone;
    }
    // Undoes the stored value + 1: 0 wraps around to 0xFFFFFFFF and becomes -1, and 1 becomes 0.
    // The subtraction is unsigned, where wrapping is well defined.
    header->spareValue = int32_t(EkCafGet32(bytes + 52) - 1);
    header->indexOffset = EkCafGet64(bytes + 56);
}

} // namespace

bool EkOpenCafFile(CEkFile* file, const CEkString& path, SEkCafHeader* header)
{
    file->setFileName(path);
    if (!file->open(CEkIODevice::ReadOnly)) {
        logCritical("Failed to open file ", path);
        return false;
    }
    // On success the file stays open for the index and payload reads.
    if (EkReadCafHeader(*file, path, header))
        return true;
    file->close();
    return false;
}

bool EkReadCafHeader(CEkIODevice& file, const CEkString& path, SEkCafHeader* header)
{
    unsigned char bytes[EkCafHeaderSize] = {};
    bool valid = readHeaderChecked(file, path, bytes);
    if (valid) {
        readHeaderValues(bytes, path, header);
        // An index that starts below 64 would overlap the header. *header is already filled when
        // this test refuses, so callers must go by the returned value.
        if (header->indexOffset < EkCafHeaderSize) {
            logCritical("Invalid frame index table offset in ", path);
            valid = false;
        }
    }
    if (!valid)
        logCritical("Failed to read header of ", path);
    return valid;
}

bool EkReadCafFrameIndex(CEkIODevice& file, const SEkCafHeader& header,
                         std::vector<SEkCafIndexEntry>* entries)
{
    // Cleared first, so each refusal below leaves an empty list and no entries of an earlier file.
    entries->clear();
    const uint64_t tableSize = uint64_t(header.frameCount) * EkCafIndexEntrySize;
    // A sequence without frames has no table, so its index offset is not checked here.
    if (header.frameCount == 0)
        return true;
    if (!insideFile(file, header.indexOffset, tableSize) || !file.seek(int64_t(header.indexOffset)))
        return false;
    std::vector<unsigned char> table(tableSize);
    if (!readExactly(file, table.data(), int64_t(tableSize)))
        return false;
    entries->resize(header.frameCount);
    for (uint32_t i = 0; i < header.frameCount; ++i) {
        // An entry is an 8-byte offset and a 4-byte size; the last four of its 16 bytes are not
        // read.
        const unsigned char* at = table.data() + i * EkCafIndexEntrySize;
        (*entries)[i] = SEkCafIndexEntry{EkCafGet64(at), EkCafGet32(at + 8)};
    }
    return true;
}

CEkByteArray EkReadCafPayload(CEkIODevice& file, const SEkCafIndexEntry& entry)
{
    // The size is limited to what an int holds, because the length read is compared as an int
    // below. An entry of size 0 gives an empty array too, which callers cannot tell from a
    // failure.
    if (entry.size > uint32_t(std::numeric_limits<int>::max()) ||
        !insideFile(file, entry.offset, entry.size) || !file.seek(int64_t(entry.offset)))
        return CEkByteArray();
    CEkByteArray payload = file.read(int64_t(entry.size));
    return payload.size() == int(entry.size) ? payload : CEkByteArray();
}
