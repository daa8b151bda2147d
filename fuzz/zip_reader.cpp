// Archives come from a download server: every byte pattern must list and
// read without a crash or an out-of-bounds read (extraction has a target of
// its own).
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/zip/EkZipReader.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    EkReadZipEntries(CEkByteArray(reinterpret_cast<const char*>(data), int(size)));
    const std::string archive = EkFuzzWriteFile("input.zip", data, size);
    CEkZipReader reader(CEkString(archive.c_str()), CEkIODevice::ReadOnly);
    for (const CEkZipFileInfo& info : reader.fileInfoList())
        reader.fileData(info.filePath);
    return 0;
}
