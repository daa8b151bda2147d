#include "engine/io/zip/EkZipCentralDirectory.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkTextCodec.h"
#include "engine/io/zip/EkCp437.h"
#include "engine/io/zip/EkZipReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <zlib.h>

namespace {

constexpr int kEndRecordSize = 22;
constexpr int kMaxCommentSize = 65535;
constexpr int kLocalHeaderSize = 30;
// The zip64 end-record locator sits right before the end record.
constexpr int kZip64LocatorSize = 20;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
// Counts and sizes that a zip64 archive saturates in the end record.
constexpr uint32_t kSaturatedCount = 0xFFFF;
constexpr uint32_t kSaturatedSize = 0xFFFFFFFF;
constexpr const char* kZip64Message =
    "Zip: zip64 archives (over 65535 entries or 4 GiB) are not supported";
constexpr uint32_t kHighestVersion = 20;
// Deflate cannot expand its input by more than about 1032 to 1.
constexpr int64_t kMaxInflateRatio = 1032;
// An entry passes through one byte array; its size is a signed 32-bit value.
constexpr int64_t kMaxEntrySize = INT_MAX - 64;

const unsigned char* bytes(const CEkByteArray& array)
{
    return reinterpret_cast<const unsigned char*>(array.constData());
}

// Reads `count` bytes into `out`; false when fewer came.
bool readExactly(CEkZipSource& source, int64_t pos, int64_t count, CEkByteArray& out)
{
    out = source.readAt(pos, count);
    return out.size() == count;
}

// Fills the output with raw deflate data. The buffer never grows beyond what
// the input can expand to or what the entry declares: output beyond the
// declared size is a damaged entry, not a reason to allocate more.
bool inflateRaw(const CEkByteArray& input, uint32_t expected, CEkByteArray& out)
{
    const int64_t bound = int64_t(input.size()) * kMaxInflateRatio + 64;
    const int64_t capacity = std::max<int64_t>(1, std::min<int64_t>(expected, bound));
    out = CEkByteArray(int(capacity), CEkByteArray::Uninitialized);

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    int result = inflateInit2(&stream, -MAX_WBITS);
    if (result == Z_OK) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = uInt(capacity);
        result = inflate(&stream, Z_FINISH);
        const bool ended = result == Z_STREAM_END;
        const bool inputLeft = stream.avail_in != 0;
        const int64_t produced = int64_t(stream.total_out);
        const int endResult = inflateEnd(&stream);
        if (ended) {
            result = endResult;
            out.resize(int(produced));
        }
        else if (result == Z_NEED_DICT || (result == Z_BUF_ERROR && !inputLeft)) {
            result = Z_DATA_ERROR;
        }
        else if (result == Z_BUF_ERROR || result == Z_OK) {
            // The output is full and the stream goes on.
            ekWarning("Zip: inflated data exceeds the declared size of %u bytes", expected);
            out = CEkByteArray();
            return false;
        }
    }
    if (result == Z_OK)
        return true;
    if (result == Z_MEM_ERROR)
        ekWarning("Zip: Z_MEM_ERROR: Not enough memory");
    else
        ekWarning("Zip: Z_DATA_ERROR: Input data is corrupted");
    out = CEkByteArray();
    return false;
}

// Whether two entries share bytes or an entry runs into the central
// directory: many central headers over one local header are how an archive
// of kilobytes extracts to gigabytes. Each range is the least the entry
// takes, as the local extra field may be shorter than the central one.
bool entriesOverlap(const std::vector<SEkZipCentralHeader>& headers, int64_t directoryOffset)
{
    std::vector<std::pair<int64_t, int64_t>> ranges;
    ranges.reserve(headers.size());
    for (const SEkZipCentralHeader& header : headers) {
        const int64_t start = header.field32(SEkZipCentralHeader::LocalHeaderOffset);
        ranges.emplace_back(start, start + kLocalHeaderSize +
                                       header.field16(SEkZipCentralHeader::NameLength) +
                                       header.field32(SEkZipCentralHeader::CompressedSize));
    }
    std::sort(ranges.begin(), ranges.end());
    int64_t previousEnd = 0;
    for (const auto& range : ranges) {
        if (range.first < previousEnd)
            return true;
        previousEnd = range.second;
    }
    return previousEnd > directoryOffset;
}

CEkString normalisedPath(CEkString path)
{
    path.replace(CEkChar('\\'), CEkChar('/'));
    int start = 0;
    while (start < path.size() &&
           (path.at(start) == CEkChar('.') || path.at(start) == CEkChar('/')))
        ++start;
    int end = path.size();
    while (end > start && path.at(end - 1) == CEkChar('/'))
        --end;
    return path.mid(start, end - start);
}

// Unix mode bits and the permission flags they stand for: the owner's bits
// give both the owner and the user flags.
const uint32_t kModePermissions[9][2] = {
    {0400, 0x4400}, {0200, 0x2200}, {0100, 0x1100}, {040, 0x40}, {020, 0x20},
    {010, 0x10},    {04, 0x4},      {02, 0x2},      {01, 0x1},
};

// Maps the bits of one column of the table onto those of the other.
uint32_t mapBits(uint32_t value, int from)
{
    uint32_t mapped = 0;
    for (const auto& row : kModePermissions)
        if (value & row[from])
            mapped |= row[1 - from];
    return mapped;
}

} // namespace

uint32_t EkZipPermissionsFromMode(uint32_t mode)
{
    return mapBits(mode, 0);
}

uint32_t EkZipModeFromPermissions(uint32_t permissions)
{
    return mapBits(permissions, 1);
}

int EkZipOpenStatus(bool opened, CEkFileDevice::FileError error,
                    CEkFileDevice::FileError transferError)
{
    if (error == CEkFileDevice::NoError)
        return opened ? 0 : 4;
    if (error == transferError)
        return 1;
    if (error == CEkFileDevice::OpenError)
        return 2;
    return error == CEkFileDevice::PermissionsError ? 3 : 4;
}

void CEkZipCentralDirectory::scan(CEkZipSource& source)
{
    whole = false;
    CEkByteArray head;
    // An archive without entries is its end record alone.
    const uint32_t signature = readExactly(source, 0, 4, head) ? EkZipRead32(bytes(head)) : 0;
    if (signature != EkZipLocalHeaderSignature && signature != EkZipEndOfDirectorySignature) {
        ekWarning("Zip: not a zip file!");
        return;
    }

    // The end record sits before a comment of at most 65535 bytes: read that
    // tail once and look for the signature from its end backwards.
    const int64_t size = source.size();
    const int64_t tailStart = std::max<int64_t>(0, size - kEndRecordSize - kMaxCommentSize);
    const CEkByteArray tail = source.readAt(tailStart, size - tailStart);
    int64_t record = -1;
    for (int64_t pos = int64_t(tail.size()) - kEndRecordSize; pos >= 0; --pos) {
        if (EkZipRead32(bytes(tail) + pos) == EkZipEndOfDirectorySignature) {
            record = pos;
            break;
        }
    }
    if (record < 0) {
        ekWarning("Zip: EndOfDirectory not found");
        return;
    }
    const unsigned char* end = bytes(tail) + record;
    const int actualCommentLength = int(tail.size() - record - kEndRecordSize);
    const int declaredCommentLength = int(EkZipRead16(end + 20));
    if (actualCommentLength != declaredCommentLength)
        ekWarning("Zip: failed to parse zip file.");
    comment = tail.mid(int(record + kEndRecordSize),
                       std::min(actualCommentLength, declaredCommentLength));

    const int64_t directoryOffset = EkZipRead32(end + 16);
    const int64_t directorySize = EkZipRead32(end + 12);
    const uint32_t count = EkZipRead16(end + 10);
    const int64_t locatorStart = tailStart + record - kZip64LocatorSize;
    CEkByteArray locator;
    const bool zip64Locator = locatorStart >= 0 && readExactly(source, locatorStart, 4, locator) &&
                              EkZipRead32(bytes(locator)) == kZip64LocatorSignature;
    if (zip64Locator || directoryOffset == kSaturatedSize || directorySize == kSaturatedSize) {
        ekWarning(kZip64Message);
        return;
    }
    int64_t directoryEnd = directoryOffset;
    if (!readHeaders(source, int(count), &directoryEnd))
        return;
    if (directoryEnd - directoryOffset != directorySize) {
        if (count == kSaturatedCount)
            ekWarning(kZip64Message);
        else
            ekWarning("Zip: the central directory does not match its end record");
        return;
    }
    if (entriesOverlap(headers, directoryOffset)) {
        ekWarning("Zip: entries overlap each other or the central directory, refused");
        return;
    }
    whole = true;
}

bool CEkZipCentralDirectory::readHeaders(CEkZipSource& source, int count, int64_t* pos)
{
    for (int i = 0; i < count; ++i) {
        SEkZipCentralHeader header;
        CEkByteArray fixed;
        if (!readExactly(source, *pos, SEkZipCentralHeader::FixedSize, fixed)) {
            ekWarning("Zip: Failed to read complete header, index may be incomplete");
            return false;
        }
        std::memcpy(header.fixed, fixed.constData(), SEkZipCentralHeader::FixedSize);
        if (EkZipRead32(header.fixed) != EkZipCentralHeaderSignature) {
            ekWarning("Zip: invalid header signature, index may be incomplete");
            return false;
        }
        *pos += SEkZipCentralHeader::FixedSize;
        const int nameLength = int(header.field16(SEkZipCentralHeader::NameLength));
        if (!readExactly(source, *pos, nameLength, header.name)) {
            ekWarning("Zip: Failed to read filename from zip index, index may be incomplete");
            return false;
        }
        *pos += nameLength;
        const int extraLength = int(header.field16(SEkZipCentralHeader::ExtraLength));
        if (!readExactly(source, *pos, extraLength, header.extra)) {
            ekWarning("Zip: Failed to read extra field in zip file, skipping file, index may be "
                      "incomplete");
            return false;
        }
        *pos += extraLength;
        const int commentLength = int(header.field16(SEkZipCentralHeader::CommentLength));
        if (!readExactly(source, *pos, commentLength, header.comment)) {
            ekWarning("Zip: Failed to read read file comment, index may be incomplete");
            return false;
        }
        *pos += commentLength;
        headers.push_back(std::move(header));
    }
    return true;
}

CEkString CEkZipCentralDirectory::decodedName(int index) const
{
    const SEkZipCentralHeader& header = headers[size_t(index)];
    const char* data = header.name.constData();
    const int length = int(std::find(data, data + header.name.size(), '\0') - data);
    if (header.field16(SEkZipCentralHeader::Flags) & 0x0800)
        return CEkString::fromUtf8(data, length);
    // Without the flag a name is in the system code page (UTF-8 here) or, when
    // it is no valid UTF-8, in the format's own default: old Windows archives
    // hold such names, and two of them must not decode alike.
    bool invalid = false;
    EkUtf8ToString(data, length, &invalid);
    return invalid ? EkCp437ToString(data, length) : CEkString::fromLocal8Bit(data, length);
}

int CEkZipCentralDirectory::indexOf(const CEkString& name) const
{
    for (int i = 0; i < int(headers.size()); ++i)
        if (decodedName(i) == name)
            return i;
    return -1;
}

CEkZipFileInfo CEkZipCentralDirectory::entryInfo(int index) const
{
    const SEkZipCentralHeader& header = headers[size_t(index)];
    CEkZipFileInfo info;
    const uint32_t host = header.field16(SEkZipCentralHeader::VersionMadeBy) >> 8;
    const uint32_t attributes = header.field32(SEkZipCentralHeader::ExternalAttributes);
    if (host == 3) {
        const uint32_t mode = attributes >> 16;
        const uint32_t type = mode & 0xF000;
        info.isDir = type == 0x4000;
        info.isSymLink = type == 0xA000;
        info.isFile = !info.isDir && !info.isSymLink;
        info.permissions = EkZipPermissionsFromMode(mode);
    }
    else if (host == 0 || host == 6 || host == 11 || host == 14) {
        info.isDir = (attributes & 0x90) == 0x10;
        info.isFile = !info.isDir;
        info.permissions = 0x4444;
        if (!(attributes & 0x01))
            info.permissions |= 0x2222;
        if (info.isDir)
            info.permissions |= 0x1111;
    }
    else {
        ekWarning("Zip: Zip entry format at %d is not supported.", index);
        return CEkZipFileInfo();
    }
    info.filePath = normalisedPath(decodedName(index));
    info.crc = header.field32(SEkZipCentralHeader::Crc);
    info.size = header.field32(SEkZipCentralHeader::UncompressedSize);
    return info;
}

CEkByteArray CEkZipCentralDirectory::entryData(CEkZipSource& source, int index, bool* ok) const
{
    *ok = false;
    const SEkZipCentralHeader& header = headers[size_t(index)];
    const uint32_t version = header.field16(SEkZipCentralHeader::VersionNeeded);
    if (version > kHighestVersion) {
        ekWarning("Zip: .ZIP specification version %d implementationis needed to extract the "
                  "data.",
                  int(version));
        return CEkByteArray();
    }
    const int64_t localOffset = header.field32(SEkZipCentralHeader::LocalHeaderOffset);
    CEkByteArray local;
    if (!readExactly(source, localOffset, kLocalHeaderSize, local)) {
        ekWarning("Zip: the local header of entry %d lies beyond the archive", index);
        return CEkByteArray();
    }
    if (header.field16(SEkZipCentralHeader::Flags) & 0x0001) {
        ekWarning("Zip: Unsupported encryption method is needed to extract the data.");
        return CEkByteArray();
    }
    const uint32_t expected = header.field32(SEkZipCentralHeader::UncompressedSize);
    if (expected > kMaxEntrySize) {
        ekWarning("Zip: entry %d is too large to extract (%u bytes)", index, expected);
        return CEkByteArray();
    }
    // A lying compressed size cannot make us read past the archive.
    const int64_t dataStart = localOffset + kLocalHeaderSize + EkZipRead16(bytes(local) + 26) +
                              EkZipRead16(bytes(local) + 28);
    const int64_t available = std::max<int64_t>(0, source.size() - dataStart);
    const int64_t compressedSize = std::min<int64_t>(
        {int64_t(header.field32(SEkZipCentralHeader::CompressedSize)), available, kMaxEntrySize});
    const CEkByteArray compressed = source.readAt(dataStart, compressedSize);

    CEkByteArray data;
    const uint32_t method = EkZipRead16(bytes(local) + 8);
    if (method == 0) {
        data = compressed;
        if (data.size() > int64_t(expected))
            data.truncate(int(expected));
    }
    else if (method == 8) {
        if (!inflateRaw(compressed, expected, data))
            return CEkByteArray();
    }
    else {
        ekWarning("Zip: Unsupported compression method %d is needed to extract the data.",
                  int(method));
        return CEkByteArray();
    }

    const CEkByteArray name = decodedName(index).toUtf8();
    if (data.size() != int64_t(expected)) {
        ekWarning("Zip: entry \"%s\" holds %d bytes instead of %u", name.constData(), data.size(),
                  expected);
        return CEkByteArray();
    }
    const uint32_t crc = uint32_t(crc32(
        crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    if (crc != header.field32(SEkZipCentralHeader::Crc)) {
        ekWarning("Zip: CRC-32 mismatch in entry \"%s\"", name.constData());
        return CEkByteArray();
    }
    *ok = true;
    // An empty entry gives an empty array, never the null one of a refusal.
    return data.isNull() ? CEkByteArray("", 0) : data;
}
