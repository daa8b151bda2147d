/*
 * Implements a byte string as a single pointer, d, to a counted block that may be shared by
 * several arrays, static, or a raw view of bytes kept elsewhere. Copying takes a reference, and
 * the editing methods secure a block of their own before they write, mostly through resize, growBy
 * and reallocData. Blocks allocated here carry a zero byte after the last one, so a capacity is
 * size + 1, but a raw view has no such terminator. The null and the empty array are two separate
 * shared blocks. Const methods return the same block when the result would equal the input.
 */
#include "engine/core/EkByteArray.h"

#include "engine/core/EkByteArrayMatcher.h"
#include "engine/core/EkContainerImplHelper.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace {

// Largest size a byte array can hold: its block, header included, stays
// below 2^31 bytes.
constexpr int64_t kMaxByteArraySize = 0x7FFFFFE6;

// The capacity counts the terminator, hence the limit of one more than the largest size. It
// arrives in 64 bits so that size + 1 cannot wrap before the check.
CEkArrayData* allocateBytes(int64_t capacity, unsigned options)
{
    if (capacity > kMaxByteArraySize + 1)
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

// Accepts the space and bytes 9 to 13. The unsigned parameter keeps bytes from 0x80 up out of the
// range, so the Latin-1 no-break space 0xA0 does not count.
bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Lowers 'A'-'Z' and the Latin-1 capitals 0xC0-0xDE except 0xD7.
struct LowerTable {
    unsigned char map[256];
    constexpr LowerTable() : map()
    {
        for (int c = 0; c < 256; ++c) {
            // Capitals and small letters lie 32 apart: 0xC0 becomes 0xE0. 0xD7 is the
            // multiplication sign, and adding 32 would turn it into the division sign.
            const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
            map[c] = static_cast<unsigned char>(upper ? c + 32 : c);
        }
    }
};
constexpr LowerTable kLower;

} // namespace

// Null data gives the null array whatever the size, and zero bytes give the empty one. A negative
// size means data is zero-terminated and gets measured.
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

// The caller must fill all the bytes; only the terminator and the size are set here. Even size 0
// gets a block of its own, so the caller may write through d directly.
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
    // Taking the new reference before dropping the old one keeps the block alive when an array is
    // assigned to itself.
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
        // Text needing less than half the capacity moves to a smaller block. With a capacity of
        // 100 and 80 bytes held, 20 new bytes (21 < 50) reallocate, while 60 stay in place.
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
    // The old block goes only after the copy, since text may point into it.
    release(d);
    d = block;
    return *this;
}

// Wraps the caller's bytes without copying them, so they must outlive every array that shares this
// block.
CEkByteArray CEkByteArray::fromRawData(const char* data, int size)
{
    if (!data)
        return CEkByteArray();
    if (size <= 0)
        return CEkByteArray(CEkArrayData::sharedEmpty());
    CEkArrayData* block = EkAllocateArrayOrDie(1, 0, CEkArrayData::RawData, "CEkByteArray");
    // The block has no storage of its own; the offset is the distance from its header to the
    // outside bytes, which is how data() reaches them.
    block->offset = data - reinterpret_cast<const char*>(block);
    block->size = size;
    return CEkByteArray(block);
}

// A null and an empty QByteArray both become the null array; toQByteArray likewise returns a null
// QByteArray for both. Other contents are copied in each direction.
CEkByteArray CEkByteArray::fromQByteArray(const QByteArray& bytes)
{
    return bytes.isEmpty() ? CEkByteArray() : CEkByteArray(bytes.constData(), bytes.size());
}

QByteArray CEkByteArray::toQByteArray() const
{
    return size() ? QByteArray(constData(), size()) : QByteArray();
}

// The pointer is good only until the array next changes its block.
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

// Only a raw view needs a copy to gain a terminator; other blocks are shared as they are.
CEkByteArray CEkByteArray::nulTerminated() const
{
    return d->isRawData() ? CEkByteArray(copyBytes(constData(), size())) : *this;
}

// Capacity includes the terminator. An unshared block is resized with its size field left alone,
// so a caller that shrinks must set size and terminator itself, as resize does. Otherwise the
// bytes go to a new block and the old reference is dropped.
void CEkByteArray::reallocData(unsigned capacity, unsigned options)
{
    if (!d->needsDetach()) {
        d = EkReallocateArrayOrDie(d, 1, capacity, options, "CEkByteArray");
        return;
    }
    CEkArrayData* block = allocateBytes(capacity, options);
    // Keeps what fits beside the terminator: with 10 bytes and capacity 6, five are kept and the
    // zero goes to index 5. The terminator is written rather than copied because a raw view has
    // none.
    const int kept = int(capacity) - 1 < d->size ? int(capacity) - 1 : d->size;
    std::memcpy(block->data(), d->data(), size_t(kept));
    static_cast<char*>(block->data())[kept] = 0;
    block->size = kept;
    release(d);
    d = block;
}

// Bytes gained by growing are left unset; the caller has to write them.
void CEkByteArray::resize(int size)
{
    if (size < 0)
        size = 0;
    // A raw view held by one array shrinks by its size alone, so nothing is written into the
    // outside bytes.
    if (d->isRawData() && !d->isShared() && size < d->size) {
        d->size = size;
        return;
    }
    // Going to zero gives the block up for the shared empty one, unless its capacity was reserved.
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
    // Same half rule as in assignment: at capacity 100, going from 90 to 30 bytes reallocates (31
    // < 50) and going to 60 does not. Reserved capacity is never given back here.
    const bool shrinksBelowHalf =
        !d->capacityReserved && size < d->size && unsigned(size) + 1 < d->alloc / 2;
    if (d->isShared() || unsigned(size) + 1 > d->alloc || shrinksBelowHalf)
        reallocData(unsigned(size) + 1, d->detachOptions() | CEkArrayData::Grow);
    if (d->alloc) {
        d->size = size;
        static_cast<char*>(d->data())[size] = 0;
    }
}

// A position at or past the end changes nothing; a negative one empties the array through resize.
void CEkByteArray::truncate(int pos)
{
    if (pos < d->size)
        resize(pos);
}

// Chopping more than there is empties the array: 5 bytes less 8 gives -3, which resize takes as 0.
void CEkByteArray::chop(int n)
{
    if (n > 0)
        resize(d->size - n);
}

// Leaves the null array, not the empty one, and lets go of reserved capacity too.
void CEkByteArray::clear()
{
    release(d);
    d = CEkArrayData::sharedNull();
}

// Makes room for extra more bytes without changing the size. The sum is taken in 64 bits so that
// an overflow is caught before the cast.
void CEkByteArray::growBy(int extra)
{
    const int64_t needed = int64_t(d->size) + extra;
    if (needed > kMaxByteArraySize)
        EkArrayAllocationFailure("CEkByteArray");
    reallocData(unsigned(needed) + 1, d->detachOptions() | CEkArrayData::Grow);
}

// The bytes must stay valid while reserveExtra moves this array, so a caller passing its own bytes
// has to hold a reference or a copy. The output pointer is read after that call for the same
// reason.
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
    // An array still on a static block just shares the other's block. Raw views are excluded, so
    // their bytes get copied instead of tying this array to outside memory.
    if (d->size == 0 && d->isStatic() && !other.d->isRawData()) {
        *this = other;
    }
    else if (other.size()) {
        // Appending an array to itself: the reference keeps the bytes alive
        // while this array moves to a block of its own.
        const CEkByteArray hold(other.d == d ? other : CEkByteArray());
        // Pointer and length are read before the block can move, so other may be this very array.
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
    // Text from this array's own block is copied first, as growing could free it under the
    // pointer.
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
        // Takes over the other's block and appends the old contents: prepending "ab" to "cd"
        // becomes "ab", then "abcd". The former reference keeps the old bytes alive, also when
        // other is this array.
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
    // Moves size + 1 bytes so that the terminator travels along; the ranges overlap, which rules
    // out memcpy.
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
    // A position past the end widens the array to reach it. With 3 bytes, inserting 2 at position
    // 5 gives 7, with spaces at 3 and 4; inserting them at position 1 gives 5, after moving two
    // bytes from 1 to 3.
    const int64_t newSize = int64_t(len) + (oldSize > pos ? oldSize : pos);
    if (newSize > kMaxByteArraySize)
        EkArrayAllocationFailure("CEkByteArray");
    resize(int(newSize));
    // Read after resize, which may have replaced the block.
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
    // The reference keeps the bytes alive if other is this array; the overload called next then
    // sees that they are its own and copies them.
    const CEkByteArray hold(other);
    return insert(pos, hold.constData(), hold.size());
}

int CEkByteArray::indexOf(char ch, int from) const
{
    // A negative start counts from the end and stops at 0: with 10 bytes, -3 means 7 and -20 means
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
    // An empty pattern matches at the start position, which is returned as given.
    if (patternSize == 0)
        return from;
    if (patternSize == 1)
        return indexOf(pattern.at(0), from);
    // The sum is taken in 64 bits because a large start plus the pattern size could overflow an
    // int.
    if (from > d->size || int64_t(from) + patternSize > d->size)
        return -1;
    return EkFindByteArray(constData(), d->size, from, pattern.constData(), patternSize);
}

int CEkByteArray::lastIndexOf(char ch, int from) const
{
    // With 10 bytes, -1 means index 9. A start still negative after this skips the loop and gives
    // -1, as does an empty array.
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
    // The length test comes first and keeps memcmp inside the array. A null or empty prefix
    // matches, and endsWith treats suffixes the same way.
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

CEkByteArray CEkByteArray::left(int len) const
{
    // Tested before the zero length so that left(0) of a null array stays null.
    if (len >= d->size)
        return *this;
    if (len <= 0)
        return CEkByteArray(CEkArrayData::sharedEmpty());
    return CEkByteArray(constData(), len);
}

CEkByteArray CEkByteArray::mid(int pos, int len) const
{
    // The helper adjusts pos and len to the array's bounds, so the copy below relies on the
    // corrected values, not on the arguments as passed.
    switch (CEkContainerImplHelper::mid(d->size, &pos, &len)) {
    case CEkContainerImplHelper::Null:
        return CEkByteArray();
    case CEkContainerImplHelper::Empty:
        return CEkByteArray(CEkArrayData::sharedEmpty());
    case CEkContainerImplHelper::Full:
        return *this;
    case CEkContainerImplHelper::Subset:
        break;
    }
    return CEkByteArray(constData() + pos, len);
}

// Pads on the right: 3 bytes at width 5 gain two fill bytes. A longer array is cut to width only
// when truncate is set.
CEkByteArray CEkByteArray::leftJustified(int width, char fill, bool truncate) const
{
    if (width > d->size) {
        CEkByteArray result(width, Uninitialized);
        std::memcpy(result.d->data(), constData(), size_t(d->size));
        std::memset(static_cast<char*>(result.d->data()) + d->size, fill, size_t(width - d->size));
        return result;
    }
    return truncate ? left(width) : *this;
}

// Gives one piece more than there are separators: "a,,b" yields "a", an empty piece and "b", and
// an empty array yields one piece.
std::vector<CEkByteArray> CEkByteArray::split(char separator) const
{
    std::vector<CEkByteArray> pieces;
    int start = 0;
    for (int end; (end = indexOf(separator, start)) != -1; start = end + 1)
        pieces.push_back(mid(start, end - start));
    pieces.push_back(mid(start));
    return pieces;
}

CEkByteArray CEkByteArray::trimmed() const&
{
    const char* bytes = constData();
    int begin = 0;
    int end = d->size;
    while (begin < end && isSpace(bytes[begin]))
        ++begin;
    while (end > begin && isSpace(bytes[end - 1]))
        --end;
    // Nothing to trim, so the block is shared; an array of spaces alone becomes the shared empty
    // one.
    if (begin == 0 && end == d->size)
        return *this;
    if (begin == end)
        return CEkByteArray(CEkArrayData::sharedEmpty());
    return CEkByteArray(bytes + begin, end - begin);
}

CEkByteArray CEkByteArray::trimmed() &&
{
    // A block that others may still read cannot be edited, so this case goes to the copying
    // overload.
    if (d->needsDetach())
        return static_cast<const CEkByteArray&>(*this).trimmed();
    // A temporary's own block: trim in place, without a new allocation.
    char* bytes = static_cast<char*>(d->data());
    int begin = 0;
    int end = d->size;
    while (begin < end && isSpace(bytes[begin]))
        ++begin;
    while (end > begin && isSpace(bytes[end - 1]))
        --end;
    std::memmove(bytes, bytes + begin, size_t(end - begin));
    bytes[end - begin] = 0;
    d->size = end - begin;
    return std::move(*this);
}

CEkByteArray CEkByteArray::simplified() const
{
    if (d->size == 0)
        return *this;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(constData());
    const int size = d->size;
    // The input size is enough, because a space is written only where the input has at least one.
    CEkByteArray result(size, Uninitialized);
    char* out = static_cast<char*>(result.d->data());
    int length = 0;
    int i = 0;
    while (true) {
        while (i < size && isSpace(in[i]))
            ++i;
        while (i < size && !isSpace(in[i]))
            out[length++] = char(in[i++]);
        if (i == size)
            break;
        // Reached only when whitespace follows a word, or opens the run after it, so each run
        // becomes one space. "  a  b " gives "a b ", and the trailing space is dropped after the
        // loop.
        out[length++] = ' ';
    }
    if (length > 0 && out[length - 1] == ' ')
        --length;
    if (length == size && std::memcmp(out, in, size_t(size)) == 0)
        return *this;
    result.resize(length);
    return result;
}

CEkByteArray CEkByteArray::toLower() const
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(constData());
    int first = 0;
    // Looks for the first byte that would change; without one the block is shared and nothing is
    // allocated. Bytes are taken as Latin-1, not as UTF-8 sequences.
    while (first < d->size && kLower.map[in[first]] == in[first])
        ++first;
    if (first == d->size)
        return *this;
    CEkByteArray result(constData(), d->size);
    unsigned char* out = static_cast<unsigned char*>(result.d->data());
    for (int i = first; i < d->size; ++i)
        out[i] = kLower.map[out[i]];
    return result;
}

CEkByteArray CEkByteArray::toHex() const
{
    if (d->size == 0)
        return CEkByteArray();
    // Doubled in 64 bits, since the int product below could overflow. Each byte becomes two
    // digits, high half first: 0x3F gives "3f".
    if (int64_t(d->size) * 2 > kMaxByteArraySize)
        EkArrayAllocationFailure("CEkByteArray::toHex");
    static const char kDigits[] = "0123456789abcdef";
    CEkByteArray result(d->size * 2, Uninitialized);
    const unsigned char* in = reinterpret_cast<const unsigned char*>(constData());
    char* out = static_cast<char*>(result.d->data());
    for (int i = 0; i < d->size; ++i) {
        out[2 * i] = kDigits[in[i] >> 4];
        out[2 * i + 1] = kDigits[in[i] & 0xF];
    }
    return result;
}

// Orders by unsigned bytes, then by length: "ab" against "abc" gives 2 - 3 = -1. Only the sign
// carries meaning, and null equals empty.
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
    // The text ended first, so the array is greater. This also holds when its next byte is a zero:
    // "x" followed by a zero byte sorts after "x".
    if (i < a.size())
        return 1;
    return right[i] ? -1 : 0;
}
