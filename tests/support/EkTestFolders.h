#pragma once

#include "tests/support/EkTestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The running test's own folder in the build tree, made when missing; for use
// inside a test, not a suite's set-up. CTest runs every test in a process of
// its own and in parallel, so a test writes and lists only here, never in
// the shared working folder.
inline std::string EkTestFolder()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    const std::string path =
        EkTestBinaryDir() + "/work/" + info->test_suite_name() + "." + info->name();
    std::filesystem::create_directories(path);
    return path;
}

// The same folder, emptied first.
inline std::string EkFreshTestFolder()
{
    const std::string path = EkTestFolder();
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}
