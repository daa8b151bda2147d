#include "engine/io/files/EkMakePath.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

TEST(EkMakePath, MakesFoldersOnceAndReportsFailures)
{
    const std::string folder = EkFreshTestFolder();
    EkLogCapture capture;
    EXPECT_FALSE(EkDirExists(EkStr(folder + "/cache/web")));
    EXPECT_TRUE(EkMakePath(EkStr(folder + "/cache/web")));
    EXPECT_TRUE(EkDirExists(EkStr(folder + "/cache/web")));
    EXPECT_TRUE(EkMakePath(EkStr(folder + "/cache/web")));
    EXPECT_TRUE(EkMakeParentPath(EkStr(folder + "/cache/web/slice.bin")));
    EXPECT_TRUE(EkMakeParentPath(EkStr(folder + "/programs/cache.bin")));
    EXPECT_TRUE(EkDirExists(EkStr(folder + "/programs")));
    EXPECT_EQ(capture.text(), "");

    // A file stands where a folder should be made.
    EkWriteFile(folder + "/file", "x");
    EXPECT_FALSE(EkDirExists(EkStr(folder + "/file")));
    EXPECT_FALSE(EkMakePath(EkStr(folder + "/file/sub")));
    EXPECT_EQ(capture.text(), "Failed to make path " + folder + "/file/sub\n");
}
