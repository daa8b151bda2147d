#pragma once

#include <string>

// Where a test may write (inside the build tree) and where fixtures live.
inline std::string EkTestBinaryDir() { return EK_TEST_BINARY_DIR; }
inline std::string EkTestDataDir() { return EK_TEST_DATA_DIR; }
