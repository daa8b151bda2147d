#pragma once

#include <cstdint>
#include <vector>

// The processors pool workers are pinned to: the min(P, n) highest-numbered
// of the machine's P logical processors, highest first. P is read once per
// process; 0 gives an empty list.
std::vector<int> XnCpuList(int n);
std::vector<int> XnCpuListFor(int n, int processorCount);

// The affinity mask a worker gets from the list: every entry but the last,
// each processor number taken modulo 64; 0 for lists of fewer than two.
uint64_t XnWorkerAffinityMask(const std::vector<int>& cpus);

// Pins the calling thread to the processors of `mask`; 0 on success, else
// the system's error number.
int XnPinCurrentThread(uint64_t mask);
