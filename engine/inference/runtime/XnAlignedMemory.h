#pragma once

#include <cstdint>

// Host memory of tensors and allocator blocks: `size` bytes at an address that
// is a multiple of `alignment` (a power of two, at least the size of a
// pointer), or null when the system refuses. Blocks go back through
// XnAlignedFree.
void* XnAlignedAlloc(uint64_t size, uint64_t alignment);
void XnAlignedFree(void* block);

// The alignment of tensor memory and of the CPU backend's allocators.
constexpr uint64_t kXnMemoryAlignment = 64;
