// Extracts arbitrary archives into a fresh folder. Whatever extractAll
// answers, everything it creates lies inside the destination: the
// destination sits four folders deep in the scratch folder, so an entry that
// climbs out shows up there.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/zip/EkZipReader.h"
#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Extraction writes no more than the entries declare (each is checked
// against its size); archives that declare more are only listed, or a
// fuzzer would fill the disk.
constexpr int64_t kMaxDeclared = 1 << 20;

bool inside(const fs::path& path, const fs::path& folder)
{
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first ==
           folder.end();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EkSetLogFilterLevel(0);
    const fs::path archive = EkFuzzWriteFile("input.zip", data, size);
    const CEkZipReader reader(CEkString(archive.c_str()), CEkIODevice::ReadOnly);
    int64_t declared = 0;
    for (const CEkZipFileInfo& info : reader.fileInfoList())
        declared += info.size;
    if (declared > kMaxDeclared)
        return 0;

    const fs::path root = EkFuzzScratchFolder();
    const fs::path destination = root / "a" / "b" / "c" / "destination";
    fs::create_directories(destination);
    reader.extractAll(CEkString(destination.c_str()));
    // Links are listed, not followed.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path& path = entry.path();
        EkFuzzCheck(path == archive || inside(destination, path) || inside(path, destination));
    }
    fs::remove_all(root / "a");
    return 0;
}
