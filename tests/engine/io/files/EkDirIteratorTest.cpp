#include "engine/io/files/EkDirIterator.h"

#include "tests/engine/io/EkIoTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using It = CEkDirIterator;

namespace {

// root/ a/ {x.txt, .h, b/ {y.txt}}, .hid/ {z.txt}, f.txt, exe.sh, link-f -> f.txt, link-a -> a
std::string makeTree()
{
    const std::string root = EkFreshTestFolder();
    fs::create_directories(root + "/a/b");
    fs::create_directories(root + "/.hid");
    EkWriteFile(root + "/a/x.txt", "x");
    EkWriteFile(root + "/a/.h", "h");
    EkWriteFile(root + "/a/b/y.txt", "y");
    EkWriteFile(root + "/.hid/z.txt", "z");
    EkWriteFile(root + "/f.txt", "f");
    EkWriteFile(root + "/exe.sh", "#!/bin/sh\n");
    ::chmod((root + "/f.txt").c_str(), 0644);
    ::chmod((root + "/exe.sh").c_str(), 0755);
    fs::create_symlink("f.txt", root + "/link-f");
    fs::create_directory_symlink("a", root + "/link-a");
    return root;
}

// Every path the iterator gives, relative to the root, in its order.
std::vector<std::string> walk(const std::string& root, int filters, int flags)
{
    std::vector<std::string> paths;
    It it(EkStr(root), filters, flags);
    while (it.hasNext()) {
        const std::string path = EkU8(it.next());
        EXPECT_EQ(EkU8(it.fileInfo().filePath()), path);
        paths.push_back(path.substr(root.size() + 1));
    }
    return paths;
}

std::set<std::string> asSet(const std::vector<std::string>& paths)
{
    return std::set<std::string>(paths.begin(), paths.end());
}

} // namespace

TEST(EkDirIterator, FiltersOneFolder)
{
    const std::string root = makeTree();
    const struct {
        int filters;
        std::set<std::string> expected;
    } cases[] = {
        {It::NoFilter, {".", "..", "a", "f.txt", "exe.sh", "link-f", "link-a"}},
        {It::Dirs | It::NoDotAndDotDot, {"a", "link-a"}},
        {It::Dirs | It::NoDot, {"..", "a", "link-a"}},
        {It::Files | It::NoDotAndDotDot, {"f.txt", "exe.sh", "link-f"}},
        {It::Files | It::NoSymLinks | It::NoDotAndDotDot, {"f.txt", "exe.sh"}},
        {It::AllEntries | It::Hidden | It::NoDotAndDotDot,
         {"a", ".hid", "f.txt", "exe.sh", "link-f", "link-a"}},
        {It::Files | It::Executable | It::NoDotAndDotDot, {"exe.sh"}},
        // Asking for all three permissions filters by none of them.
        {It::Files | It::Readable | It::Writable | It::Executable | It::NoDotAndDotDot,
         {"f.txt", "exe.sh", "link-f"}},
        {It::Drives | It::NoDotAndDotDot, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(asSet(walk(root, c.filters, 0)), c.expected)
            << "filters 0x" << std::hex << c.filters;
}

TEST(EkDirIterator, WalksSubdirectoriesDepthFirst)
{
    const std::string root = makeTree();
    const struct {
        int filters;
        std::set<std::string> expected;
    } cases[] = {
        // Links to folders are listed but not entered; hidden folders are
        // not entered either.
        {It::AllEntries | It::NoDotAndDotDot,
         {"a", "a/x.txt", "a/b", "a/b/y.txt", "f.txt", "exe.sh", "link-f", "link-a"}},
        // Folders are entered even when they are not listed.
        {It::Files | It::NoDotAndDotDot, {"a/x.txt", "a/b/y.txt", "f.txt", "exe.sh", "link-f"}},
        // AllDirs enters hidden folders too, and lists every folder.
        {It::AllDirs | It::Files | It::NoDotAndDotDot,
         {"a", "a/x.txt", "a/b", "a/b/y.txt", ".hid/z.txt", "f.txt", "exe.sh", "link-f", "link-a"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> paths = walk(root, c.filters, It::Subdirectories);
        EXPECT_EQ(asSet(paths), c.expected) << "filters 0x" << std::hex << c.filters;
        EXPECT_EQ(paths.size(), c.expected.size());
        // A listed folder comes right before everything inside it.
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!fs::is_directory(fs::symlink_status(root + "/" + paths[i])))
                continue;
            const std::string prefix = paths[i] + "/";
            size_t j = i + 1;
            while (j < paths.size() && paths[j].rfind(prefix, 0) == 0)
                ++j;
            for (size_t k = j; k < paths.size(); ++k)
                EXPECT_NE(paths[k].rfind(prefix, 0), 0u) << paths[k] << " apart from " << paths[i];
        }
    }
}

TEST(EkDirIterator, MissingOrEmptyFolderGivesNothing)
{
    const std::string root = EkFreshTestFolder();
    EXPECT_TRUE(walk(root, It::AllEntries | It::NoDotAndDotDot, It::Subdirectories).empty());
    EXPECT_TRUE(walk(root + "/missing", It::NoFilter, 0).empty());
}
