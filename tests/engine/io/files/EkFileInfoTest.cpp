#include "engine/io/files/EkFileInfo.h"

#include "engine/io/resources/EkResourceBundles.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(EkFileInfo, NamePartsOfAPath)
{
    const CEkFileInfo info(CEkString("/data/drafts\\archive.tar.gz"));
    EXPECT_EQ(info.filePath(), CEkString("/data/drafts/archive.tar.gz"));
    EXPECT_EQ(info.fileName(), CEkString("archive.tar.gz"));
    EXPECT_EQ(info.path(), CEkString("/data/drafts"));
    EXPECT_EQ(info.baseName(), CEkString("archive"));
    EXPECT_EQ(info.completeBaseName(), CEkString("archive.tar"));
    EXPECT_EQ(info.suffix(), CEkString("gz"));
    EXPECT_EQ(info.completeSuffix(), CEkString("tar.gz"));
    EXPECT_FALSE(info.isRelative());
    EXPECT_TRUE(CEkFileInfo(CEkString("drafts/x")).isRelative());

    const CEkFileInfo none;
    EXPECT_TRUE(none.isRelative());
    EXPECT_FALSE(none.exists());
    EXPECT_TRUE(none.fileName().isEmpty());
    EXPECT_TRUE(none.absoluteFilePath().isEmpty());
}

TEST(EkFileInfo, AnswersFromDiskAndKeepsTheAnswers)
{
    const std::string folder = EkFreshTestFolder();
    EkWriteFile(folder + "/file", "x");
    fs::create_symlink("file", folder + "/link");

    CEkFileInfo file(EkStr(folder + "/file"));
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(file.isFile());
    EXPECT_FALSE(file.isDir());
    EXPECT_FALSE(file.isSymLink());
    EXPECT_TRUE(file.isReadable());
    EXPECT_EQ(EkU8(file.absolutePath()), folder);
    const CEkFileInfo copy = file; // shares what was learnt

    const CEkFileInfo link(EkStr(folder + "/link"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_TRUE(link.isFile());
    EXPECT_TRUE(link.symLinkTarget().isEmpty());

    EXPECT_TRUE(CEkFileInfo(EkStr(folder)).isDir());
    EXPECT_TRUE(CEkFileInfo::exists(EkStr(folder + "/file")));
    EXPECT_FALSE(CEkFileInfo::exists(EkStr(folder + "/missing")));
    EXPECT_FALSE(CEkFileInfo::exists(CEkString()));

    fs::remove(folder + "/file");
    EXPECT_TRUE(copy.exists());
    EXPECT_FALSE(CEkFileInfo::exists(EkStr(folder + "/file")));
}

TEST(EkFileInfo, ResourceNamesAreAnsweredByTheResourceEngine)
{
    const CEkFileInfo image(CEkString(":/default_black.png"));
    EXPECT_TRUE(image.exists());
    EXPECT_TRUE(image.isFile());
    EXPECT_TRUE(image.isReadable());
    EXPECT_FALSE(image.isWritable());
    EXPECT_EQ(image.permissions(), 0x4444u);
    EXPECT_FALSE(image.isRelative());
    EXPECT_EQ(image.absolutePath(), CEkString(":/"));
    EXPECT_TRUE(CEkFileInfo(CEkString(":/")).isDir());
    EXPECT_TRUE(CEkFileInfo::exists(CEkString(":default_transparent.png")));
    EXPECT_FALSE(CEkFileInfo::exists(CEkString(":/Default_black.png")));
}
