#include "engine/core/text/EkArrayData.h"

#include "engine/core/log/EkMessageLogger.h"

#include <cstdlib>
#include <new>

namespace {

// A static block: the header followed by zero elements, so that the null and
// the empty container both read as a terminated, empty sequence.
struct StaticBlock {
    CEkArrayData header;
    alignas(8) char zeros[8];
};

StaticBlock g_sharedNull = {{{-1}, 0, 0, 0, sizeof(CEkArrayData)}, {}};
StaticBlock g_sharedEmpty = {{{-1}, 0, 0, 0, sizeof(CEkArrayData)}, {}};
StaticBlock g_unsharableEmpty = {{{0}, 0, 0, 0, sizeof(CEkArrayData)}, {}};

constexpr size_t kHeaderAlignment = alignof(CEkArrayData);
constexpr size_t kFailedSize = size_t(-1);

size_t nextPowerOfTwoAbove(size_t value)
{
    size_t power = 1;
    while (power <= value)
        power <<= 1;
    return power;
}

} // namespace

static_assert(sizeof(CEkArrayData) == 24, "the header layout is part of the block format");
static_assert(alignof(CEkArrayData) == 8);

CEkArrayData* CEkArrayData::sharedNull()
{
    return &g_sharedNull.header;
}
CEkArrayData* CEkArrayData::sharedEmpty()
{
    return &g_sharedEmpty.header;
}
CEkArrayData* CEkArrayData::unsharableEmpty()
{
    return &g_unsharableEmpty.header;
}

size_t CEkArrayData::calculateBlockSize(size_t* capacity, size_t objectSize, size_t headerSize,
                                        unsigned options)
{
    const uint64_t requested = *capacity;
    const uint64_t bytes = uint64_t(objectSize) * requested + headerSize;
    if (requested > UINT32_MAX || bytes > kEkMaxBlockSize) {
        *capacity = size_t(-1);
        return kFailedSize;
    }
    if (!(options & Grow))
        return size_t(bytes);

    size_t blockSize = nextPowerOfTwoAbove(size_t(bytes));
    if (blockSize == size_t(1) << 31)
        blockSize = size_t(bytes) + ((size_t(1) << 31) - size_t(bytes)) / 2;
    *capacity = (blockSize - headerSize) / objectSize;
    return blockSize;
}

CEkArrayData* CEkArrayData::allocate(size_t objectSize, size_t alignment, size_t capacity,
                                     unsigned options)
{
    if (capacity == 0 && !(options & RawData))
        return (options & Unsharable) ? unsharableEmpty() : sharedEmpty();

    size_t headerSize = sizeof(CEkArrayData);
    if (!(options & RawData))
        headerSize += alignment - kHeaderAlignment;
    if (headerSize > kEkMaxBlockSize)
        return nullptr;

    const size_t blockSize = calculateBlockSize(&capacity, objectSize, headerSize, options);
    if (blockSize == kFailedSize)
        return nullptr;
    auto* header = static_cast<CEkArrayData*>(std::malloc(blockSize));
    if (!header)
        return nullptr;

    new (&header->ref) std::atomic<int>((options & Unsharable) ? 0 : 1);
    header->size = 0;
    header->alloc = uint32_t(capacity);
    header->capacityReserved = (options & CapacityReserved) ? 1 : 0;
    const uintptr_t address = reinterpret_cast<uintptr_t>(header);
    const uintptr_t elements = (address + sizeof(CEkArrayData) + alignment - 1) & ~(alignment - 1);
    header->offset = std::ptrdiff_t(elements - address);
    return header;
}

CEkArrayData* CEkArrayData::reallocateUnaligned(CEkArrayData* data, size_t objectSize,
                                                size_t capacity, unsigned options)
{
    const size_t headerSize = size_t(data->offset);
    const size_t blockSize = calculateBlockSize(&capacity, objectSize, headerSize, options);
    if (blockSize == kFailedSize)
        return nullptr;
    auto* header = static_cast<CEkArrayData*>(std::realloc(data, blockSize));
    if (!header)
        return nullptr;
    header->alloc = uint32_t(capacity);
    header->capacityReserved = (options & CapacityReserved) ? 1 : 0;
    return header;
}

void CEkArrayData::deallocate(CEkArrayData* data)
{
    if (data == unsharableEmpty() || data->isStatic())
        return;
    std::free(data);
}

void EkArrayAllocationFailure(const char* where)
{
    ekCritical("%s: cannot allocate the array block (out of memory or above the 2^31-byte "
               "block size limit)",
               where);
    std::abort();
}

CEkArrayData* EkAllocateArrayOrDie(size_t objectSize, size_t capacity, unsigned options,
                                   const char* where)
{
    CEkArrayData* data = CEkArrayData::allocate(objectSize, 8, capacity, options);
    if (!data)
        EkArrayAllocationFailure(where);
    return data;
}

CEkArrayData* EkReallocateArrayOrDie(CEkArrayData* data, size_t objectSize, size_t capacity,
                                     unsigned options, const char* where)
{
    CEkArrayData* moved = CEkArrayData::reallocateUnaligned(data, objectSize, capacity, options);
    if (!moved)
        EkArrayAllocationFailure(where);
    return moved;
}
