#pragma once

#include "engine/core/thread/EkThreadSanitizer.h"

#include <atomic>
#include <cstdint>

// How many operator new calls the program made so far; defined by
// EkCountingAllocator.h, which exactly one source file of the program includes.
std::atomic<uint64_t>& EkHeapAllocationCount();

// Whether EkCountingAllocator.h replaces the allocation functions. Not under
// ThreadSanitizer: clang links the runtime's own operator new and delete into
// every program as a whole archive, so a replacement clashes at link time and
// the count stays at zero.
constexpr bool EkHeapAllocationsAreCounted()
{
#ifdef EK_THREAD_SANITIZER
    return false;
#else
    return true;
#endif
}
