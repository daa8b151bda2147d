/*
 * Checks on real folders that output is written under a temporary name and takes its final name
 * only through finish. After create() has made the staging file, the tests write its bytes through
 * stagingPath() themselves; finish(), discard() or the destructor then decides what stays. Results
 * are read from disk as file contents and as the number of folder entries, so a leftover under an
 * unexpected name shows as well. Path naming is tested on its own, without files.
 */
#include "engine/export/EkStagedOutputFile.h"

#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string utf8(const CEkString& text)
{
    return std::string(text.toUtf8().constData());
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes can be read back on the next line.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A file that is missing or cannot be opened reads as an empty string, so comparing with non-empty
// text also proves that the file exists.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts direct entries only, hidden ones included; a subfolder counts as one.
size_t entryCount(const std::string& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

} // namespace

// Only a last dot inside the file name starts an extension. The dot in folder b.c and the leading
// dot of .hidden do not, so there the mark goes at the end; clip.tar.gz is split before .gz alone.
TEST(EkStagedOutputFileTest, IncompleteNameKeepsTheExtensionLast)
{
    EXPECT_EQ(utf8(EkIncompleteOutputPath("/a/b/clip.mp4")), "/a/b/clip.incomplete.mp4");
    EXPECT_EQ(utf8(EkIncompleteOutputPath("/a/b.c/clip")), "/a/b.c/clip.incomplete");
    EXPECT_EQ(utf8(EkIncompleteOutputPath("/a/.hidden")), "/a/.hidden.incomplete");
    EXPECT_EQ(utf8(EkIncompleteOutputPath("clip.tar.gz")), "clip.tar.incomplete.gz");
}

// Until finished, the destination keeps what it had; the temporary file is in
// the same folder and disappears with a discard.
TEST(EkStagedOutputFileTest, DiscardLeavesAnEarlierDestinationAlone)
{
    const std::string folder = EkFreshTestFolder();
    const std::string destination = folder + "/film é.mp4";
    writeText(destination, "earlier");
    {
        // The inner scope makes the destructor run after discard() and before the last checks,
        // which shows that it too leaves the destination alone.
        CEkStagedOutputFile output(CEkString(destination.c_str()));
        ASSERT_TRUE(output.create());
        const std::string staging = utf8(output.stagingPath());
        EXPECT_EQ(fs::path(staging).parent_path(), fs::path(folder));
        EXPECT_EQ(fs::path(staging).extension(), ".mp4");
        writeText(staging, "partial");
        EXPECT_EQ(readText(destination), "earlier");
        output.discard();
        EXPECT_FALSE(fs::exists(staging));
        EXPECT_FALSE(output.finish()) << "nothing left to finish";
    }
    EXPECT_EQ(readText(destination), "earlier");
    EXPECT_EQ(entryCount(folder), 1u);
}

// Complete replaces the earlier out.mkv, leaving one entry. Incomplete puts the new file beside it
// under the marked name, leaving two.
TEST(EkStagedOutputFileTest, FinishMovesTheFileToItsName)
{
    struct SCase {
        EkOutputFinishMode mode;
        const char* expectedName;
    };
    for (const SCase& c : {SCase{EkOutputFinishMode::Complete, "out.mkv"},
                           SCase{EkOutputFinishMode::Incomplete, "out.incomplete.mkv"}}) {
        const std::string folder = EkFreshTestFolder();
        const std::string destination = folder + "/out.mkv";
        writeText(destination, "earlier");
        CEkStagedOutputFile output(CEkString(destination.c_str()));
        ASSERT_TRUE(output.create());
        writeText(utf8(output.stagingPath()), "finished");
        ASSERT_TRUE(output.finish(c.mode));
        // The object is still alive here: finish() itself clears the staging path.
        EXPECT_TRUE(output.stagingPath().isEmpty());
        EXPECT_EQ(readText(folder + "/" + c.expectedName), "finished");
        if (c.mode == EkOutputFinishMode::Incomplete) {
            EXPECT_EQ(readText(destination), "earlier");
        }
        EXPECT_EQ(entryCount(folder), c.mode == EkOutputFinishMode::Complete ? 1u : 2u);
    }
}

TEST(EkStagedOutputFileTest, DestructionRemovesAnUnfinishedFile)
{
    const std::string folder = EkFreshTestFolder();
    // Declared outside the scope so that the path outlives the object whose destructor is tested.
    std::string staging;
    {
        CEkStagedOutputFile output(CEkString((folder + "/a.mp4").c_str()));
        ASSERT_TRUE(output.create());
        staging = utf8(output.stagingPath());
        ASSERT_TRUE(fs::exists(staging));
    }
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_EQ(entryCount(folder), 0u);
}

TEST(EkStagedOutputFileTest, UnwritableOrMissingFolderIsRefused)
{
    const std::string folder = EkFreshTestFolder();
    CEkStagedOutputFile missing(CEkString((folder + "/none/a.mp4").c_str()));
    EXPECT_FALSE(missing.create());
    EXPECT_TRUE(missing.stagingPath().isEmpty());
    // A regular file stands where the next path needs a folder.
    writeText(folder + "/file", "");
    CEkStagedOutputFile underAFile(CEkString((folder + "/file/a.mp4").c_str()));
    EXPECT_FALSE(underAFile.create());

    // Permission bits do not stop root, so the last check would fail there. The two refusals above
    // have already run by then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string locked = folder + "/locked";
    fs::create_directories(locked);
    // Read and execute without write: the folder can be listed and entered but takes no new
    // entries.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    CEkStagedOutputFile refused(CEkString((locked + "/a.mp4").c_str()));
    EXPECT_FALSE(refused.create());
    // Reached even when the expectation above fails, since EXPECT does not leave the test, so the
    // folder does not stay locked.
    fs::permissions(locked, fs::perms::owner_all);
}

// A name the folder takes is exported under it whole, even where what the
// staging and the incomplete mark add would not fit: only those names are cut,
// at a character's start.
TEST(EkStagedOutputFileTest, ANameNearTheLengthLimitIsWrittenAndMarked)
{
    struct SCase {
        const char* what;
        std::string stem;
        size_t characterBytes;
    };
    // 80 characters of 3 bytes make 240 bytes, as long as the plain stem. With .mp4 either name
    // has 244 bytes, within the usual limit of 255 for one name.
    std::string japanese;
    for (int i = 0; i < 80; ++i)
        japanese += "\xe6\x97\xa5"; // one three-byte character
    for (const SCase& c :
         {SCase{"plain", std::string(240, 'a'), 1}, SCase{"three-byte characters", japanese, 3}}) {
        SCOPED_TRACE(c.what);
        for (const EkOutputFinishMode mode :
             {EkOutputFinishMode::Complete, EkOutputFinishMode::Incomplete}) {
            const std::string folder = EkFreshTestFolder();
            const std::string destination = folder + "/" + c.stem + ".mp4";
            CEkStagedOutputFile output(CEkString(destination.c_str()));
            ASSERT_TRUE(output.create());
            writeText(utf8(output.stagingPath()), "finished");
            ASSERT_TRUE(output.finish(mode));
            // destination() is asked after finish(), so it must still hold the full name then. The
            // marked file is expected exactly where EkIncompleteOutputPath puts it.
            const std::string expected = mode == EkOutputFinishMode::Complete
                                             ? destination
                                             : utf8(EkIncompleteOutputPath(output.destination()));
            EXPECT_EQ(readText(expected), "finished");
            EXPECT_EQ(entryCount(folder), 1u);
            if (mode == EkOutputFinishMode::Complete)
                continue;
            const std::string name = fs::path(expected).filename().string();
            EXPECT_LE(name.size(), 255u);
            const std::string mark = ".incomplete.mp4";
            // Must stop the test on failure: the sizes are unsigned, so the subtraction below
            // would wrap for a shorter name.
            ASSERT_GT(name.size(), mark.size());
            EXPECT_EQ(name.substr(name.size() - mark.size()), mark);
            const std::string kept = name.substr(0, name.size() - mark.size());
            // A length that is no multiple of 3 would mean a split character: 239 bytes, for
            // example, would end in two bytes of an unfinished one.
            EXPECT_EQ(kept.size() % c.characterBytes, 0u) << name;
            EXPECT_EQ(c.stem.substr(0, kept.size()), kept);
        }
    }
}
