/*
 * Tests a save that writes into a temporary file next to the target and puts it in the target's
 * place at commit. The required order is open, write, commit; an object destroyed before the
 * commit takes its temporary file with it. Every test works in a folder from EkFreshTestFolder and
 * compares the complete listing as well as the contents, so a forgotten temporary file appears as
 * an extra name. Failures are checked for three things: the result, the reported error and an
 * unchanged target.
 */
#include "engine/io/devices/EkSaveFile.h"

#include "tests/engine/io/EkIoTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted to make whole lists
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// "<target>." followed by six letters.
bool isTemporaryNameOf(const std::string& name, const std::string& target)
{
    // The 7 is the dot plus six letters, so for "project.xml" the name must have 18 characters.
    // Checking the length first also guarantees that stepping back six characters from the end
    // stays inside the name.
    if (name.size() != target.size() + 7 || name.compare(0, target.size() + 1, target + ".") != 0)
        return false;
    return std::all_of(name.end() - 6, name.end(), [](char c) { return std::isalpha(c); });
}

bool save(const std::string& target, const std::string& content)
{
    CEkSaveFile file(EkStr(target));
    // The chain stops at the first failure, so a short write is not committed and the save is
    // dropped with the object.
    return file.open(CEkIODevice::WriteOnly) &&
           file.write(content.data(), int64_t(content.size())) == int64_t(content.size()) &&
           file.commit();
}

} // namespace

TEST(EkSaveFile, CommitReplacesTheTargetInOneStep)
{
    const std::string folder = EkFreshTestFolder();
    const std::string target = folder + "/project.xml";
    EkWriteFile(target, "old draft");
    // Nothing is read through this stream until after the commit, so a rewrite in place would show
    // up here as the new text.
    std::ifstream reader(target, std::ios::binary); // opened before the save

    CEkSaveFile file(EkStr(target));
    ASSERT_TRUE(file.open(CEkIODevice::WriteOnly | CEkIODevice::Truncate));
    EXPECT_EQ(file.write("new draft"), 9);
    // Until the commit the target is untouched; the bytes sit beside it.
    EXPECT_EQ(EkReadFile(target), "old draft");
    const std::vector<std::string> during = entriesOf(folder);
    ASSERT_EQ(during.size(), 2u);
    // "project.xml" is a prefix of the temporary name and sorts before it, which puts the
    // temporary file at index 1.
    EXPECT_TRUE(isTemporaryNameOf(during[1], "project.xml")) << during[1];
    EXPECT_EQ(EkU8(file.fileName()), target);

    ASSERT_TRUE(file.commit());
    EXPECT_EQ(EkReadFile(target), "new draft");
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"project.xml"});
    // The old file was replaced as a whole, not rewritten in place.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "old draft");
}

TEST(EkSaveFile, UncommittedSaveLeavesNothingBehind)
{
    const std::string folder = EkFreshTestFolder();
    const std::string target = folder + "/project.xml";
    EkWriteFile(target, "old draft");
    {
        // The inner scope ends the object's life without a commit, and its destructor is what
        // removes the temporary file.
        CEkSaveFile file(EkStr(target));
        ASSERT_TRUE(file.open(CEkIODevice::WriteOnly));
        file.write("half a draft");
        EkLogCapture capture;
        // Closing is not a way to finish a save: it logs a warning and leaves the file open, so
        // the old draft still stands afterwards.
        file.close();
        EXPECT_EQ(capture.text(), "CEkSaveFile::close called\n");
        EXPECT_TRUE(file.isOpen());
    }
    EXPECT_EQ(EkReadFile(target), "old draft");
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"project.xml"});

    EkLogCapture capture;
    CEkSaveFile neverOpened(EkStr(target));
    // Without an earlier open the commit just returns false and logs nothing.
    EXPECT_FALSE(neverOpened.commit());
    EXPECT_EQ(capture.text(), "");
}

TEST(EkSaveFile, RefusesModesOtherThanWriting)
{
    const std::string folder = EkFreshTestFolder();
    // The warning shows the combined mode in hex: reading is 0x1 and writing 0x2, so both give
    // 0x3, and append adds 0x4 to writing for 0x6. The whole log is compared, so a second message
    // would fail the row.
    const struct {
        CEkIODevice::OpenMode mode;
        const char* warning;
    } cases[] = {
        {CEkIODevice::NotOpen, "CEkSaveFile::open: Open mode not specified\n"},
        {CEkIODevice::ReadOnly, "CEkSaveFile::open: Unsupported open mode 0x1\n"},
        {CEkIODevice::ReadWrite, "CEkSaveFile::open: Unsupported open mode 0x3\n"},
        {CEkIODevice::WriteOnly | CEkIODevice::Append,
         "CEkSaveFile::open: Unsupported open mode 0x6\n"},
    };
    for (const auto& c : cases) {
        EkLogCapture capture;
        CEkSaveFile file(EkStr(folder + "/target"));
        EXPECT_FALSE(file.open(c.mode));
        EXPECT_EQ(capture.text(), c.warning);
    }
    CEkSaveFile onFolder(EkStr(folder));
    EXPECT_FALSE(onFolder.open(CEkIODevice::WriteOnly));
    EXPECT_EQ(onFolder.error(), CEkFileDevice::WriteError);
    EXPECT_EQ(EkU8(onFolder.errorString()), "Filename refers to a directory");
    // Neither the refused modes nor the folder given as target may have created a file.
    EXPECT_TRUE(entriesOf(folder).empty());
}

// Commit fails whenever the new bytes did not all reach the disk: on a write
// that fails at once, and on bytes held in the stream's buffer that fail only
// when flushed at commit. The target stays byte for byte, and the temporary
// file goes. The size limit is set in a child, as `prlimit --fsize` does.
TEST(EkSaveFile, FailedWritingKeepsTheTargetAndLeavesNoTemporaryFile)
{
    // Both rows exceed the limit of 1000 bytes, by 1048576 in one call or by 30 * 100 = 3000 in
    // small ones. A small write can seem to succeed because its bytes are still in the buffer.
    const struct {
        const char* what;
        size_t chunk;
        size_t chunks;
    } cases[] = {
        {"one large write", 1 << 20, 1},
        {"small writes buffered until the commit", 100, 30},
    };
    for (const auto& c : cases) {
        const std::string folder = EkFreshTestFolder();
        const std::string target = folder + "/project.xml";
        const std::string original(50000, 'o');
        EkWriteFile(target, original);

        const std::string result = EkRunInChild([&] {
            // By default this signal would end the child before it could report anything.
            std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
            // Lowering the hard limit cannot be undone by an ordinary process, and it would also
            // stop the parent from writing its 50000-byte original, so it is confined to the
            // child.
            const rlimit limit{1000, 1000};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return std::string("no limit");
            CEkSaveFile file(EkStr(target));
            if (!file.open(CEkIODevice::WriteOnly))
                return std::string("not opened");
            const std::string chunk(c.chunk, 'n');
            // The results of write are ignored on purpose here: the commit alone has to notice
            // that an earlier write failed.
            for (size_t i = 0; i < c.chunks; ++i)
                file.write(chunk.data(), int64_t(chunk.size()));
            const bool committed = file.commit();
            return std::string(committed ? "committed" : "refused") + " " +
                   std::to_string(int(file.error()));
        });
        EXPECT_EQ(result.substr(0, 8), "refused ") << c.what << ": " << result;
        // A refusal with error 0 would mean that the commit failed without recording a reason.
        EXPECT_NE(result, "refused 0") << c.what;
        EXPECT_TRUE(EkReadFile(target) == original) << c.what;
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"project.xml"}) << c.what;
    }
}

TEST(EkSaveFile, TwoOpenSavesUseTwoTemporaryFiles)
{
    const std::string folder = EkFreshTestFolder();
    const std::string target = folder + "/project.xml";
    CEkSaveFile first(EkStr(target));
    CEkSaveFile second(EkStr(target));
    ASSERT_TRUE(first.open(CEkIODevice::WriteOnly));
    ASSERT_TRUE(second.open(CEkIODevice::WriteOnly));
    const std::vector<std::string> names = entriesOf(folder);
    ASSERT_EQ(names.size(), 2u);
    // The names are already taken at open, before a byte is written, so two saves of one target
    // cannot mix their contents. The later commit decides what the target holds.
    EXPECT_NE(names[0], names[1]);
    first.write("first");
    second.write("second");
    EXPECT_TRUE(first.commit());
    EXPECT_TRUE(second.commit());
    EXPECT_EQ(EkReadFile(target), "second");
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"project.xml"});
}

// Each thread draws names from its own generator, so a fresh thread's first
// name is known; when that name is taken, only its first letter moves on.
TEST(EkSaveFile, TakenNameMovesTheFirstPlaceholderLetterOn)
{
    const std::string folder = EkFreshTestFolder();
    const std::string target = folder + "/t";
    auto firstNameInAFreshThread = [&] {
        std::string name;
        // The assertion macro returns from its function without a value, so it needs a lambda
        // returning void, and the name travels out by reference. The save is not committed, so its
        // temporary file is gone after join and the name is free again.
        std::thread([&] {
            CEkSaveFile file(EkStr(target));
            ASSERT_TRUE(file.open(CEkIODevice::WriteOnly));
            // The size 8 is "t." plus six letters. Names also present under "taken" are passed
            // over, otherwise the second run could pick up the file placed there to block the
            // first name.
            for (const std::string& entry : entriesOf(folder))
                if (entry != "taken" && entry.size() == 8 && entry.rfind("t.", 0) == 0 &&
                    !fs::exists(folder + "/taken/" + entry))
                    name = entry;
        }).join();
        return name;
    };
    fs::create_directories(folder + "/taken");
    const std::string first = firstNameInAFreshThread();
    ASSERT_EQ(first.size(), 8u);
    // The first file occupies the name so that the next open collides with it; the copy under
    // "taken" marks it as known for the search above.
    EkWriteFile(folder + "/" + first, "");
    EkWriteFile(folder + "/taken/" + first, "");
    const std::string next = firstNameInAFreshThread();
    std::string expected = first;
    // Starts at index 2, after "t.". Letters run from a to z, then A to Z, then back to a, and
    // that last step carries into the next letter: "t.abcdef" becomes "t.bbcdef", while "t.Zbcdef"
    // becomes "t.accdef".
    for (size_t i = 2; i < expected.size(); ++i) {
        char& letter = expected[i];
        letter = letter == 'z' ? 'A' : letter == 'Z' ? 'a' : char(letter + 1);
        if (letter != 'a')
            break; // no carry
    }
    EXPECT_EQ(next, expected);
}

// Saving through a symbolic link replaces the file the link ends at and
// keeps the link; a link that ends nowhere fails at open, with nothing left
// behind. Only the test's own folders are looked at: other tests write into
// the shared working folder at the same time.
TEST(EkSaveFile, SavesThroughSymbolicLinks)
{
    const std::string folder = EkFreshTestFolder();
    fs::create_directories(folder + "/real");
    fs::create_directories(folder + "/links");
    EkWriteFile(folder + "/real/project.xml", "old draft");
    fs::create_symlink("../real/project.xml", folder + "/links/project.xml");
    // Gives a chain of two links. Relative link targets count from the folder that holds the link,
    // so the save has to follow second-hop.xml to project.xml in "links" and from there into
    // "real".
    fs::create_symlink("project.xml", folder + "/links/second-hop.xml");

    ASSERT_TRUE(save(folder + "/links/second-hop.xml", "new draft"));
    EXPECT_EQ(EkReadFile(folder + "/real/project.xml"), "new draft");
    EXPECT_TRUE(fs::is_symlink(folder + "/links/project.xml"));
    EXPECT_TRUE(fs::is_symlink(folder + "/links/second-hop.xml"));
    EXPECT_EQ(entriesOf(folder + "/real"), std::vector<std::string>{"project.xml"});

    fs::create_symlink("nowhere.xml", folder + "/links/dangling.xml");
    // These two links point at each other, so following them has no end and must be reported as an
    // error.
    fs::create_symlink("loop-b.xml", folder + "/links/loop-a.xml");
    fs::create_symlink("loop-a.xml", folder + "/links/loop-b.xml");
    const struct {
        const char* link;
        const char* reason;
    } broken[] = {{"/links/dangling.xml", "No such file or directory"},
                  {"/links/loop-a.xml", "Too many levels of symbolic links"}};
    for (const auto& c : broken) {
        CEkSaveFile file(EkStr(folder + c.link));
        EXPECT_FALSE(file.open(CEkIODevice::WriteOnly)) << c.link;
        EXPECT_EQ(file.error(), CEkFileDevice::OpenError);
        const std::string text = EkU8(file.errorString());
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The message names the path the caller gave, not the place the link leads to.
        EXPECT_NE(text.find(c.link), std::string::npos) << text;
    }
    // The five entries are the links made above. A sixth would be a leftover temporary file or a
    // newly created nowhere.xml.
    EXPECT_EQ(entriesOf(folder + "/links").size(), 5u);
    EXPECT_EQ(entriesOf(folder + "/real"), std::vector<std::string>{"project.xml"});
    EXPECT_EQ(entriesOf(folder), (std::vector<std::string>{"links", "real"}));
}
