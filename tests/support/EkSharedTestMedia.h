#pragma once

#include "tests/support/EkTestPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Input media that many tests of one program read and none changes, made by
// the ffmpeg tool once per build instead of once per test process: CTest runs
// every case in a process of its own, and starting ffmpeg costs more than most
// cases. The file is `name` (its extension picks the container) in a folder
// of its own, named after a hash of the name and the arguments, under the
// program's build folder. The arguments must say everything that decides the
// file's content: lavfi sources, or inputs that are themselves shared media,
// never a file a test writes.
//
// Processes that run at the same time may each make the file: each writes
// into a private folder and renames it into place, which succeeds for the
// first one only, so a reader never sees a partial file. A test that needs to
// change or remove its input copies it to its own folder first.
inline std::string EkSharedFfmpegMedia(const std::string& name, const std::string& arguments)
{
    // FNV-1a: stable across builds and runs, unlike std::hash.
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name + '\n' + arguments) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    char key[17];
    std::snprintf(key, sizeof key, "%016" PRIx64, hash);

    const std::filesystem::path cache = std::filesystem::path(EkTestBinaryDir()) / "shared-media";
    const std::filesystem::path folder = cache / key;
    const std::string path = (folder / name).string();
    if (std::filesystem::exists(path))
        return path;

    const std::filesystem::path partial = cache / (std::string(key) + ".partial-" +
                                                   std::to_string(getpid()));
    std::error_code ignored;
    std::filesystem::remove_all(partial, ignored);
    std::filesystem::create_directories(partial);
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments +
                                " '" + (partial / name).string() + "' 2>&1";
    int status = 0;
    const std::string output = EkReadCommandOutput(command, &status);
    if (status != 0) {
        ADD_FAILURE() << "could not make test media: " << command << "\n" << output;
    } else {
        // Fails when another process got there first; its file is the same.
        std::error_code raced;
        std::filesystem::rename(partial, folder, raced);
    }
    std::filesystem::remove_all(partial, ignored);
    return path;
}

// The same media copied to `path`, whose file name names it: for a test that
// hands the file to code that may change it or write beside it. True when
// the copy is in place.
inline bool EkCopySharedFfmpegMedia(const std::string& path, const std::string& arguments)
{
    const std::string shared =
        EkSharedFfmpegMedia(std::filesystem::path(path).filename().string(), arguments);
    std::error_code error;
    std::filesystem::copy_file(shared, path, std::filesystem::copy_options::overwrite_existing,
                               error);
    return !error;
}
