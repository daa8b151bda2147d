#pragma once

#include <string>

// Runs a shell command to its end; false unless it exited with 0. *peakKiB
// (when given) receives the largest resident size of the command's process
// tree's biggest child, as the kernel counted it.
bool BenchRun(const std::string& command, long* peakKiB = nullptr);

// A folder of the benchmark's own in the build tree, made empty.
std::string BenchFolder(const std::string& name);
