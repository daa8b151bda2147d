#include "engine/core/kernel/EkHugePagePool.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

// Sanitizers watch the global heap: blocks handed out again by the pool would
// hide a use after free from them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define EK_POOL_USES_HEAP
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) ||                         \
    __has_feature(memory_sanitizer)
#define EK_POOL_USES_HEAP
#endif
#endif

namespace {

#ifdef EK_POOL_USES_HEAP
constexpr bool kPoolInUse = false;
#else
constexpr bool kPoolInUse = true;
#endif

constexpr size_t kHugePage = size_t(2) << 20;
// Regions are taken a few huge pages at a time: the kernel backs only what
// is touched, a huge page at a time.
constexpr size_t kRegionSize = 16 * kHugePage;
constexpr size_t kGranule = 16;
// Larger blocks go to the global heap: the objects this serves are smaller.
constexpr size_t kLargestPooled = 2048;

struct FreeBlock {
    FreeBlock* next;
};

class Pool {
public:
    void* allocate(size_t size)
    {
        const size_t rounded = roundUp(size);
        std::lock_guard<std::mutex> lock(m_lock);
        FreeBlock*& head = m_free[rounded / kGranule];
        if (head) {
            FreeBlock* block = head;
            head = block->next;
            return block;
        }
        if (size_t(m_end - m_next) < rounded && !newRegion())
            return nullptr;
        void* block = m_next;
        m_next += rounded;
        return block;
    }

    void free(void* block, size_t size) noexcept
    {
        std::lock_guard<std::mutex> lock(m_lock);
        FreeBlock*& head = m_free[roundUp(size) / kGranule];
        head = new (block) FreeBlock{head};
    }

private:
    static size_t roundUp(size_t size)
    {
        return (std::max(size, sizeof(FreeBlock)) + kGranule - 1) & ~(kGranule - 1);
    }

    // Maps a region one huge page larger than used and starts on its first
    // huge-page boundary. What is left of the last region is given up.
    bool newRegion()
    {
        void* mapped = mmap(nullptr, kRegionSize + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return false;
        const uintptr_t start =
            (reinterpret_cast<uintptr_t>(mapped) + kHugePage - 1) & ~(kHugePage - 1);
        madvise(reinterpret_cast<void*>(start), kRegionSize, MADV_HUGEPAGE);
        m_next = reinterpret_cast<char*>(start);
        m_end = m_next + kRegionSize;
        return true;
    }

    std::mutex m_lock;
    std::array<FreeBlock*, kLargestPooled / kGranule + 1> m_free{};
    char* m_next = nullptr;
    char* m_end = nullptr;
};

Pool& pool()
{
    // Never destroyed: objects may be freed by static destructors that run
    // after this file's.
    static Pool* instance = new Pool;
    return *instance;
}

} // namespace

void* EkHugePagePoolAllocate(size_t size)
{
    if (kPoolInUse && size <= kLargestPooled) {
        if (void* block = pool().allocate(size))
            return block;
        throw std::bad_alloc();
    }
    return ::operator new(size);
}

void EkHugePagePoolFree(void* block, size_t size) noexcept
{
    if (!block)
        return;
    if (kPoolInUse && size <= kLargestPooled) {
        pool().free(block, size);
        return;
    }
    ::operator delete(block);
}
