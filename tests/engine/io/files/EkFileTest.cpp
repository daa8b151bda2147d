/*
 * Exercises CEkFile on real files and on built-in resources: opening, reading, appending, renaming
 * and removing, along with the error code and text each refusal leaves. Files are prepared and
 * checked through separate helpers, so a mistake in CEkFile cannot hide itself. One object is
 * often carried through several steps, which also shows that it remains usable after a close or a
 * refusal.
 */
#include "engine/io/files/EkFile.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

TEST(EkFile, OpensReadsAndAppends)
{
    const std::string path = EkFreshTestFolder() + "/notes.txt";
    EkWriteFile(path, "first\n");
    CEkFile file(EkStr(path));
    // Append alone is enough to make the file writable. The position starts after the 6 existing
    // bytes, so 7 more give the 13 checked below.
    ASSERT_TRUE(file.open(CEkIODevice::Append));
    EXPECT_TRUE(file.isWritable());
    EXPECT_EQ(file.pos(), 6);
    EXPECT_EQ(file.write("second\n"), 7);
    file.close();
    EXPECT_EQ(file.error(), CEkFileDevice::NoError);
    EXPECT_EQ(EkReadFile(path), "first\nsecond\n");

    ASSERT_TRUE(file.open(CEkIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 13);
    EXPECT_EQ(EkBytes(file.readAll()), "first\nsecond\n");
    EXPECT_TRUE(file.atEnd());
}

TEST(EkFile, OpenFailures)
{
    const std::string folder = EkFreshTestFolder();
    EkLogCapture capture;
    CEkFile file(EkStr(folder + "/missing"));
    // A missing access mode is only logged; the file's error stays NoError, unlike the failed open
    // that follows.
    EXPECT_FALSE(file.open(CEkIODevice::NotOpen));
    EXPECT_EQ(capture.text(), "CEkIODevice::open: File access not specified\n");
    EXPECT_EQ(file.error(), CEkFileDevice::NoError);

    EXPECT_FALSE(file.open(CEkIODevice::ReadOnly));
    EXPECT_EQ(file.error(), CEkFileDevice::OpenError);
    EXPECT_EQ(file.errorString(), CEkString("No such file or directory"));

    CEkFile resource(CEkString(":/default_black.png"));
    EXPECT_FALSE(resource.open(CEkIODevice::WriteOnly));
    EXPECT_EQ(resource.error(), CEkFileDevice::OpenError);
}

TEST(EkFile, Renames)
{
    const std::string folder = EkFreshTestFolder();
    EkWriteFile(folder + "/a", "a");
    EkWriteFile(folder + "/b", "b");
    CEkFile file(EkStr(folder + "/a"));
    // The first target also exists, so its message shows that the same-file check wins over the
    // check for an existing destination.
    const struct {
        std::string target;
        const char* error;
    } refused[] = {{folder + "/a", "Destination file is the same file."},
                   {folder + "/b", "Destination file exists"}};
    for (const auto& c : refused) {
        EXPECT_FALSE(file.rename(EkStr(c.target)));
        EXPECT_EQ(file.error(), CEkFileDevice::RenameError);
        EXPECT_EQ(file.errorString(), CEkString(c.error));
    }
    ASSERT_TRUE(file.rename(EkStr(folder + "/c")));
    // A successful rename also changes the object's own name, so it goes on referring to the moved
    // file.
    EXPECT_EQ(EkU8(file.fileName()), folder + "/c");
    EXPECT_EQ(EkReadFile(folder + "/c"), "a");
    EXPECT_FALSE(CEkFile::exists(EkStr(folder + "/a")));
    // The source was moved to "/c" above, so this rename has nothing to move.
    EXPECT_FALSE(CEkFile(EkStr(folder + "/a")).rename(EkStr(folder + "/d")));
    EXPECT_TRUE(CEkFile::remove(EkStr(folder + "/c")));
    EXPECT_FALSE(CEkFile::exists(EkStr(folder + "/c")));
}

// The default image is stored compressed; the file reads it back inflated.
TEST(EkFile, ReadsResourcesLikeFilesOnDisk)
{
    CEkFile image(CEkString(":/default_transparent.png"));
    EXPECT_TRUE(image.exists());
    ASSERT_TRUE(image.open(CEkIODevice::ReadOnly));
    const std::string png = EkBytes(image.readAll());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // The reported size is that of the inflated data, so it can be used to size a read.
    EXPECT_EQ(int64_t(png.size()), image.size());
    EXPECT_TRUE(image.seek(0));
    char signature[8];
    EXPECT_EQ(image.read(signature, 8), 8);
    // The first byte of a PNG signature is not a letter, so the comparison starts at the second.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}
