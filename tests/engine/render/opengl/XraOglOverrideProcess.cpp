#include "tests/engine/render/opengl/XraOglOverrideProcess.h"

#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace {

constexpr const char* kChildVariable = "EK_GL_OVERRIDE_CHILD";

} // namespace

bool XraOglInOverrideProcess()
{
    return std::getenv(kChildVariable) != nullptr;
}

void XraOglRunCurrentTestWithOverride(const std::string& environment)
{
    char path[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    ASSERT_GT(length, 0);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // The child's GL test environment gives it shader caches of its own.
    const std::string output =
        EkReadCommandOutput("env " + std::string(kChildVariable) + "=1 " + environment + " " +
                            std::string(path) + " '--gtest_filter=" + filter + "' 2>&1");
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}
