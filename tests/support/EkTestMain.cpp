// The one main of every test executable: it fixes the environment, so that a
// test never depends on what the developer's shell had.
#include "tests/support/EkCrashStack.h"
#include "tests/support/EkLeakSuppressions.h"
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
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
