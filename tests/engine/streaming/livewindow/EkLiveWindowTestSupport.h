#pragma once

// What the live window tests share: their cases run as a child under an X
// server of its own.
#include "tests/engine/streaming/livewindow/EkLiveWindowGpu.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

constexpr char kEkLiveWindowChildVariable[] = "EK_LIVEWINDOW_CHILD";

inline bool EkInLiveWindowChild()
{
    return std::getenv(kEkLiveWindowChildVariable) != nullptr;
}

// Runs this test binary's cases matching the filter under an X server of
// their own; they must all pass.
inline void EkRunLiveWindowChildren(const char* filter, int expectedCount)
{
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    int status = -1;
    const std::string output = EkReadCommandOutput(
        EkUnderXvfb() + "env QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_egl " +
            kEkLiveWindowChildVariable + "=1 " + self + " --gtest_filter='" + filter + "' 2>&1",
        &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] " + std::to_string(expectedCount) + " test"),
              std::string::npos)
        << output;
}

#define EK_LIVEWINDOW_CHILD_ONLY()                                                                 \
    if (!EkInLiveWindowChild())                                                                    \
        GTEST_SKIP() << "run under Xvfb by its parent case";                                       \
    EkLiveWindowApplication()
