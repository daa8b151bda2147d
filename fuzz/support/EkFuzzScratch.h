#pragma once

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// A folder of the process's own under TMPDIR (or /tmp), made at the first
// call and removed with everything in it when the process ends.
inline std::string EkFuzzScratchFolder()
{
    // A plain array: it must outlive the exit handler that reads it.
    static char folder[PATH_MAX];
    if (!folder[0]) {
        const char* tmp = std::getenv("TMPDIR");
        const std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ek_fuzz_XXXXXX";
        if (pattern.size() >= sizeof folder)
            std::abort();
        std::strcpy(folder, pattern.c_str());
        if (!mkdtemp(folder))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(folder); });
    }
    return folder;
}

// Writes the bytes to a file of that name in the scratch folder; its path.
inline std::string EkFuzzWriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = EkFuzzScratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return path;
}
