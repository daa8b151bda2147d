#pragma once

// Included by exactly one source of a test program, the one with its main.
// Fontconfig keeps its configuration for the life of the process and Qt
// never finishes it; on X the toolkit's D-Bus connection is never freed
// either; libx265 keeps copies of its parameter strings ("master-display")
// after the encoder closes: not leaks of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libx265.so\n";
}
