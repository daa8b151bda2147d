/*
 * Checks that a process told to end while it exports removes the unfinished file, keeps the
 * finished one and still dies of the signal. As the signal kills its process, the test runs this
 * binary again as a child and reads its wait status and folder afterwards.
 */
#include "app/shell/KSEndSignals.h"
#include "engine/export/EkStagedOutputFile.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr char kChildSignal[] = "KS_END_CHILD_SIGNAL";
constexpr char kChildFolder[] = "KS_END_CHILD_FOLDER";

// Runs this binary's child case with the signal and folder; the status of
// its end.
int runEndingChild(int signal, const std::string& folder)
{
    return EkRunChildCase("KSEndSignalsChild.EndsWhileExporting",
                          {{kChildSignal, std::to_string(signal)}, {kChildFolder, folder}});
}

} // namespace

// The child: one export finished, one still being written, then the signal.
TEST(KSEndSignalsChild, EndsWhileExporting)
{
    const char* signal = std::getenv(kChildSignal);
    const char* folder = std::getenv(kChildFolder);
    if (!signal || !folder)
        GTEST_SKIP() << "run by KSEndSignalsTest";
    KSInstallEndSignalHandler();
    CEkStagedOutputFile finished(CEkString((std::string(folder) + "/done.mp4").c_str()));
    ASSERT_TRUE(finished.create());
    // Finishing takes this file out of the clean-up; the one below is still open when the signal
    // comes.
    ASSERT_TRUE(finished.finish());
    CEkStagedOutputFile running(CEkString((std::string(folder) + "/running.mp4").c_str()));
    ASSERT_TRUE(running.create());
    raise(std::atoi(signal));
    // Reached only if the signal did not end the process; the parent then sees a normal exit and
    // fails. _exit runs no destructors, so they cannot tidy up in the handler's place.
    _exit(0);
}

TEST(KSEndSignalsTest, AnEndingSignalRemovesThePartialExportAndStillEndsTheProcess)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string folder = EkFreshTestFolder();
        const int status = runEndingChild(signal, folder);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        const QStringList left = QDir(QString::fromStdString(folder))
                                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        // An exact comparison: a missing finished file fails it just as a leftover partial one
        // does.
        EXPECT_EQ(left.join(' ').toStdString(), "done.mp4");
    }
}
