#pragma once
#include "engine/io/zip/EkZipReader.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkTestProcess.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

// Runs a shell command and fails the test when it does not succeed.
inline std::string EkZipRun(const std::string& command)
{
    int status = 0;
    const std::string output = EkReadCommandOutput(command, &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// Runs a python3 script with the archive path as sys.argv[1].
inline void EkZipPython(const std::string& script, const std::string& archive)
{
    EkZipRun(EkPythonCommand("import sys, zipfile, struct\n" + script, "'" + archive + "'"));
}

// Patches bytes of an archive in place: the python snippet gets `data`, a
// bytearray of the file, the offsets of the first central and local headers
// as `central` and `local`, and centralOf(name) for the others.
inline void EkZipPatch(const std::string& archive, const std::string& edit)
{
    EkZipPython("data = bytearray(open(sys.argv[1], 'rb').read())\n"
                "central = data.find(b'PK\\x01\\x02')\n"
                "local = data.find(b'PK\\x03\\x04')\n"
                "def centralOf(name):\n"
                "    at = central\n"
                "    while data[at + 46:at + 46 + len(name)] != name:\n"
                "        at = data.find(b'PK\\x01\\x02', at + 1)\n"
                "    return at\n" +
                    edit + "\nopen(sys.argv[1], 'wb').write(data)\n",
                archive);
}

// (length, name) of every entry as `unzip -l` lists it, leading "./" and
// trailing "/" dropped.
inline std::vector<std::pair<int64_t, std::string>> EkUnzipListing(const std::string& archive)
{
    std::vector<std::pair<int64_t, std::string>> entries;
    std::istringstream lines(EkZipRun("unzip -l '" + archive + "'"));
    int dashes = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("---------", 0) == 0) {
            ++dashes;
            continue;
        }
        // Length, date and time, then the name, which may hold spaces.
        std::istringstream row(line);
        int64_t length = 0;
        std::string date, time, name;
        if (dashes != 1 || !(row >> length >> date >> time >> std::ws) || !std::getline(row, name))
            continue;
        if (name.rfind("./", 0) == 0)
            name.erase(0, 2);
        while (!name.empty() && name.back() == '/')
            name.pop_back();
        entries.emplace_back(length, name);
    }
    return entries;
}

inline std::vector<std::pair<int64_t, std::string>> EkEngineListing(const CEkZipReader& reader)
{
    std::vector<std::pair<int64_t, std::string>> entries;
    for (const CEkZipFileInfo& info : reader.fileInfoList())
        entries.emplace_back(info.size, EkU8(info.filePath));
    return entries;
}

inline std::string EkZipDigest(const std::string& contents)
{
    return std::to_string(contents.size()) + ":" +
           std::to_string(std::hash<std::string>()(contents));
}

// A small tree with text, compressible and incompressible binary data, an
// empty file, nested folders, a folder with a dot and a non-ASCII name.
inline void EkZipMakeTree(const std::string& root)
{
    namespace fs = std::filesystem;
    fs::create_directories(root + "/sub/deeper");
    fs::create_directories(root + "/fonts.old");
    fs::create_directories(root + "/empty-folder");
    EkWriteFile(root + "/a.txt", "alpha\nbeta\n");
    EkWriteFile(root + "/empty.txt", "");
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "line " + std::to_string(i) + "\n";
    EkWriteFile(root + "/sub/lines.txt", text);
    std::mt19937 random(7);
    std::string noise(300000, '\0');
    for (char& c : noise)
        c = char(random());
    EkWriteFile(root + "/sub/deeper/noise.bin", noise);
    EkWriteFile(root + "/fonts.old/font.ttf", "not really a font");
    EkWriteFile(root + "/sub/\xc3\xa9t\xc3\xa9.txt", "summer");
}

// Every regular file below `root`: relative path and a short digest of its
// contents (size and hash), so that a mismatch prints briefly.
inline std::vector<std::pair<std::string, std::string>> EkZipTreeFiles(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink() && entry.is_regular_file())
            files.emplace_back(fs::relative(entry.path(), root).string(),
                               EkZipDigest(EkReadFile(entry.path().string())));
    std::sort(files.begin(), files.end());
    return files;
}

// Every folder below `root`, relative.
inline std::vector<std::string> EkZipTreeFolders(const std::string& root)
{
    namespace fs = std::filesystem;
    std::vector<std::string> folders;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory() && !entry.is_symlink())
            folders.push_back(fs::relative(entry.path(), root).string());
    std::sort(folders.begin(), folders.end());
    return folders;
}
