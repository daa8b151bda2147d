#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Header of every shared, copy-on-write array block (strings and byte arrays).
// The elements follow the header in the same heap allocation; a raw block is
// a header alone whose offset points at memory the caller owns.
struct CEkArrayData {
    enum AllocationOption : unsigned {
        CapacityReserved = 0x1,
        Unsharable = 0x2,
        RawData = 0x4,
        Grow = 0x8,
    };

    // -1: static, never counted; 0: unsharable, one owner; n > 0: n owners.
    std::atomic<int> ref;
    int size;
    uint32_t alloc : 31;
    uint32_t capacityReserved : 1;
    std::ptrdiff_t offset;

    void* data() { return reinterpret_cast<char*>(this) + offset; }
    const void* data() const { return reinterpret_cast<const char*>(this) + offset; }

    bool isStatic() const { return ref.load(std::memory_order_relaxed) == -1; }
    bool isRawData() const { return offset != std::ptrdiff_t(sizeof(CEkArrayData)); }
    // Shared for writing: any count other than 0 and 1, the static blocks included.
    bool isShared() const
    {
        const int count = ref.load(std::memory_order_acquire);
        return count != 0 && count != 1;
    }
    bool needsDetach() const { return isShared() || isRawData(); }
    unsigned detachOptions() const { return capacityReserved ? unsigned(CapacityReserved) : 0u; }

    // Takes a reference (nothing for static and unsharable blocks).
    void takeRef()
    {
        const int count = ref.load(std::memory_order_relaxed);
        if (count != -1 && count != 0)
            ref.fetch_add(1);
    }
    // Drops a reference; true when the caller must deallocate the block.
    bool dropRef()
    {
        const int count = ref.load(std::memory_order_relaxed);
        if (count == 0)
            return true;
        if (count == -1)
            return false;
        return ref.fetch_sub(1) == 1;
    }

    static CEkArrayData* allocate(size_t objectSize, size_t alignment, size_t capacity,
                                  unsigned options = 0);
    static CEkArrayData* reallocateUnaligned(CEkArrayData* data, size_t objectSize, size_t capacity,
                                             unsigned options = 0);
    static void deallocate(CEkArrayData* data);
    static size_t calculateBlockSize(size_t* capacity, size_t objectSize, size_t headerSize,
                                     unsigned options);

    static CEkArrayData* sharedNull();
    static CEkArrayData* sharedEmpty();
    static CEkArrayData* unsharableEmpty();
};

// The block size limit: a block, header included, stays below 2^31 bytes.
constexpr size_t kEkMaxBlockSize = 0x7FFFFFFF;

// Containers assume allocation succeeds; when it cannot (the block size limit
// or an exhausted heap) they end the process here with a clear message rather
// than write through a missing block.
[[noreturn]] void EkArrayAllocationFailure(const char* where);

// Allocates or ends the process through EkArrayAllocationFailure.
CEkArrayData* EkAllocateArrayOrDie(size_t objectSize, size_t capacity, unsigned options,
                                   const char* where);
CEkArrayData* EkReallocateArrayOrDie(CEkArrayData* data, size_t objectSize, size_t capacity,
                                     unsigned options, const char* where);
