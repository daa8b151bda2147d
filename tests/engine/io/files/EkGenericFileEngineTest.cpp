/*
 * Runs the generic file engine against real files, folders, pipes and devices, checking stream
 * behaviour, names, flags and the error code and text of each kind of failure. Many tests write
 * through the engine and read the result back by other means, or the reverse, so that buffered
 * data and data on disk are both covered. Conditions that would disturb the whole process, such as
 * dropped privileges or exhausted descriptors, are set up in a child process that reports back a
 * string. Blocking pipes need a second thread at the other end.
 */
#include "engine/io/files/EkGenericFileEngine.h"

#include "engine/io/files/EkDir.h"
#include "tests/engine/io/files/EkFileEngineTestUtil.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <memory>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

TEST(EkGenericFileEngine, OpenModesTable)
{
    // Each row writes right after the open, so the start position decides the content. Over
    // "hello", "xy" gives "xyllo" when the content is kept and the position is 0, "helloxy" when
    // appending, and "xy" after truncation.
    struct Case {
        uint32_t mode;
        bool exists;
        const char* write;
        const char* content; // afterwards
        int64_t posAfterOpen;
        bool readable;
    } cases[] = {
        {kWrite, true, "xy", "xy", 0, false},                    // truncates
        {kRead | kWrite, true, "xy", "xyllo", 0, true},          // rb+ keeps
        {kRead | kWrite, false, "xy", "xy", 0, true},            // wb+ creates
        {kAppend, true, "xy", "helloxy", 5, false},              // ab
        {kAppend | kRead, true, "xy", "helloxy", 5, true},       // ab+
        {kRead | kWrite | kTruncate, true, "xy", "xy", 0, true}, // wb+
        {kWrite | kTruncate, true, "", "", 0, false},
    };
    for (const Case& c : cases) {
        // A fresh folder for each row keeps a file left by one row from satisfying a row that
        // expects none.
        const std::string path = EkFreshTestFolder() + "/f";
        if (c.exists)
            EkWriteFile(path, "hello");
        auto engine = engineFor(path);
        ASSERT_TRUE(engine->open(c.mode)) << c.mode << " " << describeError(*engine);
        EXPECT_EQ(engine->pos(), c.posAfterOpen) << c.mode;
        EXPECT_EQ(engine->write(c.write, int64_t(std::strlen(c.write))),
                  int64_t(std::strlen(c.write)));
        if (c.readable) {
            // Reading back before the close shows that written data is visible through the same
            // engine, whether or not it has reached the disk.
            ASSERT_TRUE(engine->seek(0));
            EXPECT_EQ(readAllFrom(*engine), c.content) << c.mode;
        }
        EXPECT_TRUE(engine->close());
        EXPECT_EQ(EkReadFile(path), c.content) << c.mode;
    }
    // Read with truncate alone has no stream mode and fails.
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "hello");
    auto engine = engineFor(path);
    // The content on disk is not the issue: this combination is refused although the file exists
    // and is readable.
    EXPECT_FALSE(engine->open(kRead | kTruncate));
    EXPECT_EQ(engine->error(), CEkFileDevice::OpenError);
}

TEST(EkGenericFileEngine, NamesReachTheSystemAsUtf8)
{
    // The non-ASCII characters are spelled out as UTF-8 bytes. The helper reads the file back
    // under these same bytes, so a name encoded in another way would not be found.
    const std::string path = EkFreshTestFolder() + "/caf\xC3\xA9 \xE6\x96\x87.txt";
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kWrite));
    EXPECT_EQ(engine->write("x", 1), 1);
    EXPECT_TRUE(engine->close());
    EXPECT_EQ(EkReadFile(path), "x");
    EXPECT_EQ(EkU8(engine->fileName(EkBaseName)), "caf\xC3\xA9 \xE6\x96\x87.txt");
}

TEST(EkGenericFileEngine, SwitchingFromWritingToReadingFlushesFirst)
{
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "0123456789");
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kRead | kWrite));
    // Positions through the test: "ab" fills 0 and 1, the read takes "234" from 2 to 4, and "XY"
    // replaces 5 and 6. A C stream needs a flush or a seek between writing and reading; the caller
    // makes none here, so the engine has to.
    EXPECT_EQ(engine->write("ab", 2), 2);
    char data[8] = {};
    EXPECT_EQ(engine->read(data, 3), 3);
    EXPECT_EQ(std::string(data, 3), "234");
    EXPECT_EQ(engine->write("XY", 2), 2);
    EXPECT_EQ(engine->size(), 10);
    ASSERT_TRUE(engine->seek(10));
    EXPECT_EQ(engine->write("tail", 4), 4);
    // The four new bytes count at once, without a flush by the caller.
    EXPECT_EQ(engine->size(), 14);
    engine->close();
    EXPECT_EQ(EkReadFile(path), "ab234XY789tail");
}

TEST(EkGenericFileEngine, LargeAndSmallWritesKeepOnePosition)
{
    const std::string path = EkFreshTestFolder() + "/f";
    // A small write may still be buffered when the large one arrives. Data has to reach the file
    // in call order, or "small" would end up behind the block.
    const std::string large(70000, 'L');
    for (const uint32_t mode : {kRead | kWrite, kRead | kAppend}) {
        EkWriteFile(path, "start");
        auto engine = engineFor(path);
        ASSERT_TRUE(engine->open(mode));
        // Append mode already starts at the end. The other mode starts at 0, where "small" would
        // overwrite "start".
        if (!(mode & kAppend)) {
            ASSERT_TRUE(engine->seek(5));
        }
        EXPECT_EQ(engine->write("small", 5), 5);
        EXPECT_EQ(engine->write(large.data(), int64_t(large.size())), int64_t(large.size()));
        // Five bytes of "start", five of "small" and the 70000 of the block make 70010.
        EXPECT_EQ(engine->pos(), int64_t(10 + large.size()));
        EXPECT_EQ(engine->write("end", 3), 3);
        EXPECT_EQ(engine->size(), int64_t(13 + large.size()));
        ASSERT_TRUE(engine->seek(0));
        EXPECT_EQ(readAllFrom(*engine), "startsmall" + large + "end") << mode;
        EXPECT_TRUE(engine->close());
    }
}

TEST(EkGenericFileEngine, ReadsStopAtTheEndWithZero)
{
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "abcde");
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kRead));
    char data[16];
    EXPECT_EQ(engine->read(data, 16), 5);
    // Zero means the end and is no error; -1 is kept for failures such as the negative length
    // below.
    EXPECT_EQ(engine->read(data, 16), 0);
    EXPECT_EQ(engine->read(data, -1), -1);
    EXPECT_EQ(engine->error(), CEkFileDevice::ReadError);
    EXPECT_EQ(EkU8(engine->errorString()), "Invalid argument");
    // A file that grows is read on.
    EkWriteFile(path, "abcdefg");
    // Reaching the end must not be remembered. The position is still 5, so the two bytes added
    // since then are returned.
    EXPECT_EQ(engine->read(data, 16), 2);
    EXPECT_EQ(std::string(data, 2), "fg");
}

TEST(EkGenericFileEngine, ReadLineKeepsTheLineFeedAndNeverWritesPastTheBuffer)
{
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "abc\ndefgh\nlast");
    // The rows continue through one stream. A maximum of 4 cuts "defgh" after "defg", and the next
    // call returns the rest, "h" with its line feed. The last line has no line feed to keep.
    struct Case {
        int64_t max;
        const char* line;
    } cases[] = {{100, "abc\n"}, {4, "defg"}, {2, "h\n"}, {4, "last"}};
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kRead));
    for (const Case& c : cases) {
        // The caller's buffer is exactly the maximum, guarded by one byte.
        std::vector<char> buffer(size_t(c.max) + 1, '#');
        const int64_t n = engine->readLine(buffer.data(), c.max);
        ASSERT_EQ(n, int64_t(std::strlen(c.line))) << c.line;
        EXPECT_EQ(std::string(buffer.data(), size_t(n)), c.line);
        // The returned length is the only end mark a caller can rely on. A terminating zero after
        // a full line of 4 would land on this guard.
        EXPECT_EQ(buffer[size_t(c.max)], '#') << "written past the buffer for " << c.line;
    }
    char byte = '#';
    // At the end this returns -1, where read() returns 0. A maximum of zero gives 0 even here, and
    // neither call touches the buffer.
    EXPECT_EQ(engine->readLine(&byte, 1), -1);
    EXPECT_EQ(engine->readLine(&byte, 0), 0);
    EXPECT_EQ(byte, '#');
    EXPECT_TRUE(engine->supportsExtension(EkFastReadLineExtension));
}

TEST(EkGenericFileEngine, OpeningFailuresCarryCodesAndTexts)
{
    EkLogCapture log;
    const std::string base = EkFreshTestFolder();
    // A folder fails in two ways. Linux lets a folder be opened for reading, so the engine detects
    // that case itself and has its own text; opening it for writing is refused by the system,
    // whose text is passed on.
    struct Case {
        std::string path;
        uint32_t mode;
        int error;
        const char* text;
    } cases[] = {
        {base, kRead, CEkFileDevice::OpenError, "file to open is a directory"},
        {base, kWrite, CEkFileDevice::OpenError, "Is a directory"},
        {base + "/missing", kRead, CEkFileDevice::OpenError, "No such file or directory"},
        {base + "/no/such/dir", kWrite, CEkFileDevice::OpenError, "No such file or directory"},
    };
    for (const Case& c : cases) {
        auto engine = engineFor(c.path);
        EXPECT_FALSE(engine->open(c.mode)) << c.path;
        // describeError() puts the numeric error code before the text, so one comparison covers
        // both.
        EXPECT_EQ(describeError(*engine), std::to_string(c.error) + " " + c.text);
        char byte;
        EXPECT_EQ(engine->read(&byte, 1), -1) << "no stream is kept";
        EXPECT_FALSE(engine->close());
    }
    CEkGenericFileEngine unnamed{CEkString()};
    EXPECT_FALSE(unnamed.open(kRead));
    EXPECT_EQ(describeError(unnamed), "5 No file name specified");
    EXPECT_TRUE(log.contains("CEkGenericFileEngine::open: No file name specified"));
    // An engine that has not failed yet already reports UnspecifiedError, not NoError, so the code
    // alone does not prove a failure.
    EXPECT_EQ(CEkGenericFileEngine(EkStr("x")).error(), CEkFileDevice::UnspecifiedError);
}

TEST(EkGenericFileEngine, AFullDiskIsAResourceError)
{
    // Small writes stay in the stream until the flush finds no room.
    auto engine = engineFor("/dev/full");
    // Linux provides this device to answer writes with "no space left", so no real disk has to be
    // filled.
    ASSERT_TRUE(engine->open(kWrite));
    EXPECT_EQ(engine->write("abc", 3), 3);
    EXPECT_FALSE(engine->flush());
    EXPECT_EQ(describeError(*engine), "4 No space left on device");
    // A failed flush is not retried.
    EXPECT_FALSE(engine->flush());
    // The lost bytes make the close fail as well, so a caller who checks only close() still learns
    // of the loss.
    EXPECT_FALSE(engine->close());

    // A write larger than the stream's buffer meets the full disk at once.
    ASSERT_TRUE(engine->open(kWrite));
    const std::string big(1 << 20, 'x');
    EXPECT_EQ(engine->write(big.data(), int64_t(big.size())), -1);
    EXPECT_EQ(describeError(*engine), "4 No space left on device");
}

TEST(EkGenericFileEngine, PermissionDeniedForAnUnprivilegedUser)
{
    // The folder is opened to everyone and only the file is restricted, so that a refusal comes
    // from the file and not from the way to it.
    const std::string folder = EkFreshTestFolder();
    ::chmod(folder.c_str(), 0755);
    const std::string path = folder + "/secret";
    EkWriteFile(path, "secret");
    ::chmod(path.c_str(), 0600);
    // Dropped privileges cannot be taken back, so this happens in a child and the test process
    // keeps its own.
    const std::string result = EkRunInChild([&] {
        // Groups go first and the user last, because after setuid() the process no longer has the
        // right to change its groups.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            return std::string("skip");
        // Started by an ordinary user, the child still owns the file and can read it, so there is
        // nothing to test.
        if (::access(path.c_str(), R_OK) == 0)
            return std::string("skip");
        CEkGenericFileEngine engine(EkStr(path));
        const bool opened = engine.open(kRead);
        return std::string(opened ? "opened" : "failed") + " " + describeError(engine);
    });
    // Done before the skip, which returns from the test, so the folder goes away on either path.
    fs::remove_all(folder);
    if (result == "skip")
        GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(result, "failed 5 Permission denied");
}

TEST(EkGenericFileEngine, RunningOutOfDescriptorsIsAResourceError)
{
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "x");
    const std::string result = EkRunInChild([&] {
        // One open and close first, so that a sanitizer's checks of these
        // calls (which need descriptors of their own) are already made.
        CEkGenericFileEngine engine(EkStr(path));
        engine.open(kRead);
        engine.close();
        // Use up every descriptor the limit leaves.
        struct rlimit limit = {32, 32};
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            return std::string("setrlimit failed");
        // The descriptors are kept open on purpose. When the loop stops, none is left for the
        // engine's open.
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        const bool opened = engine.open(kRead);
        return std::string(opened ? "opened" : "failed") + " " + describeError(engine);
    });
    EXPECT_EQ(result, "failed 4 Too many open files");
}

TEST(EkGenericFileEngine, AFifoIsSequential)
{
    const std::string path = EkFreshTestFolder() + "/fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe for writing waits for a reader, and opening it for reading waits for a
    // writer. On a single thread the first open would never return.
    std::thread writer([&] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        const ssize_t written = ::write(fd, "through the pipe", 16);
        (void)written;
        ::close(fd);
    });
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kRead));
    EXPECT_TRUE(engine->isSequential());
    EXPECT_TRUE(engine->supportsExtension(EkAtEndExtension));
    // A pipe ends only when its last writer closes it, so this read finishes once the thread has
    // closed its descriptor.
    EXPECT_EQ(readAllFrom(*engine), "through the pipe");
    EXPECT_TRUE(engine->atEnd());
    writer.join();

    auto file = engineFor(EkFreshTestFolder() + "/plain");
    ASSERT_TRUE(file->open(kWrite));
    EXPECT_FALSE(file->isSequential());
    EXPECT_FALSE(file->supportsExtension(EkAtEndExtension));
    // The file is empty and the position is 0, yet the answer is false. Without the at-end
    // extension this result says nothing, so callers have to ask supportsExtension() first.
    EXPECT_FALSE(file->atEnd());
}

namespace {

// A signal handler gets no context argument, so the count has to be global. It is atomic because
// the handler runs on the reader thread while the test thread polls it.
std::atomic<int> g_signalsSeen{0};

void countSignal(int)
{
    g_signalsSeen.fetch_add(1);
}

} // namespace

TEST(EkGenericFileEngine, AReadInterruptedByASignalIsRetried)
{
    const std::string path = EkFreshTestFolder() + "/fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // No SA_RESTART: a blocked read returns EINTR to the engine.
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = countSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    g_signalsSeen = 0;

    // Only this flag is read while the reader runs. The plain variables below it may be read after
    // the join, not before.
    std::atomic<bool> reading{false};
    std::string received;
    int64_t result = 0;
    std::thread reader([&] {
        CEkGenericFileEngine engine(EkStr(path));
        if (!engine.open(kRead))
            return;
        reading = true;
        char data[5];
        result = engine.read(data, 5);
        if (result > 0)
            received.assign(data, size_t(result));
    });
    // Waits until the reader has opened its end, so a valid descriptor also means that the
    // engine's open is under way or done.
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    while (!reading)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // One signal at a time: a second SIGUSR1 sent before the first is handled
    // merges with it, and on a busy machine the reader may not run for a while.
    for (int sent = 1; sent <= 3; ++sent) {
        // The flag is set just before the read, not inside it. The pause gives the reader time to
        // block there.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::pthread_kill(reader.native_handle(), SIGUSR1);
        while (g_signalsSeen < sent)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Nothing is written until all three signals have been handled, so a read that gave up on an
    // interruption would have returned without data.
    ASSERT_EQ(::write(fd, "hello", 5), 5);
    ::close(fd);
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(result, 5);
    EXPECT_EQ(received, "hello");
}

TEST(EkGenericFileEngine, SetSizeMovesThePositionOnlyWhenItFallsOff)
{
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "0123456789");
    auto engine = engineFor(path);
    ASSERT_TRUE(engine->open(kRead | kWrite));
    ASSERT_TRUE(engine->seek(8));
    // The position 8 lies beyond the new end and is pulled back to 4.
    EXPECT_TRUE(engine->setSize(4));
    EXPECT_EQ(engine->pos(), 4);
    EXPECT_EQ(engine->size(), 4);
    ASSERT_TRUE(engine->seek(2));
    // Growing leaves the position at 2 and fills the gap with zeros: 4 kept digits and 16 zero
    // bytes make 20.
    EXPECT_TRUE(engine->setSize(20));
    EXPECT_EQ(engine->pos(), 2);
    EXPECT_EQ(engine->size(), 20);
    engine->close();
    EXPECT_EQ(EkReadFile(path), std::string("0123") + std::string(16, '\0'));
    // Without an open stream the engine opens the file by name.
    EXPECT_TRUE(engine->setSize(3));
    EXPECT_EQ(EkReadFile(path), "012");
}

TEST(EkGenericFileEngine, RenameRemoveAndTheirErrors)
{
    const std::string base = EkFreshTestFolder();
    EkWriteFile(base + "/a", "a");
    EkWriteFile(base + "/b", "b");
    auto engine = engineFor(base + "/a");
    // The system's own rename() would silently replace the target, so refusing an existing one is
    // a rule of the engine. Replacing takes renameOverwrite().
    EXPECT_FALSE(engine->rename(EkStr(base + "/b")));
    EXPECT_EQ(describeError(*engine), "10 File exists");
    EXPECT_TRUE(engine->renameOverwrite(EkStr(base + "/b")));
    EXPECT_EQ(EkReadFile(base + "/b"), "a");
    // Unlike CEkFile, the engine keeps its old name after a rename. It still points at "/a", which
    // is gone, so setFileName() has to follow each successful move.
    EXPECT_FALSE(engine->remove());
    EXPECT_EQ(describeError(*engine), "9 No such file or directory");
    engine->setFileName(EkStr(base + "/b"));
    EXPECT_TRUE(engine->rename(EkStr(base + "/c")));
    engine->setFileName(EkStr(base + "/c"));
    EXPECT_TRUE(engine->remove());
    EXPECT_FALSE(fs::exists(base + "/c"));
    EXPECT_FALSE(engine->renameOverwrite(EkStr(base + "/x")));
    EXPECT_EQ(engine->error(), CEkFileDevice::RenameError);
}

TEST(EkGenericFileEngine, FileFlagsTable)
{
    const std::string base = EkFreshTestFolder();
    EkWriteFile(base + "/file", "x");
    EkWriteFile(base + "/.hidden", "x");
    fs::create_directory(base + "/dir");
    fs::create_symlink(base + "/file", base + "/link");
    ::chmod((base + "/file").c_str(), 0644);
    // The answer must match exactly: flags that were asked for but do not apply are left out. A
    // missing file still counts as on the local disk, a link reports its own type and that of its
    // target, and mode 0644 drops the group write bit from the answer.
    struct Case {
        std::string path;
        uint32_t asked;
        uint32_t answer;
    } cases[] = {
        {base + "/file", EkFlagsMask, EkLocalDiskFlag | EkExistsFlag},
        {base + "/.hidden", EkFlagsMask, EkLocalDiskFlag | EkExistsFlag | EkHiddenFlag},
        {"/", EkFlagsMask, EkLocalDiskFlag | EkExistsFlag | EkRootFlag},
        {base + "/missing", EkFlagsMask, EkLocalDiskFlag},
        {base + "/dir", EkTypesMask, EkDirectoryType},
        {base + "/file", EkTypesMask, EkFileType},
        {base + "/link", EkTypesMask, EkLinkType | EkFileType},
        {base + "/file", EkReadOwnerPerm | EkWriteOwnerPerm | EkReadGroupPerm | EkWriteGroupPerm,
         EkReadOwnerPerm | EkWriteOwnerPerm | EkReadGroupPerm},
    };
    for (const Case& c : cases) {
        auto engine = engineFor(c.path);
        EXPECT_EQ(engine->fileFlags(c.asked), c.answer) << c.path << " " << c.asked;
    }
    auto engine = engineFor(base + "/late");
    EXPECT_FALSE(engine->fileFlags(EkExistsFlag) & EkExistsFlag);
    EkWriteFile(base + "/late", "");
    // The same engine answered "no" before the file was made. EkRefresh asks for a new look at the
    // disk instead of an answer kept from earlier.
    EXPECT_TRUE(engine->fileFlags(EkExistsFlag | EkRefresh) & EkExistsFlag);
}

TEST(EkGenericFileEngine, FileNameKindsTable)
{
    const std::string cwd = EkU8(CEkDir::currentPath());
    // The absolute kinds also clean the path, so "/a/./b/../c" becomes "/a/c", and a drive path is
    // taken as absolute with no current directory in front. An unknown kind such as 42 falls back
    // to the default name, and a path that is no link has an empty link name.
    struct Case {
        const char* name;
        int kind;
        std::string result;
    } cases[] = {
        {"/a/b/c.txt", EkDefaultName, "/a/b/c.txt"},
        {"/a/b/c.txt", EkBaseName, "c.txt"},
        {"/a/b/c.txt", EkPathName, "/a/b"},
        {"/a/b/c.txt", EkAbsoluteName, "/a/b/c.txt"},
        {"/a/b/c.txt", EkAbsolutePathName, "/a/b"},
        {"/a/./b/../c", EkAbsoluteName, "/a/c"},
        {"/c", EkAbsolutePathName, "/"},
        {"x/y", EkAbsoluteName, cwd + "/x/y"},
        {"x/y", EkAbsolutePathName, cwd + "/x"},
        {"C:/dir/f", EkAbsoluteName, "C:/dir/f"},
        {"C:/f", EkAbsolutePathName, "C:/"},
        {"/a/b", EkLinkName, ""},
        {"/a/b", 42, "/a/b"},
    };
    for (const Case& c : cases) {
        auto engine = engineFor(c.name);
        EXPECT_EQ(EkU8(engine->fileName(c.kind)), c.result) << c.name << " " << c.kind;
    }
    EXPECT_TRUE(engineFor("x")->isRelativePath());
    EXPECT_FALSE(engineFor("/x")->isRelativePath());
}

TEST(EkGenericFileEngine, IdentityOfAnOpenFileMatchesItsPath)
{
    const std::string path = EkFreshTestFolder() + "/f";
    EkWriteFile(path, "x");
    auto engine = engineFor(path);
    // Taken before the open, so it can only come from the path. The identity must be the same once
    // a stream exists, or comparing an open file with a closed one would fail.
    const CEkByteArray byName = engine->id();
    ASSERT_FALSE(byName.isEmpty());
    ASSERT_TRUE(engine->open(kRead));
    EXPECT_EQ(EkBytes(engine->id()), EkBytes(byName));
    EXPECT_TRUE(engine->syncToDisk());
    ASSERT_TRUE(engine->setPermissions(EkReadOwnerPerm));
    // An owner permission to execute alone is refused, and the refusal has its own error code.
    EXPECT_FALSE(engine->setPermissions(EkExeOwnerPerm));
    EXPECT_EQ(engine->error(), CEkFileDevice::PermissionsError);
}
