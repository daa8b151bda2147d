#include "engine/io/resources/EkPackedAssetFile.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/devices/EkSaveFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr int kPackedHeaderSize = 16;
constexpr int kPlainRun = 20;

struct SSegment {
    uint32_t offset;
    uint32_t length;
    uint32_t flag; // 1: every byte inverted
};

bool signatureAt(const CEkByteArray& bytes, int at, char third, char fourth)
{
    return at >= 0 && at + 4 <= bytes.size() && bytes.at(at) == 'P' && bytes.at(at + 1) == 'K' &&
           bytes.at(at + 2) == third && bytes.at(at + 3) == fourth;
}

// A ZIP archive starts with a local file header (or, empty, with its end
// record) and has an end-of-central-directory record within the last
// 22 + 65535 bytes.
bool isZipArchive(const CEkByteArray& bytes)
{
    if (!signatureAt(bytes, 0, 3, 4) && !signatureAt(bytes, 0, 5, 6))
        return false;
    const int lowest = std::max(0, bytes.size() - 22 - 65535);
    for (int at = bytes.size() - 22; at >= lowest; --at) {
        if (signatureAt(bytes, at, 5, 6))
            return true;
    }
    return false;
}

void appendU32(CEkByteArray& out, uint32_t value)
{
    const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
    out.append(bytes, 4);
}

// Headers ("PK" at even offsets) stay readable as they are: 20 bytes from
// each, and everything from the central directory on; the rest is inverted.
std::vector<SSegment> segmentTable(const CEkByteArray& zip)
{
    const uint32_t n = uint32_t(zip.size());
    std::vector<SSegment> plain;
    for (uint32_t i = 0; i < n;) {
        if (i + 2 < n && zip.at(int(i)) == 'P' && zip.at(int(i + 1)) == 'K') {
            if (signatureAt(zip, int(i), 1, 2)) {
                plain.push_back({i, n - i, 0});
                break;
            }
            const uint32_t length = std::min<uint32_t>(kPlainRun, n - i);
            plain.push_back({i, length, 0});
            i += length;
            continue;
        }
        i += 2;
    }
    // In file order, each segment starting where the one before it ends: the
    // gap before the first run only when there is one; between runs always,
    // even when empty, in front of the run that follows it.
    std::vector<SSegment> table;
    uint32_t end = 0;
    for (size_t k = 0; k < plain.size(); ++k) {
        if (k > 0 || plain[k].offset > 0)
            table.push_back({end, plain[k].offset - end, 1});
        table.push_back(plain[k]);
        end = plain[k].offset + plain[k].length;
    }
    if (end < n)
        table.push_back({end, n - end, 1});
    return table;
}

// The segment table followed by the ZIP bytes with the flagged segments
// inverted.
void appendSegmented(CEkByteArray& out, const std::vector<SSegment>& table, CEkByteArray zip)
{
    appendU32(out, uint32_t(4 + 12 * table.size()));
    char* data = zip.data();
    for (const SSegment& segment : table) {
        appendU32(out, segment.offset);
        appendU32(out, segment.length);
        appendU32(out, segment.flag);
        if (segment.flag == 1)
            EkScramblePackedAssetBytes(data + segment.offset, segment.length);
    }
    out.append(zip);
}

} // namespace

void EkScramblePackedAssetBytes(char* data, int64_t size)
{
    // A word at a time: packages run to hundreds of megabytes.
    int64_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        word = ~word;
        std::memcpy(data + i, &word, 8);
    }
    for (; i < size; ++i)
        data[i] = char(~data[i]);
}

int EkWritePackedAssetFile(const CEkString& zipPath, const CEkString& outputPath,
                           const SEkPackedAssetHeader& header)
{
    if (header.payloadOffset < kPackedHeaderSize) {
        CEkMessageLogger().debug() << "Packed asset payload offset " << header.payloadOffset
                                   << " would overwrite the header of " << outputPath;
        return -1;
    }
    CEkFile zipFile(zipPath);
    if (!zipFile.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().debug() << zipPath << " open error!";
        return -1;
    }
    const CEkByteArray zip = zipFile.readAll();
    zipFile.close();
    if (!isZipArchive(zip)) {
        CEkMessageLogger().debug() << zipPath << " is not a ZIP archive!";
        return -1;
    }

    const bool segmented = header.version >= 2;
    const std::vector<SSegment> table = segmented ? segmentTable(zip) : std::vector<SSegment>();
    const int64_t tableSize = segmented ? 4 + 12 * int64_t(table.size()) : 0;
    // The whole file is built in one byte array.
    if (int64_t(header.payloadOffset) + tableSize + zip.size() > INT_MAX) {
        CEkMessageLogger().debug() << "Package too large for " << zipPath;
        return -1;
    }
    CEkByteArray content(header.magic, 4);
    appendU32(content, header.version);
    appendU32(content, header.payloadOffset);
    appendU32(content, header.assetType);
    content.append(CEkByteArray(int(header.payloadOffset) - kPackedHeaderSize, ' '));
    if (segmented)
        appendSegmented(content, table, zip);
    else
        content.append(zip);

    CEkSaveFile output(outputPath);
    if (!output.open(CEkIODevice::WriteOnly) ||
        output.write(content.constData(), content.size()) != content.size() || !output.commit()) {
        CEkMessageLogger().debug() << "Failed to write package content! " << zipPath;
        return -1;
    }
    return 0;
}
