// The main of a program that starts as any plain process does: nothing in
// its environment is fixed, and nothing is registered before its tests run.
#include "tests/support/EkLeakSuppressions.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Each death-test child runs the program again from its start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
