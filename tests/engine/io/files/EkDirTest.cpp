#include "engine/io/files/EkDir.h"

#include "tests/engine/io/EkIoTestSupport.h"

#include <QDir>
#include <QString>

#include <climits>
#include <cstdlib>

TEST(EkDir, CleanPathTable)
{
    struct Case {
        const char* path;
        const char* clean;
    } cases[] = {
        {"", ""},
        {"a/./b/../c/", "a/c"},
        {"C:\\x\\..\\y", "C:/y"},
        {"a/..", "."},
        {"../a", "../a"},
        {"//server/share/../x", "//server/x"},
        {"//server", "//server"},
        {"//server/", "//server"},
        {"/", "/"},
        {"/..", "/.."},
        {"/../a", "/../a"},
        {"C:/", "C:/"},
        {"C:/..", "C:/.."},
        {"C:", "C:"},
        {"C:a/../b", "C:b"},
        {"a//b///c", "a/b/c"},
        {"./a", "a"},
        {".", "."},
        {"./", "."},
        {"../../a/../b", "../../b"},
        {"a/b/../../..", ".."},
        {"a\\b", "a/b"},
        {"/usr/local/", "/usr/local"},
        {"x/y/z", "x/y/z"},
        {"...", "..."},
        {"a/.../b", "a/.../b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EkU8(CEkDir::cleanPath(EkStr(c.path))), c.clean) << c.path;
}

TEST(EkDir, CleanPathAgreesWithQtOnPosixPaths)
{
    const char* paths[] = {"a/./b/../c/", "/usr//local/", "a/..",         "../a",
                           "/a/b/..",     "./a",          "a/b/c",        "/",
                           "a//b",        "x/../../y",    "/a/./b/./c/.", "abc/"};
    for (const char* path : paths) {
        EXPECT_EQ(EkU8(CEkDir::cleanPath(EkStr(path))),
                  QDir::cleanPath(QString::fromUtf8(path)).toStdString())
            << path;
    }
}

TEST(EkDir, CleanPathSharesAPathThatIsAlreadyClean)
{
    const CEkString path = EkStr("/home/user/file.txt");
    EXPECT_TRUE(CEkDir::cleanPath(path).isSharedWith(path));
}

TEST(EkDir, SeparatorsAndCurrentPath)
{
    EXPECT_EQ(EkU8(CEkDir::fromNativeSeparators(EkStr("a\\b\\c"))), "a/b/c");
    const CEkString plain = EkStr("a/b");
    EXPECT_TRUE(CEkDir::fromNativeSeparators(plain).isSharedWith(plain));
    EXPECT_EQ(EkU8(CEkDir::toNativeSeparators(plain)), "a/b");
    EXPECT_EQ(CEkDir::separator(), CEkChar(u'/'));
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(EkU8(CEkDir::currentPath()), cwd);
}
