/*
 * Checks two path helpers against tables of names; the suffix cases are plain strings, while the
 * webp cases first create their files in a temporary folder.
 */
#include "app/player/frames/KSFileHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(KSFileHelpers, PathWithoutSuffixCutsAtTheFirstDot)
{
    struct Case {
        const char* path;
        const char* expected;
    };
    // Only dots in the file name count: "/a/b.folder/file.webp" keeps the folder's dot, while
    // "/a/b/c.d.zip" loses ".d.zip".
    const Case cases[] = {
        {"/x/clip.tar.gz", "/x/clip"},
        {"/a/b/c.d.zip", "/a/b/c"},
        {"/a/b/plain", "/a/b/plain"},
        {"/a/b.folder/file.webp", "/a/b.folder/file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathWithoutSuffix(c.path), c.expected) << c.path;
    // A relative path comes back absolute, resolved against the current directory.
    EXPECT_EQ(pathWithoutSuffix("rel/clip.tar.gz"), QDir::current().absoluteFilePath("rel/clip"));
}

TEST(KSFileHelpers, OnlyExistingLowerCaseWebpFilesAreWebp)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The files stay empty, so a true result cannot depend on content; "missing.webp" is left out
    // on purpose.
    for (const char* name : {"a.webp", "a.WEBP", "b.png", "c.tar.webp", "webp"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* name;
        bool expected;
    };
    const Case cases[] = {
        {"a.webp", true}, {"c.tar.webp", true}, {"a.WEBP", false},
        {"b.png", false}, {"webp", false},      {"missing.webp", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWebpFile(folder.filePath(c.name)), c.expected) << c.name;
}

} // namespace
