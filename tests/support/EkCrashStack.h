#pragma once

// From here on a crash (SIGSEGV, SIGBUS, SIGILL or SIGFPE) first prints the
// crashing thread's stack to stderr, each frame as function, file and line
// (addr2line over the frame's module), and then ends the process by the same
// signal as before. A test that crashes once in many runs leaves nothing but
// its log, so the log has to say where.
void EkPrintStackOnCrash();
