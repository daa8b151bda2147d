// The one main of every test executable: it fixes the environment, so that a
// test never depends on what the developer's shell had.
#include <gtest/gtest.h>

#include <cstdlib>

// Fontconfig keeps its configuration for the life of the process and Qt
// never finishes it; on X the toolkit's D-Bus connection is never freed
// either; libx265 keeps copies of its parameter strings ("master-display")
// after the encoder closes: not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libx265.so\n";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
