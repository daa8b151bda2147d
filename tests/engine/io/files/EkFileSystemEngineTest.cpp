#include "engine/io/files/EkFileSystemEngine.h"

#include "engine/io/files/EkDir.h"
#include "tests/engine/io/EkIoTestSupport.h"

#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

CEkFileSystemEntry entryOf(const std::string& path)
{
    return CEkFileSystemEntry(EkStr(path));
}

} // namespace

TEST(EkFileSystemEngine, CreatesDirectoriesWithTheirParents)
{
    const std::string base = EkFreshTestFolder();
    fs::create_directory(base + "/x");
    EXPECT_FALSE(CEkFileSystemEngine::createDirectory(entryOf(base + "/x/y/z"), false));
    EXPECT_TRUE(CEkFileSystemEngine::createDirectory(entryOf(base + "/x/y/z"), true));
    EXPECT_TRUE(fs::is_directory(base + "/x/y/z"));
    // Every level existing already is success.
    EXPECT_TRUE(CEkFileSystemEngine::createDirectory(entryOf(base + "/x/y/z/"), true));
    EXPECT_FALSE(CEkFileSystemEngine::createDirectory(entryOf(base + "/x"), false));
    // A level that is a file stops the creation.
    EkWriteFile(base + "/file", "data");
    EXPECT_FALSE(CEkFileSystemEngine::createDirectory(entryOf(base + "/file/sub"), true));
    EXPECT_FALSE(fs::exists(base + "/file/sub"));
    // Through a symbolic link to a folder.
    fs::create_directory_symlink(base + "/x", base + "/link");
    EXPECT_TRUE(CEkFileSystemEngine::createDirectory(entryOf(base + "/link/n/m"), true));
    EXPECT_TRUE(fs::is_directory(base + "/x/n/m"));
}

TEST(EkFileSystemEngine, RemovesEmptyParentsUpToTheFirstThatIsNot)
{
    const std::string base = EkFreshTestFolder();
    fs::create_directories(base + "/x/y/z");
    EkWriteFile(base + "/keep", "");
    EXPECT_TRUE(CEkFileSystemEngine::removeDirectory(entryOf(base + "/x/y/z"), true));
    EXPECT_FALSE(fs::exists(base + "/x"));
    EXPECT_TRUE(fs::exists(base + "/keep"));

    fs::create_directories(base + "/a/b");
    EXPECT_FALSE(CEkFileSystemEngine::removeDirectory(entryOf(base + "/a"), false));
    EXPECT_TRUE(CEkFileSystemEngine::removeDirectory(entryOf(base + "/a/b"), false));
    EXPECT_FALSE(fs::exists(base + "/a/b"));
    EXPECT_FALSE(CEkFileSystemEngine::removeDirectory(entryOf(base + "/missing"), true));
}

TEST(EkFileSystemEngine, RenameNeverReplacesAnExistingTarget)
{
    const std::string base = EkFreshTestFolder();
    EkWriteFile(base + "/a", "first");
    EkWriteFile(base + "/b", "second");
    CEkSystemError error(0, CEkSystemError::NoScope);
    EXPECT_FALSE(
        CEkFileSystemEngine::renameFile(entryOf(base + "/a"), entryOf(base + "/b"), error));
    EXPECT_EQ(error.error(), EEXIST);
    EXPECT_EQ(EkU8(error.toString()), "File exists");
    EXPECT_EQ(EkReadFile(base + "/a"), "first");
    EXPECT_EQ(EkReadFile(base + "/b"), "second");

    EXPECT_TRUE(CEkFileSystemEngine::renameFile(entryOf(base + "/a"), entryOf(base + "/c"), error));
    EXPECT_FALSE(fs::exists(base + "/a"));
    EXPECT_EQ(EkReadFile(base + "/c"), "first");

    EXPECT_TRUE(CEkFileSystemEngine::renameOverwriteFile(entryOf(base + "/c"), entryOf(base + "/b"),
                                                         error));
    EXPECT_EQ(EkReadFile(base + "/b"), "first");

    EXPECT_TRUE(CEkFileSystemEngine::removeFile(entryOf(base + "/b"), error));
    EXPECT_FALSE(CEkFileSystemEngine::removeFile(entryOf(base + "/b"), error));
    EXPECT_EQ(error.error(), ENOENT);
}

TEST(EkFileSystemEngine, IdentityIsTheSameThroughEverySpellingOfThePath)
{
    const std::string base = EkFreshTestFolder();
    fs::create_directory(base + "/dir");
    EkWriteFile(base + "/dir/f", "x");
    EkWriteFile(base + "/dir/g", "x");
    fs::create_directory_symlink(base + "/dir", base + "/link");

    const CEkByteArray id = CEkFileSystemEngine::id(entryOf(base + "/dir/f"));
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(EkBytes(CEkFileSystemEngine::id(entryOf(base + "/dir//f"))), EkBytes(id));
    EXPECT_EQ(EkBytes(CEkFileSystemEngine::id(entryOf(base + "/link/f"))), EkBytes(id));
    EXPECT_EQ(EkBytes(CEkFileSystemEngine::id(entryOf(base + "/dir/../dir/f"))), EkBytes(id));
    EXPECT_NE(EkBytes(CEkFileSystemEngine::id(entryOf(base + "/dir/g"))), EkBytes(id));
    EXPECT_TRUE(CEkFileSystemEngine::id(entryOf(base + "/dir/none")).isEmpty());
    EXPECT_TRUE(CEkFileSystemEngine::id(CEkFileSystemEntry()).isEmpty());

    struct stat st;
    ASSERT_EQ(::stat((base + "/dir/f").c_str(), &st), 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%llx:%016llx", (unsigned long long)st.st_dev,
                  (unsigned long long)st.st_ino);
    EXPECT_EQ(EkBytes(id), expected);
}

TEST(EkFileSystemEngine, MetaDataOfFilesFoldersLinksAndHiddenNames)
{
    using M = CEkFileSystemMetaData;
    const std::string base = EkFreshTestFolder();
    EkWriteFile(base + "/file", "12345");
    EkWriteFile(base + "/.hidden", "");
    fs::create_directory(base + "/dir");
    fs::create_symlink(base + "/file", base + "/filelink");
    fs::create_directory_symlink(base + "/dir", base + "/dirlink");
    fs::create_symlink(base + "/nothing", base + "/dangling");
    struct Case {
        const char* name;
        bool found;
        uint32_t flags;
        int64_t size;
    } cases[] = {
        {"/file", true, M::FileType | M::ExistsAttribute, 5},
        {"/.hidden", true, M::FileType | M::ExistsAttribute | M::HiddenAttribute, 0},
        {"/dir", true, M::DirectoryType | M::ExistsAttribute, 0},
        {"/filelink", true, M::LinkType | M::FileType | M::ExistsAttribute, 5},
        {"/dirlink", true, M::LinkType | M::DirectoryType | M::ExistsAttribute, 0},
        {"/dangling", true, M::LinkType | M::FileType | M::ExistsAttribute, 0},
        {"/missing", false, 0, 0},
    };
    const uint32_t shown = M::LinkType | M::FileType | M::DirectoryType | M::HiddenAttribute |
                           M::ExistsAttribute | M::WinLnkType;
    for (const Case& c : cases) {
        CEkFileSystemMetaData data;
        EXPECT_EQ(CEkFileSystemEngine::fillMetaData(entryOf(base + c.name), data, M::LinkType),
                  c.found)
            << c.name;
        EXPECT_EQ(data.entryFlags & shown, c.flags) << c.name;
        if (c.found) {
            EXPECT_TRUE(data.hasFlags(shown | M::SizeAttribute)) << c.name;
            EXPECT_EQ(data.size, c.size) << c.name;
        }
    }
    CEkFileSystemMetaData empty;
    EXPECT_FALSE(CEkFileSystemEngine::fillMetaData(CEkFileSystemEntry(), empty, M::FileType));
    EXPECT_TRUE(empty.hasFlags(M::FileType | M::ExistsAttribute));
    EXPECT_FALSE(empty.exists());
}

TEST(EkFileSystemEngine, PermissionsComeFromTheModeBits)
{
    using M = CEkFileSystemMetaData;
    const std::string base = EkFreshTestFolder();
    const std::string path = base + "/script";
    EkWriteFile(path, "#!/bin/sh\n");
    ASSERT_EQ(::chmod(path.c_str(), 0750), 0);
    CEkFileSystemMetaData data;
    ASSERT_TRUE(CEkFileSystemEngine::fillMetaData(entryOf(path), data, M::Permissions));
    EXPECT_EQ(data.entryFlags & 0x7077,
              uint32_t(M::OwnerReadPermission | M::OwnerWritePermission |
                       M::OwnerExecutePermission | M::GroupReadPermission |
                       M::GroupExecutePermission));
    EXPECT_TRUE(data.entryFlags & M::UserReadPermission);
    EXPECT_TRUE(data.entryFlags & M::UserExecutePermission);

    CEkSystemError error(0, CEkSystemError::NoScope);
    // Execute bits alone change nothing.
    EXPECT_FALSE(
        CEkFileSystemEngine::setPermissions(entryOf(path), M::OwnerExecutePermission, error));
    EXPECT_TRUE(CEkFileSystemEngine::setPermissions(
        entryOf(path), M::OwnerReadPermission | M::GroupReadPermission | M::OtherReadPermission,
        error));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_FALSE(CEkFileSystemEngine::setPermissions(entryOf(base + "/missing"),
                                                     M::OwnerReadPermission, error));
    EXPECT_EQ(error.error(), ENOENT);
}

TEST(EkFileSystemEngine, AbsoluteNames)
{
    const std::string cwd = EkU8(CEkDir::currentPath());
    struct Case {
        const char* path;
        std::string absolute;
    } cases[] = {
        {"a/../b", cwd + "/b"},   {"a.txt", cwd + "/a.txt"}, {"/x/./y/../z", "/x/z"},
        {"/usr/lib", "/usr/lib"}, {"/usr//lib", "/usr/lib"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EkU8(CEkFileSystemEngine::absoluteName(entryOf(c.path)).filePath()), c.absolute)
            << c.path;
    }
    const CEkFileSystemEntry clean = entryOf("/usr/lib");
    EXPECT_TRUE(CEkFileSystemEngine::absoluteName(clean).filePath().isSharedWith(clean.filePath()));
    EXPECT_EQ(EkU8(CEkFileSystemEngine::currentPath().filePath()), cwd);
}

TEST(EkFileSystemEngine, IsDirPathReportsExistence)
{
    const std::string base = EkFreshTestFolder();
    EkWriteFile(base + "/f", "");
    bool existed = false;
    EXPECT_TRUE(EkIsDirPath(EkStr(base), &existed));
    EXPECT_TRUE(existed);
    EXPECT_FALSE(EkIsDirPath(EkStr(base + "/f"), &existed));
    EXPECT_TRUE(existed);
    EXPECT_FALSE(EkIsDirPath(EkStr(base + "/none"), &existed));
    EXPECT_FALSE(existed);
}
