#pragma once

#include <cstddef>

// Memory for small objects that walks visit by the hundred thousand, such as
// a long track's clips and transitions. On 4 KB pages such a walk met a new
// page every few objects, and once the objects outgrew the TLB's reach each
// page cost a page-table walk; the pool carves them out of regions the kernel
// is asked to back with 2 MB pages. Freed blocks are kept for objects of the
// same size; the regions stay with the process. Any thread may allocate and
// free. Under a sanitizer blocks come from the global heap, so that use after
// free is still caught.
void* EkHugePagePoolAllocate(size_t size);
// `size` is the one the block was allocated with.
void EkHugePagePoolFree(void* block, size_t size) noexcept;
