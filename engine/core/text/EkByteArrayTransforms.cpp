/*
 * Derives new byte arrays from an existing one: parts, padding, pieces, trimmed or lowered text
 * and hex digits. Where the result equals the source, most methods return *this instead of
 * building a new array, and empty results often come from the shared empty block. The others
 * allocate an uninitialized array of the largest size needed, fill it through d->data(), and
 * shrink it if less was used. White space and case are decided byte by byte, without regard to
 * multi-byte encodings.
 */
#include "engine/core/text/EkByteArray.h"

#include "engine/core/text/EkContainerImplHelper.h"

#include <cstdint>
#include <cstring>

namespace {

// Narrower than CEkChar::isSpace: 0x85 and 0xA0 are not white space here.
bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Lowers 'A'-'Z' and the Latin-1 capitals 0xC0-0xDE except 0xD7.
struct LowerTable {
    unsigned char map[256];
    // The map() initializer is needed for a constexpr constructor before C++20, which must not
    // leave a member uninitialized.
    constexpr LowerTable() : map()
    {
        for (int c = 0; c < 256; ++c) {
            const bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
            map[c] = static_cast<unsigned char>(upper ? c + 32 : c);
        }
    }
};
constexpr LowerTable kLower;

// Narrows [begin, end) to exclude white space at both ends.
void trimBounds(const char* bytes, int* begin, int* end)
{
    while (*begin < *end && isSpace(static_cast<unsigned char>(bytes[*begin])))
        ++*begin;
    while (*end > *begin && isSpace(static_cast<unsigned char>(bytes[*end - 1])))
        --*end;
}

} // namespace

CEkByteArray CEkByteArray::left(int len) const
{
    // Tested first, so left(0) of a null array stays null, while left(0) of "abc" gives an empty
    // array that is not null.
    if (len >= d->size)
        return *this;
    if (len <= 0)
        return CEkByteArray(CEkArrayData::sharedEmpty());
    return CEkByteArray(constData(), len);
}

CEkByteArray CEkByteArray::mid(int pos, int len) const
{
    // The helper rewrites pos and len in place. With 5 bytes, mid(-2, 4) becomes pos 0, len 2;
    // mid(3, -1) becomes len 2; mid(5, 1) is Empty and mid(6, 1) is Null.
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

CEkByteArray CEkByteArray::leftJustified(int width, char fill, bool truncate) const
{
    if (width > d->size) {
        CEkByteArray result(width, Uninitialized);
        std::memcpy(result.d->data(), constData(), size_t(d->size));
        std::memset(static_cast<char*>(result.d->data()) + d->size, fill, size_t(width - d->size));
        return result;
    }
    // A width not above the size cuts the text only if truncate is set; otherwise the whole array
    // is returned.
    return truncate ? left(width) : *this;
}

std::vector<CEkByteArray> CEkByteArray::split(char separator) const
{
    std::vector<CEkByteArray> pieces;
    int start = 0;
    for (int end; (end = indexOf(separator, start)) != -1; start = end + 1)
        pieces.push_back(mid(start, end - start));
    // The rest after the last separator is added even when empty, so there is at least one piece:
    // "a,,b" gives "a", "", "b", and "a," gives "a", "".
    pieces.push_back(mid(start));
    return pieces;
}

CEkByteArray CEkByteArray::trimmed() const&
{
    const char* bytes = constData();
    int begin = 0;
    int end = d->size;
    trimBounds(bytes, &begin, &end);
    if (begin == 0 && end == d->size)
        return *this;
    if (begin == end)
        return CEkByteArray(CEkArrayData::sharedEmpty());
    return CEkByteArray(bytes + begin, end - begin);
}

CEkByteArray CEkByteArray::trimmed() &&
{
    // A block that must be detached cannot be edited in place, so the copying overload takes over.
    if (d->needsDetach())
        return static_cast<const CEkByteArray&>(*this).trimmed();
    // A temporary's own block: trim in place, without a new allocation.
    char* bytes = static_cast<char*>(d->data());
    int begin = 0;
    int end = d->size;
    trimBounds(bytes, &begin, &end);
    // The ranges may overlap, hence memmove, and the move comes before resize() so that the kept
    // bytes are not cut off.
    std::memmove(bytes, bytes + begin, size_t(end - begin));
    resize(end - begin);
    return std::move(*this);
}

CEkByteArray CEkByteArray::simplified() const
{
    if (d->size == 0)
        return *this;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(constData());
    const int size = d->size;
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
        // Reached only when in[i] is white space not yet skipped, so length is at most i and the
        // output fits into size bytes. " a  b " gives "a b " here, and the trailing space is
        // dropped after the loop.
        out[length++] = ' ';
    }
    if (length > 0 && out[length - 1] == ' ')
        --length;
    // Equal length does not prove equal text: "a\tb" keeps its length but its tab becomes a space.
    if (length == size && std::memcmp(out, in, size_t(size)) == 0)
        return *this;
    result.resize(length);
    return result;
}

CEkByteArray CEkByteArray::toLower() const
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(constData());
    int first = 0;
    // Looks for the first byte that changes; text already in lower case needs no new array.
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
    // The doubled size is tested in 64 bits, before the int multiplication below could overflow.
    if (int64_t(d->size) * 2 > kEkMaxByteArraySize)
        EkArrayAllocationFailure("CEkByteArray::toHex");
    static const char kDigits[] = "0123456789abcdef";
    CEkByteArray result(d->size * 2, Uninitialized);
    // Unsigned bytes keep the digit index within 0 to 15; 0x1F gives "1f", high digit first.
    const unsigned char* in = reinterpret_cast<const unsigned char*>(constData());
    char* out = static_cast<char*>(result.d->data());
    for (int i = 0; i < d->size; ++i) {
        out[2 * i] = kDigits[in[i] >> 4];
        out[2 * i + 1] = kDigits[in[i] & 0xF];
    }
    return result;
}
