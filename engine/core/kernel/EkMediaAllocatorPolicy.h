#pragma once

// Sets the process's allocator up for media work: buffers of one to a few
// megabytes (web blocks, decoded frames, network reads) are freed and made
// again all the time. glibc's own limits return such memory to the system as
// soon as a few megabytes lie free, and each new buffer then pays a page
// fault for every 4 KiB it touches. From here on, allocations up to 32 MiB
// come from the heap and up to 64 MiB of freed memory is kept for reuse (the
// limits glibc's adaptive scheme tops out at). Process-wide; call it once at
// start-up, before the engine's threads run. Returns whether the allocator
// took the limits (one that is not glibc's, a sanitizer's for instance, may
// refuse them); a refusal is also logged.
bool EkApplyMediaAllocatorPolicy();
