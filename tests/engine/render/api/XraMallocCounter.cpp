/*
 * Stands in for malloc through the linker's `__wrap_`/`__real_` naming and records the sizes a
 * thread asks for while counting is on.
 */
#include "tests/engine/render/api/XraMallocCounter.h"

#include <vector>

extern "C" void* __real_malloc(size_t size);

namespace {

// Fixed storage: recording must not allocate.
constexpr size_t kMaxRecorded = 64;
thread_local bool t_counting = false;
thread_local size_t t_count = 0;
thread_local size_t t_sizes[kMaxRecorded];

} // namespace

extern "C" void* __wrap_malloc(size_t size)
{
    if (t_counting) {
        if (t_count < kMaxRecorded)
            t_sizes[t_count] = size;
        // Counts on past the 64 recorded sizes, so count() stays exact while size() gives 0 for
        // later indexes.
        ++t_count;
    }
    return __real_malloc(size);
}

XraMallocCounter::XraMallocCounter()
{
    t_count = 0;
    t_counting = true;
}

XraMallocCounter::~XraMallocCounter()
{
    t_counting = false;
}

size_t XraMallocCounter::count() const
{
    return t_count;
}

size_t XraMallocCounter::size(size_t index) const
{
    return index < t_count && index < kMaxRecorded ? t_sizes[index] : 0;
}
