#include "engine/core/text/EkByteArray.h"

#include "engine/core/log/EkMessageLogger.h"

#include <sys/mman.h>
#include <zlib.h>

#include <cstdint>

namespace {

// The output buffer may not reach the largest byte-array capacity.
constexpr uint64_t kMaxOutput = 0x7FFFFFE7;
// Deflate expands at most about 1032 times: a buffer larger than that for the
// input at hand can never be needed, whatever the size prefix claims.
constexpr uint64_t kMaxDeflateRatio = 1032;

constexpr uintptr_t kHugePage = 2u << 20;

// The 2 MB-aligned part of the block's first `capacity` bytes.
bool hugePageRange(CEkArrayData* block, uint64_t capacity, uintptr_t* first, uintptr_t* last)
{
    const auto start = reinterpret_cast<uintptr_t>(block);
    *first = (start + kHugePage - 1) & ~(kHugePage - 1);
    *last = (start + uintptr_t(capacity)) & ~(kHugePage - 1);
    return *last > *first;
}

// Large outputs are faulted in 2 MB pages where the system allows: with 4 KB
// pages the first touch of a fresh 64 MB buffer can cost as much as inflating it.
void adviseLargePages(CEkArrayData* block, uint64_t capacity)
{
    uintptr_t first, last;
    if (capacity >= 2 * kHugePage && hugePageRange(block, capacity, &first, &last))
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

CEkByteArray corrupted(CEkArrayData* block)
{
    if (block)
        CEkArrayData::deallocate(block);
    ekWarning("EkUncompress: Input data is corrupted");
    return CEkByteArray();
}

// One-shot inflate of the zlib stream into the block's first `length` bytes.
int inflateInto(CEkArrayData* block, uint64_t length, const unsigned char* stream, uLong streamSize,
                uLongf* produced)
{
    *produced = uLongf(length);
    return uncompress(static_cast<Bytef*>(block->data()), produced, stream, streamSize);
}

} // namespace

CEkByteArray EkUncompress(const unsigned char* data, int nbytes)
{
    if (!data) {
        ekWarning("EkUncompress: Data is null");
        return CEkByteArray();
    }
    if (nbytes <= 4) {
        if (nbytes == 4 && !(data[0] | data[1] | data[2] | data[3]))
            return CEkByteArray();
        return corrupted(nullptr);
    }
    const uint64_t declared = (uint64_t(data[0]) << 24) | (uint64_t(data[1]) << 16) |
                              (uint64_t(data[2]) << 8) | uint64_t(data[3]);
    uint64_t length = declared ? declared : 1;
    if (length >= kMaxOutput)
        return corrupted(nullptr);
    const uint64_t possible = uint64_t(nbytes - 4) * kMaxDeflateRatio;
    if (length > possible)
        length = possible;

    // Room for the output and its terminator, even when the prefix says 0.
    CEkArrayData* block = CEkArrayData::allocate(1, 8, length + 1, 0);
    if (!block)
        return corrupted(nullptr);
    adviseLargePages(block, length + 1);
    while (true) {
        uLongf produced = 0;
        const int status = inflateInto(block, length, data + 4, uLong(nbytes - 4), &produced);
        if (status == Z_OK) {
            block->size = int(produced);
            static_cast<char*>(block->data())[produced] = 0;
            return CEkByteArray(block);
        }
        if (status == Z_BUF_ERROR) {
            length *= 2;
            if (length >= kMaxOutput)
                return corrupted(block);
            CEkArrayData* grown = CEkArrayData::reallocateUnaligned(block, 1, length + 1, 0);
            if (!grown)
                return corrupted(block);
            block = grown;
            adviseLargePages(block, length + 1);
            continue;
        }
        CEkArrayData::deallocate(block);
        if (status == Z_MEM_ERROR)
            ekWarning("EkUncompress: Z_MEM_ERROR: Not enough memory");
        else
            ekWarning("EkUncompress: Z_DATA_ERROR: Input data is corrupted");
        return CEkByteArray();
    }
}
