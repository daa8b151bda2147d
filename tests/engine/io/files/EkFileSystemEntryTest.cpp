/*
 * Checks, from tables of sample paths, how an entry splits a path into name parts, classifies it
 * and converts between the native and the internal form. Each table test builds one entry per row
 * and compares its answers with the row. The sample files are never created, so the answers come
 * from the text of the path, apart from the native form of a relative path, which also depends on
 * the current directory.
 */
#include "engine/io/files/EkFileSystemEntry.h"

#include "engine/io/files/EkDir.h"
#include "tests/engine/io/EkIoTestSupport.h"

TEST(EkFileSystemEntry, NamePartsTable)
{
    // The base name ends at the first dot of the file name and the complete base name at the last
    // one; the suffixes are what follows. So "a.tar.gz" splits into "a" plus "tar.gz", or "a.tar"
    // plus "gz". Dots in folders do not count: "/x.y/file" has no suffix. A leading dot counts,
    // which leaves ".profile" with an empty base name.
    struct Case {
        const char* path;
        const char* filePath;
        const char* fileName;
        const char* baseName;
        const char* completeBaseName;
        const char* suffix;
        const char* completeSuffix;
        const char* dir;
    } cases[] = {
        {"C:\\dir\\a.tar.gz", "C:/dir/a.tar.gz", "a.tar.gz", "a", "a.tar", "gz", "tar.gz",
         "C:/dir"},
        {"C:a.txt", "C:a.txt", "a.txt", "a", "a", "txt", "txt", "C:"},
        {"C:/a.txt", "C:/a.txt", "a.txt", "a", "a", "txt", "txt", "C:/"},
        {"/a.txt", "/a.txt", "a.txt", "a", "a", "txt", "txt", "/"},
        {"a.txt", "a.txt", "a.txt", "a", "a", "txt", "txt", "."},
        {"/home/.profile", "/home/.profile", ".profile", "", "", "profile", "profile", "/home"},
        {"dir/README", "dir/README", "README", "README", "README", "", "", "dir"},
        {"/x.y/file", "/x.y/file", "file", "file", "file", "", "", "/x.y"},
        {"a/b.", "a/b.", "b.", "b", "b", "", "", "a"},
    };
    for (const Case& c : cases) {
        const CEkFileSystemEntry entry(EkStr(c.path));
        EXPECT_EQ(EkU8(entry.filePath()), c.filePath) << c.path;
        EXPECT_EQ(EkU8(entry.fileName()), c.fileName) << c.path;
        EXPECT_EQ(EkU8(entry.baseName()), c.baseName) << c.path;
        EXPECT_EQ(EkU8(entry.completeBaseName()), c.completeBaseName) << c.path;
        EXPECT_EQ(EkU8(entry.suffix()), c.suffix) << c.path;
        EXPECT_EQ(EkU8(entry.completeSuffix()), c.completeSuffix) << c.path;
        // The slash stays only where it marks a root: "C:/a.txt" gives "C:/", but "C:a.txt" gives
        // "C:". A name without a folder gives ".".
        EXPECT_EQ(EkU8(entry.path()), c.dir) << c.path;
    }
}

TEST(EkFileSystemEntry, KindsOfPathTable)
{
    // Relative and absolute are not opposites: "C:" is neither. A path is unclean when it has a
    // "." or ".." segment or a doubled slash, while "...b" is an ordinary name and a trailing
    // slash is accepted.
    struct Case {
        const char* path;
        bool relative, absolute, clean, driveRoot, root;
    } cases[] = {
        {"", true, false, true, false, false},
        {"//server/share", false, true, false, false, false},
        {"//server", false, true, false, false, true},
        {"//server/", false, true, false, false, true},
        {"//server/  ", false, true, false, false, true},
        {"C:/", false, true, true, true, true},
        {"C:", false, false, true, false, false},
        {"/", false, true, true, false, true},
        {"/usr/lib", false, true, true, false, false},
        {"a/./b", true, false, false, false, false},
        {"a/../b", true, false, false, false, false},
        {"a//b", true, false, false, false, false},
        {"a/.", true, false, false, false, false},
        {"..", true, false, false, false, false},
        {"a/...b", true, false, true, false, false},
        {".../a", true, false, true, false, false},
        {"a/b/", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        const CEkFileSystemEntry entry(EkStr(c.path));
        EXPECT_EQ(entry.isRelative(), c.relative) << c.path;
        EXPECT_EQ(entry.isAbsolute(), c.absolute) << c.path;
        EXPECT_EQ(entry.isClean(), c.clean) << c.path;
        EXPECT_EQ(entry.isDriveRoot(), c.driveRoot) << c.path;
        // A server name alone is a root, even with blanks after its slash; adding a share name
        // ends that.
        EXPECT_EQ(entry.isRoot(), c.root) << c.path;
    }
}

TEST(EkFileSystemEntry, InternalPathFromANativePath)
{
    struct Case {
        const char* native;
        const char* internal;
    } cases[] = {
        {"\\\\?\\UNC\\server\\share\\f", "//server/share/f"},
        {"\\\\?\\C:\\f", "C:/f"},
        {"/home/user/f", "/home/user/f"},
    };
    for (const Case& c : cases) {
        const CEkFileSystemEntry entry(EkStr(c.native), CEkFileSystemEntry::FromNativePath());
        EXPECT_EQ(EkU8(entry.filePath()), c.internal) << c.native;
        // The native text comes back exactly as it was given, prefix included, although the
        // internal form has lost it.
        EXPECT_EQ(EkU8(entry.nativeFilePath()), c.native);
    }
}

TEST(EkFileSystemEntry, NativePathIsAbsolute)
{
    const std::string cwd = EkU8(CEkDir::currentPath());
    // Here a drive letter does not stop the current directory from being prepended, though
    // isAbsolute() accepts "C:/". The prefixed path is not cleaned either: "a//b/../c" keeps its
    // doubled slash and "..".
    struct Case {
        const char* path;
        std::string native;
    } cases[] = {
        {"/tmp/x", "/tmp/x"},
        {"a/b", cwd + "/a/b"},
        {"C:\\dir\\a.tar.gz", cwd + "/C:/dir/a.tar.gz"},
        {"a//b/../c", cwd + "/a//b/../c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkU8(CEkFileSystemEntry(EkStr(c.path)).nativeFilePath()), c.native) << c.path;
}

TEST(EkFileSystemEntry, EmptyEntry)
{
    const CEkFileSystemEntry entry;
    EXPECT_TRUE(entry.isEmpty());
    // An empty entry must not turn into the current directory here, even though path() answers
    // ".".
    EXPECT_TRUE(entry.nativeFilePath().isEmpty());
    EXPECT_TRUE(entry.fileName().isEmpty());
    EXPECT_EQ(EkU8(entry.path()), ".");
    EXPECT_FALSE(CEkFileSystemEntry(EkStr("x")).isEmpty());
}
