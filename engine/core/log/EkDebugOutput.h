#pragma once

// The engine's debugger output: every admitted log message ends here. By
// default it goes to standard error; tests and tools may install their own
// sink (one process-wide pointer, swapped atomically).
using EkDebugOutputSink = void (*)(const char* text);

// Writes text unchanged to the current sink.
void EkOutputDebugString(const char* text);

// Installs `sink` (null restores standard error) and returns the previous one.
EkDebugOutputSink EkSetDebugOutputSink(EkDebugOutputSink sink);
