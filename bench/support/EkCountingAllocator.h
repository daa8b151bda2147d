#pragma once

// Counts every operator new of the program. Include it in exactly one source
// file of a benchmark program: it replaces the global allocation functions.
// Other sources of the program read the count through EkHeapAllocationCount.h.
// Every unaligned form is replaced: under a sanitizer the runtime supplies the
// forms left out, and its nothrow or array new must not meet our delete.
// Nothing is replaced under ThreadSanitizer (EkHeapAllocationsAreCounted).
#include "bench/support/EkHeapAllocationCount.h"

#include <cstdlib>
#include <new>

std::atomic<uint64_t>& EkHeapAllocationCount()
{
    static std::atomic<uint64_t> count{0};
    return count;
}

#ifndef EK_THREAD_SANITIZER

void* operator new(size_t size)
{
    EkHeapAllocationCount().fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    EkHeapAllocationCount().fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

#endif
