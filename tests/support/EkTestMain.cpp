// The one main of every test executable: it fixes the environment, so that a
// test never depends on what the developer's shell had.
#include "tests/support/EkCrashStack.h"
#include "tests/support/EkLeakSuppressions.h"
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// A folder beside the test program for the runtime files of the libraries a
// test loads. The sound client keeps its own under XDG_RUNTIME_DIR; without
// one it makes a fresh folder in /tmp for every test process that gives
// itself a home of its own, and leaves it there.
void setRuntimeFolder()
{
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0)
        return;
    std::string folder(program, size_t(length));
    folder = folder.substr(0, folder.rfind('/') + 1) + "test-runtime";
    if ((mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) && chmod(folder.c_str(), 0700) == 0)
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    setRuntimeFolder();
    // CTest runs the cases side by side on every processor already: a numpy
    // reference that starts a BLAS thread per processor only slows its own
    // start-up and the cases beside it.
    setenv("OPENBLAS_NUM_THREADS", "1", 1);
    // A sanitizer reports a crash itself, and better.
    if (!EkTestRunsUnderSanitizer())
        EkPrintStackOnCrash();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
