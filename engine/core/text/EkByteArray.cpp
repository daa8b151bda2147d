/*
 * Builds, edits, searches and compares arrays of bytes kept in reference-counted blocks behind the
 * single pointer d. Bytes are written only in a block that is neither shared nor raw, so writers
 * detach or allocate first. Appends and the pointer form of prepend get room through reserveExtra
 * and growBy, which end in reallocData, while insert, truncate and chop go through resize. Growth
 * may move the bytes, so sources lying inside the array's own block are copied or held beforehand,
 * and data pointers are fetched afterwards.
 */
#include "engine/core/text/EkByteArray.h"

#include "engine/core/text/EkByteArrayMatcher.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The capacity counts the terminator, which is why the limit is the largest size plus one. It is
// taken as 64 bits so that callers can add 1 to an int size of 2147483647 without overflow and
// still reach the check.
CEkArrayData* allocateBytes(int64_t capacity, unsigned options)
{
    if (capacity > kEkMaxByteArraySize + 1)
        EkArrayAllocationFailure("CEkByteArray");
    return EkAllocateArrayOrDie(1, size_t(capacity), options, "CEkByteArray");
}

// A new block holding a terminated copy of the bytes, capacity size + 1.
CEkArrayData* copyBytes(const char* bytes, int size)
{
    CEkArrayData* block = allocateBytes(int64_t(size) + 1, 0);
    char* out = static_cast<char*>(block->data());
    std::memcpy(out, bytes, size_t(size));
    out[size] = 0;
    block->size = size;
    return block;
}

} // namespace

CEkByteArray::CEkByteArray(const char* data, int size) : d(CEkArrayData::sharedNull())
{
    if (!data)
        return;
    if (size < 0)
        size = int(std::strlen(data));
    d = size ? copyBytes(data, size) : CEkArrayData::sharedEmpty();
}

CEkByteArray::CEkByteArray(int size, char ch) : d(CEkArrayData::sharedEmpty())
{
    if (size <= 0)
        return;
    d = allocateBytes(int64_t(size) + 1, 0);
    std::memset(d->data(), ch, size_t(size));
    static_cast<char*>(d->data())[size] = 0;
    d->size = size;
}

CEkByteArray::CEkByteArray(int size, UninitializedTag)
{
    // A negative size is treated as 0: nothing to write.
    size = size < 0 ? 0 : size;
    d = allocateBytes(int64_t(size) + 1, 0);
    static_cast<char*>(d->data())[size] = 0;
    d->size = size;
}

CEkByteArray& CEkByteArray::operator=(const CEkByteArray& other) noexcept
{
    // The new reference comes first: when both arrays share one block, or are the same array,
    // releasing first could free the block that is about to be stored.
    other.d->takeRef();
    release(d);
    d = other.d;
    return *this;
}

CEkByteArray& CEkByteArray::operator=(const char* text)
{
    CEkArrayData* block;
    if (!text) {
        block = CEkArrayData::sharedNull();
    }
    else if (!*text) {
        block = CEkArrayData::sharedEmpty();
    }
    else {
        const int len = int(std::strlen(text));
        // A block is given up when the text would use less than half of it: with alloc 100, length
        // 48 needs 49 bytes and gets a new block, while length 49 needs 50 and stays.
        const bool shrinksBelowHalf = len < d->size && unsigned(len) + 1 < d->alloc / 2;
        if (!d->needsDetach() && unsigned(len) + 1 <= d->alloc && !shrinksBelowHalf) {
            // The text may lie inside this block.
            std::memmove(d->data(), text, size_t(len) + 1);
            d->size = len;
            return *this;
        }
        block = allocateBytes(int64_t(len) + 1, d->detachOptions());
        std::memcpy(block->data(), text, size_t(len) + 1);
        block->size = len;
    }
    // The old block goes only now, since text may point into it and has been copied by this point.
    release(d);
    d = block;
    return *this;
}

CEkByteArray CEkByteArray::fromRawData(const char* data, int size)
{
    if (!data)
        return CEkByteArray();
    if (size <= 0)
        return CEkByteArray(CEkArrayData::sharedEmpty());
    CEkArrayData* block = EkAllocateArrayOrDie(1, 0, CEkArrayData::RawData, "CEkByteArray");
    // The block has no bytes of its own; its offset is the distance from the header to the
    // caller's bytes, so data() reaches them directly.
    block->offset = data - reinterpret_cast<const char*>(block);
    block->size = size;
    return CEkByteArray(block);
}

CEkByteArray CEkByteArray::fromQByteArray(const QByteArray& bytes)
{
    return bytes.isEmpty() ? CEkByteArray() : CEkByteArray(bytes.constData(), bytes.size());
}

QByteArray CEkByteArray::toQByteArray() const
{
    return size() ? QByteArray(constData(), size()) : QByteArray();
}

char* CEkByteArray::data()
{
    detach();
    return static_cast<char*>(d->data());
}

void CEkByteArray::detach()
{
    if (d->needsDetach())
        reallocData(unsigned(d->size) + 1, d->detachOptions());
}

CEkByteArray CEkByteArray::nulTerminated() const
{
    // The number parsers rely on this copy, because they read up to a zero byte that a raw array
    // need not have.
    return d->isRawData() ? CEkByteArray(copyBytes(constData(), size())) : *this;
}

// Gives the array a block of `capacity` bytes, terminator included, that it alone owns. A block
// that needs no detaching is reallocated, and its size is left for the caller to set; otherwise
// the bytes are copied and the old block is released. A capacity below the size cuts the copy:
// capacity 6 with size 10 keeps 5 bytes and the terminator.
void CEkByteArray::reallocData(unsigned capacity, unsigned options)
{
    if (!d->needsDetach()) {
        d = EkReallocateArrayOrDie(d, 1, capacity, options, "CEkByteArray");
        return;
    }
    CEkArrayData* block = allocateBytes(capacity, options);
    const int kept = int(capacity) - 1 < d->size ? int(capacity) - 1 : d->size;
    std::memcpy(block->data(), d->data(), size_t(kept));
    static_cast<char*>(block->data())[kept] = 0;
    block->size = kept;
    release(d);
    d = block;
}

void CEkByteArray::resize(int size)
{
    if (size < 0)
        size = 0;
    // A raw array with one owner shrinks by its count alone; the caller's bytes are neither copied
    // nor written, so no terminator is added.
    if (d->isRawData() && !d->isShared() && size < d->size) {
        d->size = size;
        return;
    }
    // With reserved capacity, size 0 falls through, so the room stays for later appends.
    if (size == 0 && !d->capacityReserved) {
        release(d);
        d = CEkArrayData::sharedEmpty();
        return;
    }
    if (d->size == 0 && d->isStatic()) {
        d = allocateBytes(int64_t(size) + 1, 0);
        d->size = size;
        static_cast<char*>(d->data())[size] = 0;
        return;
    }
    const bool shrinksBelowHalf =
        !d->capacityReserved && size < d->size && unsigned(size) + 1 < d->alloc / 2;
    if (d->isShared() || unsigned(size) + 1 > d->alloc || shrinksBelowHalf)
        reallocData(unsigned(size) + 1, d->detachOptions() | CEkArrayData::Grow);
    if (d->alloc) {
        d->size = size;
        static_cast<char*>(d->data())[size] = 0;
    }
}

void CEkByteArray::reserve(int size)
{
    // Taking the larger of the two sizes keeps the contents whole when a shared array reserves
    // less than it holds: size 10 with reserve(4) copies into 11 bytes.
    if (d->needsDetach() || unsigned(size) + 1 > d->alloc)
        reallocData(unsigned(std::max(size, d->size)) + 1,
                    d->detachOptions() | CEkArrayData::CapacityReserved);
    else
        d->capacityReserved = true;
}

void CEkByteArray::truncate(int pos)
{
    if (pos < d->size)
        resize(pos);
}

void CEkByteArray::chop(int n)
{
    // Chopping more than the array holds gives a negative size, which resize takes as 0: size 3
    // less 5 empties the array.
    if (n > 0)
        resize(d->size - n);
}

void CEkByteArray::clear()
{
    release(d);
    d = CEkArrayData::sharedNull();
}

void CEkByteArray::growBy(int extra)
{
    // The sum is formed in 64 bits, since two int sizes can together pass 2^31 and would overflow
    // before the limit is checked.
    const int64_t needed = int64_t(d->size) + extra;
    if (needed > kEkMaxByteArraySize)
        EkArrayAllocationFailure("CEkByteArray");
    reallocData(unsigned(needed) + 1, d->detachOptions() | CEkArrayData::Grow);
}

// The source must stay valid while the block is replaced, so callers first copy or hold bytes that
// belong to this array. The length may be 0 but not negative.
inline void CEkByteArray::appendBytes(const char* bytes, int len)
{
    reserveExtra(len);
    char* out = static_cast<char*>(d->data());
    std::memcpy(out + d->size, bytes, size_t(len));
    d->size += len;
    out[d->size] = 0;
}

CEkByteArray& CEkByteArray::append(const CEkByteArray& other)
{
    // An empty array on a static block just shares the other's block. A raw one is copied instead,
    // because sharing it would lose the terminator.
    if (d->size == 0 && d->isStatic() && !other.d->isRawData()) {
        *this = other;
    }
    else if (other.size()) {
        // Appending an array to itself: the reference keeps the bytes alive
        // while this array moves to a block of its own.
        const CEkByteArray hold(other.d == d ? other : CEkByteArray());
        appendBytes(other.constData(), other.size());
    }
    return *this;
}

CEkByteArray& CEkByteArray::append(char ch)
{
    reserveExtra(1);
    char* bytes = static_cast<char*>(d->data());
    bytes[d->size++] = ch;
    bytes[d->size] = 0;
    return *this;
}

CEkByteArray& CEkByteArray::append(const char* text)
{
    return text ? append(text, -1) : *this;
}

CEkByteArray& CEkByteArray::append(const char* data, int len)
{
    if (!data || len == 0)
        return *this;
    if (len < 0)
        len = int(std::strlen(data));
    // Growth could free the block the bytes lie in, so they are appended from a temporary array
    // with its own block.
    if (pointsInto(data))
        return append(CEkByteArray(data, len));
    appendBytes(data, len);
    return *this;
}

CEkByteArray& CEkByteArray::prepend(const CEkByteArray& other)
{
    if (d->size == 0 && d->isStatic() && !other.d->isRawData()) {
        *this = other;
    }
    else if (other.size()) {
        // former keeps the old contents alive while this array takes over the other's block.
        // append then finds that block shared and moves to a new one, so the other array is not
        // changed; the same steps make prepending an array to itself work.
        const CEkByteArray former(*this);
        *this = other;
        append(former);
    }
    return *this;
}

CEkByteArray& CEkByteArray::prepend(const char* data, int len)
{
    // A negative length is treated as nothing.
    if (!data || len <= 0)
        return *this;
    if (pointsInto(data)) {
        const CEkByteArray copy(data, len);
        return prepend(copy.constData(), len);
    }
    reserveExtra(len);
    char* out = static_cast<char*>(d->data());
    std::memmove(out + len, out, size_t(d->size) + 1);
    std::memcpy(out, data, size_t(len));
    d->size += len;
    return *this;
}

CEkByteArray& CEkByteArray::insert(int pos, const char* data, int len)
{
    if (pos < 0 || len <= 0 || !data)
        return *this;
    if (pointsInto(data)) {
        const CEkByteArray copy(data, len);
        return insert(pos, copy.constData(), len);
    }
    const int oldSize = d->size;
    // Past the end, the gap counts too: size 3, position 5 and length 2 give 7, with spaces at 3
    // and 4. Inside, size 5, position 2 and length 3 give 8, and the 3 bytes from 2 move to 5.
    const int64_t newSize = int64_t(len) + (oldSize > pos ? oldSize : pos);
    if (newSize > kEkMaxByteArraySize)
        EkArrayAllocationFailure("CEkByteArray");
    resize(int(newSize));
    char* out = static_cast<char*>(d->data());
    if (pos > oldSize)
        std::memset(out + oldSize, ' ', size_t(pos - oldSize));
    else
        std::memmove(out + pos + len, out + pos, size_t(oldSize - pos));
    std::memcpy(out + pos, data, size_t(len));
    return *this;
}

CEkByteArray& CEkByteArray::insert(int pos, const CEkByteArray& other)
{
    const CEkByteArray hold(other);
    return insert(pos, hold.constData(), hold.size());
}

int CEkByteArray::indexOf(char ch, int from) const
{
    // Negative starts count from the end and stop at 0: with size 5, -2 becomes 3 and -9 becomes
    // 0.
    if (from < 0)
        from = from + d->size > 0 ? from + d->size : 0;
    if (from >= d->size)
        return -1;
    const char* bytes = constData();
    const void* hit =
        std::memchr(bytes + from, static_cast<unsigned char>(ch), size_t(d->size - from));
    return hit ? int(static_cast<const char*>(hit) - bytes) : -1;
}

int CEkByteArray::indexOf(const CEkByteArray& pattern, int from) const
{
    const int patternSize = pattern.size();
    if (patternSize == 0)
        return from;
    if (patternSize == 1)
        return indexOf(pattern.at(0), from);
    if (from > d->size || int64_t(from) + patternSize > d->size)
        return -1;
    return EkFindByteArray(constData(), d->size, from, pattern.constData(), patternSize);
}

int CEkByteArray::lastIndexOf(char ch, int from) const
{
    // With size 5, -1 becomes 4. A start still negative after both adjustments, as in an empty
    // array, skips the loop and gives -1.
    if (from < 0)
        from += d->size;
    // Never past the last byte: a raw array has no terminator to read.
    if (from >= d->size)
        from = d->size - 1;
    const char* bytes = constData();
    for (int i = from; i >= 0; --i) {
        if (bytes[i] == ch)
            return i;
    }
    return -1;
}

bool CEkByteArray::startsWith(const char* prefix) const
{
    if (!prefix || !*prefix)
        return true;
    const size_t len = std::strlen(prefix);
    return len <= size_t(d->size) && std::memcmp(constData(), prefix, len) == 0;
}

bool CEkByteArray::endsWith(char ch) const
{
    return d->size && constData()[d->size - 1] == ch;
}

bool CEkByteArray::endsWith(const char* suffix) const
{
    if (!suffix || !*suffix)
        return true;
    const size_t len = std::strlen(suffix);
    return len <= size_t(d->size) && std::memcmp(constData() + d->size - len, suffix, len) == 0;
}

int EkByteArrayCompare(const CEkByteArray& a, const CEkByteArray& b)
{
    const int common = a.size() < b.size() ? a.size() : b.size();
    const int result = std::memcmp(a.constData(), b.constData(), size_t(common));
    return result ? result : a.size() - b.size();
}

int EkByteArrayCompare(const CEkByteArray& a, const char* b)
{
    if (!b)
        return a.isEmpty() ? 0 : 1;
    const unsigned char* left = reinterpret_cast<const unsigned char*>(a.constData());
    const unsigned char* right = reinterpret_cast<const unsigned char*>(b);
    int i = 0;
    for (; i < a.size() && right[i]; ++i) {
        if (left[i] != right[i])
            return int(left[i]) - int(right[i]);
    }
    // The C string ended first. A zero byte inside the array counts as content, so the 4 bytes a,
    // b, 0, c order after "ab".
    if (i < a.size())
        return 1;
    return right[i] ? -1 : 0;
}
