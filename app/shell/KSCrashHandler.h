#pragma once

#include <csignal>

// The editor's crash dumps. Installing computes the dump folder
// ($HOME/Documents/log, or the documents location's "/log") once; on SIGSEGV,
// SIGBUS, SIGILL, SIGFPE or SIGABRT the handler, on an alternate stack and
// using only async-signal-safe calls, writes
// "<folder>/<yyyy-MM-dd-HH-mm-ss>KestrelCrash.dmp" (local time), removes the
// hidden partial files of exports not finished, and then re-raises the signal
// so that the process ends by it. A dump that cannot be
// written is skipped; the signal is re-raised all the same.
//
// The dump is text: the line "KestrelCrashDump 1", then "signal", "code",
// "address" lines, the registers as "<name> 0x<hex>" lines, "frames" and one
// return address a line, then "maps" and /proc/self/maps.
void KSInstallCrashHandler(const char* documentsFolder);

// The handler itself, exposed for the process entry's start-up and tests.
void TopLevelExceptionFilter(int signal, siginfo_t* info, void* context);

// The dump file's first line.
constexpr char kKSCrashDumpMagic[] = "KestrelCrashDump 1";
