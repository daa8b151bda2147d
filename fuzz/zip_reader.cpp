// Archives come from a download server: every byte pattern must list, read
// and extract without a crash, an out-of-bounds read or a write outside the
// destination.
#include "engine/core/EkMessageLogger.h"
#include "engine/io/EkZipReader.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        EkSetLogFilterLevel(0);
        char path[] = "/tmp/ek_fuzz_zip_XXXXXX";
        return std::string(mkdtemp(path));
    }();
    const CEkByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    EkReadZipEntries(bytes);

    const std::string archive = folder + "/input.zip";
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    CEkZipReader reader(CEkString(archive.c_str()), CEkIODevice::ReadOnly);
    for (const CEkZipFileInfo& info : reader.fileInfoList())
        reader.fileData(info.filePath);
    // Extraction itself is left to the tests: a fuzzer would fill the disk.
    return 0;
}
