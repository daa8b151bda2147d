#pragma once

#include "engine/io/resources/EkResourceRegistry.h"

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Resource trees packed at test time by the build's own packer (run as a
// child process) from folders the test writes.
namespace EkResourceTest {

namespace fs = std::filesystem;

// A scratch folder of its own for each test process, emptied first (CTest
// runs the cases of one suite in parallel processes).
inline fs::path scratchFolder(const std::string& name)
{
    fs::path folder =
        fs::path(EkTestBinaryDir()) / "resource-scratch" / (name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline void writeFile(const fs::path& path, const std::string& content)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::vector<unsigned char> readBlock(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

struct PackedTree {
    std::vector<unsigned char> tree, names, data;
    int version = 2;

    // Rewrites the tree with the 14-byte node records of a version 1 tree.
    void downgradeToVersion1()
    {
        std::vector<unsigned char> shorter;
        for (size_t node = 0; node + 22 <= tree.size(); node += 22)
            shorter.insert(shorter.end(), tree.begin() + long(node),
                           tree.begin() + long(node) + 14);
        tree.swap(shorter);
        version = 1;
    }
    bool registerTree() const
    {
        return EkRegisterResourceData(version, tree.data(), names.data(), data.data());
    }
    bool unregisterTree() const
    {
        return EkUnregisterResourceData(version, tree.data(), names.data(), data.data());
    }
};

// Packs `folder` into the three blocks of a tree.
inline PackedTree packFolder(const fs::path& folder, bool compress = true)
{
    const fs::path out = folder.string() + ".blocks";
    fs::create_directories(out);
    const std::string script =
        "import sys; sys.path.insert(0, sys.argv[1]); import ek_pack_resources as p\n"
        "blocks = p.pack(p.scan(sys.argv[2]), sys.argv[4] == '1')\n"
        "for name, block in zip(('tree', 'names', 'data'), blocks):\n"
        "    open(sys.argv[3] + '/' + name, 'wb').write(block)\n";
    const std::string command = EkPythonCommand(
        script, "'" + fs::path(EkBuildPath("EK_PACK_RESOURCES_TOOL")).parent_path().string() +
                    "' '" + folder.string() + "' '" + out.string() + "' " + (compress ? "1" : "0"));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    PackedTree packed{readBlock(out / "tree"), readBlock(out / "names"), readBlock(out / "data")};
    // Blocks of an empty tree may be empty; keep a readable byte behind them.
    packed.names.push_back(0);
    packed.data.push_back(0);
    return packed;
}

} // namespace EkResourceTest
