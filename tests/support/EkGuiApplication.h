#pragma once

#include <QGuiApplication>

// Text layout needs a GUI application; the test main picks the offscreen
// platform. Made once per test program and kept to its end.
inline void EkEnsureGuiApplication()
{
    static int argc = 1;
    static char name[] = "ek_test";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}
