#pragma once

#include <atomic>
#include <cstdint>

// How many operator new calls the program made so far; defined by
// EkCountingAllocator.h, which exactly one source file of the program includes.
std::atomic<uint64_t>& EkHeapAllocationCount();
