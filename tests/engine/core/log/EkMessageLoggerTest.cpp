#include "engine/core/log/EkMessageLogger.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::string> g_fileLines;
void recordFileLine(const char* text)
{
    g_fileLines.emplace_back(text);
}

// Installs a recording daily-log writer for the test's lifetime.
struct FileWriterCapture {
    FileWriterCapture() : previous(EkSetLogFileWriter(&recordFileLine)) { g_fileLines.clear(); }
    ~FileWriterCapture() { EkSetLogFileWriter(previous); }
    EkLogFileWriter previous;
};

} // namespace

TEST(EkMessageLogger, FilterAdmitsExactlyWhatEachSettingAdmits)
{
    // rows: filter; columns: debug, warning, critical
    const bool admitted[][3] = {
        {false, false, false}, {false, false, true}, {false, true, true},
        {true, true, true},    {true, true, true},
    };
    for (int filter = 0; filter < 5; ++filter) {
        EkLogCapture capture;
        EkSetLogFilterLevel(filter);
        ekDebug("d");
        ekWarning("w");
        ekCritical("c");
        std::string expected;
        for (int level = 0; level < 3; ++level)
            if (admitted[filter][level])
                expected += std::string("dwc").substr(size_t(level), 1) + "\n";
        EXPECT_EQ(capture.text(), expected) << "filter " << filter;
    }
}

TEST(EkMessageLogger, StartsAdmittingEverythingAndFormatsPrintfStyle)
{
    EkLogCapture capture;
    EXPECT_EQ(EkLogFilterLevel(), 3);
    CEkMessageLogger().warning("CEkFile::open: %s (%d)", "missing", 2);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0], "CEkFile::open: missing (2)\n");
}

TEST(EkMessageLogger, LongMessagesAreCutTo1023Bytes)
{
    EkLogCapture capture;
    const std::string longText(5000, 'x');
    ekDebug("%s", longText.c_str());
    EXPECT_EQ(capture.messages().at(0), std::string(1023, 'x') + "\n");
}

TEST(EkMessageLogger, ContextPrefixesFileLineAndFunction)
{
    EkLogCapture capture;
    CEkMessageLogger("reader.cpp", 42, "open").critical("failed");
    EXPECT_EQ(capture.messages().at(0), "reader.cpp(42), open: failed\n");
}

TEST(EkMessageLogger, OnlyFlaggedMessagesReachTheFile)
{
    EkLogCapture capture;
    FileWriterCapture file;
    ekWarning("not for the file");
    CEkMessageLogger(true).critical("Capture error occurred in capture device(index= %d", 0);
    EXPECT_EQ(g_fileLines,
              std::vector<std::string>{"Capture error occurred in capture device(index= 0"});

    EkSetLogToFileForAll(true);
    ekDebug("everything");
    EkSetLogToFileForAll(false);
    EXPECT_EQ(g_fileLines.back(), "everything");

    // Under filter 0 nothing is written at all, not even flagged messages.
    g_fileLines.clear();
    capture.clear();
    EkSetLogFilterLevel(0);
    CEkMessageLogger(true).critical("dropped");
    EXPECT_TRUE(g_fileLines.empty());
    EXPECT_TRUE(capture.messages().empty());
}

TEST(EkDebugLogMessage, SecondSinkEndsInCrLfAndNeverReachesTheFile)
{
    EkLogCapture capture;
    FileWriterCapture file;
    EkDebugLogError("tracker %d lost", 3);
    {
        CEkDebugLogMessage(2) << "model " << 7 << " failed";
    }
    {
        CEkDebugLogMessage first;
        CEkDebugLogMessage copy = first;
        first << "shared";
        EXPECT_EQ(capture.messages().size(), 2u) << "written only when the last copy goes";
    }
    EXPECT_EQ(capture.messages(),
              (std::vector<std::string>{"tracker 3 lost\r\n", "model 7 failed\r\n", "shared\r\n"}));
    EXPECT_TRUE(g_fileLines.empty());

    // The second sink has a filter of its own: the main filter does not silence it.
    capture.clear();
    EkSetLogFilterLevel(0);
    EkDebugLogWrite("still written", EkLogWarning);
    EXPECT_EQ(capture.messages().at(0), "still written\r\n");
}

TEST(EkDebugLogMessage, LongTextKeepsItsLineEnding)
{
    EkLogCapture capture;
    EkDebugLogWrite(std::string(3000, 'y').c_str(), EkLogCritical);
    EXPECT_EQ(capture.messages().at(0), std::string(1021, 'y') + "\r\n");
}
