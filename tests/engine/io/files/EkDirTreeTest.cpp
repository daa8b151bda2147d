#include "engine/io/files/EkDir.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(EkDirTree, MakesAbsolutePathsWithTheirParents)
{
    const std::string folder = EkFreshTestFolder();
    EXPECT_TRUE(CEkDir::mkpath(EkStr(folder + "/a/b/c")));
    EXPECT_TRUE(fs::is_directory(folder + "/a/b/c"));
    EXPECT_TRUE(CEkDir::mkpath(EkStr(folder + "/a/b/c")));

    const struct {
        const char* path;
        const char* warning;
    } refused[] = {{"", "CEkDir::mkpath: Empty or null path name\n"},
                   {"relative/folder", "CEkDir::mkpath: only accept absolute dir path!\n"}};
    for (const auto& c : refused) {
        EkLogCapture capture;
        EXPECT_FALSE(CEkDir::mkpath(CEkString(c.path)));
        EXPECT_EQ(capture.text(), c.warning);
    }
    EXPECT_FALSE(fs::exists("relative"));
}

// A link inside the tree that points at a folder outside it is removed as a
// link; the folder it points at and its files stay.
TEST(EkDirTree, RemovesTreesButNotWhatLinksPointAt)
{
    const std::string folder = EkFreshTestFolder();
    const std::string outside = folder + "/outside";
    const std::string tree = folder + "/tree";
    fs::create_directories(outside + "/deeper");
    EkWriteFile(outside + "/keep.txt", "keep");
    EkWriteFile(outside + "/deeper/keep.txt", "keep");
    fs::create_directories(tree + "/sub/.hidden-folder");
    EkWriteFile(tree + "/file.txt", "x");
    EkWriteFile(tree + "/.hidden", "x");
    EkWriteFile(tree + "/sub/.hidden-folder/file", "x");
    EkWriteFile(tree + "/sub/read-only", "x");
    ::chmod((tree + "/sub/read-only").c_str(), 0444);
    fs::create_directory_symlink(outside, tree + "/link-to-outside");
    fs::create_directory_symlink(outside, tree + "/sub/another-link");
    fs::create_symlink(tree + "/missing", tree + "/dangling");

    EXPECT_TRUE(CEkDir::removeRecursively(EkStr(tree)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
    EXPECT_EQ(EkReadFile(outside + "/keep.txt"), "keep");
    EXPECT_EQ(EkReadFile(outside + "/deeper/keep.txt"), "keep");
}

TEST(EkDirTree, RemovingWhatIsNoFolder)
{
    const std::string folder = EkFreshTestFolder();
    EXPECT_TRUE(CEkDir::removeRecursively(EkStr(folder + "/missing")));
    EkWriteFile(folder + "/file", "kept");
    EXPECT_TRUE(CEkDir::removeRecursively(EkStr(folder + "/file")));
    EXPECT_EQ(EkReadFile(folder + "/file"), "kept");

    EkLogCapture capture;
    EXPECT_FALSE(CEkDir::removeRecursively(CEkString("relative")));
    EXPECT_EQ(capture.text(), "CEkDir::removeRecursively: only accept absolute dir path!\n");
}
