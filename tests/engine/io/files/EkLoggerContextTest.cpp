#include "engine/io/files/EkLoggerContext.h"

#include "engine/core/log/EkMessageLogger.h"

#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A clock the test sets: calendar time (read as UTC fields) and a monotonic
// count, both moved by hand.
class FakeClock : public CEkLoggerClock {
public:
    explicit FakeClock(std::time_t calendar) : m_calendar(calendar) {}
    bool localTime(std::tm* out) const override
    {
        const std::time_t now = m_calendar.load();
        return gmtime_r(&now, out) != nullptr;
    }
    int64_t monotonicNanoseconds() const override { return m_monotonic.load(); }
    void advance(int seconds)
    {
        m_calendar += seconds;
        m_monotonic += int64_t(seconds) * 1'000'000'000;
    }

private:
    std::atomic<std::time_t> m_calendar;
    std::atomic<int64_t> m_monotonic{1'000'000'000};
};

constexpr std::time_t k20260531_235959 = 1780271999; // 2026-05-31 23:59:59 UTC

fs::path freshFolder(const std::string& name)
{
    const fs::path folder = fs::path(EkTestFolder()) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path logFile(const fs::path& folder, const std::string& date)
{
    return folder / "log" / ("rezevuriruro(" + date + ").log");
}

// The worker runs on its own; give it a few seconds to reach a state.
template <typename Condition>
bool eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

size_t failureLines(const EkLogCapture& capture)
{
    size_t count = 0;
    for (const std::string& message : capture.messages())
        count += message.rfind("Failed to create log file: ", 0) == 0;
    return count;
}

} // namespace

TEST(EkLoggerContext, WritesTimeStampedLinesToTheDaysFile)
{
    const fs::path folder = freshFolder("format");
    FakeClock clock(k20260531_235959);
    {
        CEkLoggerContext logger(CEkString(folder.c_str()), &clock);
        logger.log("first message");
        logger.log("");
        logger.log("second, 100%");
    }
    EXPECT_EQ(readFile(logFile(folder, "2026-05-31")),
              "[2026-05-31 23:59:59] first message\n[2026-05-31 23:59:59] second, 100%\n");
}

TEST(EkLoggerContext, StartsANewFileAfterMidnight)
{
    const fs::path folder = freshFolder("rollover");
    FakeClock clock(k20260531_235959);
    {
        CEkLoggerContext logger(CEkString(folder.c_str()), &clock);
        logger.log("before midnight");
        ASSERT_TRUE(eventually([&] { return fs::exists(logFile(folder, "2026-05-31")); }));
        // Two seconds later it is the next day, and the flush interval is
        // over, so the next line closes the old file and opens the new one.
        clock.advance(11);
        logger.log("after midnight");
    }
    EXPECT_EQ(readFile(logFile(folder, "2026-05-31")), "[2026-05-31 23:59:59] before midnight\n");
    EXPECT_EQ(readFile(logFile(folder, "2026-06-01")), "[2026-06-01 00:00:10] after midnight\n");
}

TEST(EkLoggerContext, UnwritableFolderReportsOnceAndWaitsThirtySeconds)
{
    // A regular file where the folder should be: nothing can be created in it.
    const fs::path blocker = freshFolder("unwritable") / "not-a-folder";
    std::ofstream(blocker) << "x";
    const std::string expected =
        "Failed to create log file: " + logFile(blocker, "2026-05-31").string() + "\n";

    EkLogCapture capture;
    FakeClock clock(k20260531_235959);
    {
        CEkLoggerContext logger(CEkString(blocker.c_str()), &clock);
        logger.log("lost");
        ASSERT_TRUE(eventually([&] { return failureLines(capture) == 1; }));
        logger.log("also lost");
        clock.advance(29);
        logger.log("still within the pause");
    }
    EXPECT_EQ(failureLines(capture), 1u);
    EXPECT_EQ(capture.messages().at(0), expected);

    capture.clear();
    FakeClock laterClock(k20260531_235959);
    {
        CEkLoggerContext logger(CEkString(blocker.c_str()), &laterClock);
        logger.log("lost");
        ASSERT_TRUE(eventually([&] { return failureLines(capture) == 1; }));
        laterClock.advance(31);
        logger.log("tried again");
    }
    EXPECT_EQ(failureLines(capture), 2u);
}

// The day's file is a pipe that nobody reads yet, so the worker is stuck in
// opening it, as on a disk that does not answer. Callers go on regardless,
// and every queued line is written once the disk answers and the logger stops.
TEST(EkLoggerContext, CallersAreNeverBlockedAndQueuedLinesAreWrittenAtStop)
{
    const fs::path folder = freshFolder("slow");
    fs::create_directories(folder / "log");
    const fs::path pipe = logFile(folder, "2026-05-31");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    FakeClock clock(k20260531_235959);
    auto* logger = new CEkLoggerContext(CEkString(folder.c_str()), &clock);
    constexpr int kLines = 2000;
    auto callers = std::async(std::launch::async, [&] {
        for (int i = 0; i < kLines; ++i)
            logger->log(("line " + std::to_string(i)).c_str());
    });
    ASSERT_EQ(callers.wait_for(std::chrono::seconds(10)), std::future_status::ready);

    // Stop first (the stop waits for the worker), then let the disk answer.
    std::thread stopper([&] { delete logger; });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int reader = open(pipe.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);
    std::string written;
    char buffer[4096];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
        written.append(buffer, size_t(n));
    close(reader);
    stopper.join();

    std::string expected;
    for (int i = 0; i < kLines; ++i)
        expected += "[2026-05-31 23:59:59] line " + std::to_string(i) + "\n";
    EXPECT_EQ(written, expected);
}

// Through the engine log: only messages flagged for the file reach it, in
// the application-data location. A child process, so that the process-wide
// logger and the environment it reads start fresh and end with the child.
TEST(EkLoggerContext, FlaggedEngineMessagesReachTheApplicationDataFolder)
{
    const fs::path data = freshFolder("appdata");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        EkInstallDailyLogFile();
        CEkMessageLogger(true).warning("flagged %d", 7);
        ekWarning("not flagged");
        std::exit(0); // the logger writes its queue when it is destroyed at exit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path().filename(), "log");
    EXPECT_EQ(files[0].filename().string().rfind("rezevuriruro(", 0), 0u);
    const std::string text = readFile(files[0]);
    EXPECT_EQ(text.size(), std::string("[2026-05-31 23:59:59] flagged 7\n").size()) << text;
    EXPECT_NE(text.find("] flagged 7\n"), std::string::npos);
}

// The same day change seen from outside: the real logger of a program whose
// clock faketime sets to just before midnight and runs ten times as fast.
// The second line is still queued when the program exits.
TEST(EkLoggerContext, DayChangesUnderFaketime)
{
    if (std::system("command -v faketime > /dev/null") != 0)
        GTEST_SKIP() << "faketime is not installed";
    const fs::path data = freshFolder("faketime");
    // A sanitizer runtime accepts faketime's library loaded ahead of it.
    const std::string command = "env ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC XDG_DATA_HOME='" +
                                data.string() + "' faketime -f '@2026-05-31 23:59:58 x10' '" +
                                EkBuildPath("EK_LOGGER_PROBE") + "' 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string before = readFile(logFile(data, "2026-05-31"));
    const std::string after = readFile(logFile(data, "2026-06-01"));
    EXPECT_EQ(before.rfind("[2026-05-31 23:59:5", 0), 0u) << before;
    EXPECT_EQ(before.substr(before.size() - 18), "] before midnight\n");
    EXPECT_EQ(after.rfind("[2026-06-01 00:00:", 0), 0u) << after;
    EXPECT_EQ(after.substr(after.size() - 17), "] after midnight\n");
}
