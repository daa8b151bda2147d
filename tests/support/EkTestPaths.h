#pragma once

#include "tests/support/EkBuildPaths.h"

#include <string>

// Where a test may write (inside the build tree), where fixtures live, and
// the reference tools it may run.
inline std::string EkTestBinaryDir()
{
    return EkBuildPath("EK_TEST_BINARY_DIR");
}
inline std::string EkTestDataDir()
{
    return EkBuildPath("EK_TEST_DATA_DIR");
}
// The python3 interpreter that tests run as a reference implementation.
inline std::string EkTestPython()
{
    return EkBuildPath("EK_TEST_PYTHON");
}
