// A test program that crashes names the crashing function, file and line in
// its log before it dies of the signal, as it would have without the report.
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

// Opaque to the compiler, which would otherwise see the faults coming.
volatile int* volatile g_nowhere = nullptr;
volatile int g_one = 1;
volatile int g_zero = 0;

[[gnu::noinline]] void writeThroughNull()
{
    *g_nowhere = 1;
}

[[gnu::noinline]] int divideByZero()
{
    return g_one / g_zero;
}

// The fault two calls down, so that the stack has callers to name.
[[gnu::noinline]] void crashVia(void (*crash)())
{
    crash();
}

TEST(EkCrashStack, ACrashNamesWhereItHappenedAndEndsByItsSignal)
{
    if (EkTestRunsUnderSanitizer())
        GTEST_SKIP() << EkTestSanitizerName() << " reports crashes itself";
    testing::GTEST_FLAG(death_test_style) = "threadsafe";
    const struct {
        void (*crash)();
        int signal;
        const char* where;
    } cases[] = {
        {writeThroughNull, SIGSEGV,
         "SIGSEGV at address \\(nil\\).*writeThroughNull\\(\\) at "
         "[^\n]*EkCrashStackTest\\.cpp:[0-9]+\n.*crashVia"},
        {[] { divideByZero(); }, SIGFPE,
         "SIGFPE.*divideByZero\\(\\) at [^\n]*EkCrashStackTest"
         "\\.cpp:[0-9]+\n.*crashVia"},
        // Off the main thread, where most of the engine's work runs.
        {[] { std::thread(writeThroughNull).join(); }, SIGSEGV,
         "SIGSEGV at address \\(nil\\).*writeThroughNull\\(\\) at [^\n]*EkCrashStackTest\\.cpp"},
    };
    for (const auto& crash : cases)
        EXPECT_EXIT(crashVia(crash.crash), testing::KilledBySignal(crash.signal), crash.where);
}

} // namespace
