/*
 * Works out where payloads and index go and turns header and index into their stored bytes,
 * without touching a file or keeping state. The byte positions used here must match those that
 * EkReadCafHeader() and EkReadCafFrameIndex() read.
 */
#include "tools/caftool/format/EkCafFormat.h"

#include "tools/caftool/format/EkCafLittleEndian.h"

#include <cstring>

float EkCafDurationMs(const SEkCafHeader& header)
{
    // Converted to float before dividing, since 1 / 15 in integers would be 0. At 15/1, 30 frames
    // last about 2000 ms.
    return float(header.frameRate.den) / float(header.frameRate.num) * 1000.0f *
           float(header.frameCount);
}

uint64_t EkCafAlignUp(uint64_t offset)
{
    // 4160 stays as it is, while 4161 becomes 4176.
    return (offset + EkCafPayloadAlignment - 1) / EkCafPayloadAlignment * EkCafPayloadAlignment;
}

uint64_t EkCafIndexOffset(size_t entryCount, uint64_t payloadEnd)
{
    // The reserve holds 4096 / 16 = 256 entries. With 257 entries and a payload end of 10001, the
    // index goes to 10016.
    if (entryCount > EkCafIndexReserve / EkCafIndexEntrySize)
        return EkCafAlignUp(payloadEnd);
    return EkCafHeaderSize;
}

void EkCafEncodeHeader(const SEkCafHeader& header, unsigned char bytes[EkCafHeaderSize])
{
    static const char* const tags[] = {"JPEG", "PNG ", "MP4 "};
    // Zeroed first, so the four bytes after the tag stay 0; the reader checks the first of them.
    // An unknown image kind leaves the tag zero, which the reader refuses.
    std::memset(bytes, 0, EkCafHeaderSize);
    std::memcpy(bytes, EkCafSignature, sizeof EkCafSignature);
    EkCafPut32(bytes + 4, header.version);
    EkCafPut32(bytes + 8, EkCafHeaderSize);
    if (header.imageKind >= EkCafJpeg && header.imageKind <= EkCafMp4)
        std::memcpy(bytes + 12, tags[header.imageKind], 4);
    EkCafPut32(bytes + 20, header.width);
    EkCafPut32(bytes + 24, header.height);
    EkCafPut32(bytes + 28, uint32_t(header.pixelAspectRatio.num));
    EkCafPut32(bytes + 32, uint32_t(header.pixelAspectRatio.den));
    EkCafPut32(bytes + 36, uint32_t(header.frameRate.num));
    EkCafPut32(bytes + 40, uint32_t(header.frameRate.den));
    EkCafPut32(bytes + 44, header.frameCount);
    EkCafPut32(bytes + 48, uint32_t(header.loopMode));
    EkCafPut32(bytes + 52, uint32_t(header.spareValue + 1));
    EkCafPut64(bytes + 56, header.indexOffset);
}

std::vector<unsigned char> EkCafEncodeIndex(const std::vector<SEkCafIndexEntry>& entries)
{
    std::vector<unsigned char> bytes(entries.size() * EkCafIndexEntrySize, 0);
    unsigned char* at = bytes.data();
    for (const SEkCafIndexEntry& entry : entries) {
        EkCafPut64(at, entry.offset);
        EkCafPut32(at + 8, entry.size);
        at += EkCafIndexEntrySize;
    }
    return bytes;
}
