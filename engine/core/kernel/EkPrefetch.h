#pragma once

#include <cstddef>

// Asks the cache for every line of an object that will be read soon. Walks
// over objects too many to stay cached stall on each one's first read;
// fetched a few objects ahead, the reads find them there.
inline void EkPrefetchBytes(const void* object, size_t size)
{
    constexpr size_t kCacheLine = 64;
    const char* bytes = static_cast<const char*>(object);
    for (size_t offset = 0; offset < size; offset += kCacheLine)
        __builtin_prefetch(bytes + offset);
}
