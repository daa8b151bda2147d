// Wraps arbitrary bytes as packed asset files of both versions. Input taken
// as a ZIP archive comes out behind the header; in version 2 the segment
// table lists segments in file order, each starting where the one before
// ends, covering the archive once, and inverting the flagged ones gives the
// archive back byte for byte.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkString.h"
#include "engine/io/resources/EkPackedAssetFile.h"
#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

uint32_t u32At(const std::string& bytes, size_t at)
{
    EkFuzzCheck(at + 4 <= bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The archive as a reader restores it from the payload.
std::string restore(const std::string& payload, uint32_t version)
{
    if (version < 2)
        return payload;
    const uint32_t tableSize = u32At(payload, 0);
    EkFuzzCheck(tableSize >= 4 && (tableSize - 4) % 12 == 0 && tableSize <= payload.size());
    std::string archive = payload.substr(tableSize);
    uint64_t end = 0;
    for (uint32_t at = 4; at < tableSize; at += 12) {
        const uint32_t offset = u32At(payload, at);
        const uint32_t length = u32At(payload, at + 4);
        const uint32_t flag = u32At(payload, at + 8);
        EkFuzzCheck(offset == end && flag <= 1 && uint64_t(offset) + length <= archive.size());
        if (flag == 1) {
            for (uint32_t i = offset; i < offset + length; ++i)
                archive[i] = char(~archive[i]);
        }
        end = uint64_t(offset) + length;
    }
    EkFuzzCheck(end == archive.size());
    return archive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    const std::string zip = EkFuzzWriteFile("input.zip", data, size);
    const std::string output = EkFuzzScratchFolder() + "/output.ekap";
    for (uint32_t version : {1u, 2u}) {
        SEkPackedAssetHeader header;
        header.version = version;
        header.payloadOffset = 16 + version * 4;
        header.assetType = 13;
        if (EkWritePackedAssetFile(CEkString(zip.c_str()), CEkString(output.c_str()), header) != 0)
            return 0; // not taken as a ZIP archive
        std::ifstream in(output, std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in), {}};
        EkFuzzCheck(file.size() >= header.payloadOffset && file.compare(0, 4, "EKAP") == 0);
        EkFuzzCheck(u32At(file, 4) == version && u32At(file, 8) == header.payloadOffset &&
                    u32At(file, 12) == 13);
        EkFuzzCheck(file.find_first_not_of(' ', 16) >= header.payloadOffset);
        const std::string restored = restore(file.substr(header.payloadOffset), version);
        EkFuzzCheck(restored.size() == size && std::memcmp(restored.data(), data, size) == 0);
    }
    return 0;
}
