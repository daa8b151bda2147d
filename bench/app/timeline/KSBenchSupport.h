#pragma once

// What the timeline benchmarks share: one application object for the whole
// program (a widget application, as the track rows need one), the clip they
// fill their tracks with and the process's resident memory.

#include <QApplication>

#include <cstdlib>
#include <fstream>
#include <string>

inline const char* const kKSBenchClip = ":/default_black.png";

inline void KSEnsureBenchApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance())
        return;
    // Run by hand from any shell: without a display the widgets draw offscreen.
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(argc, argv);
}

inline long KSResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}
