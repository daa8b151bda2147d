/*
 * Implements how a CEkString obtains, resizes and gives up its block, along with the conversions
 * from and to 8-bit, UTF-16, UTF-32 and Qt text. Conversions handle null input themselves and pass
 * the rest to the codec functions. Changes of size go through resize and reallocData, which
 * provide an unshared block with enough room before units are written. A string's size leaves out
 * the zero terminator while a block's capacity counts it, which is why requests ask for size + 1.
 */
#include "engine/core/text/EkString.h"

#include "engine/core/text/EkCodePage.h"
#include "engine/core/text/EkTextCodec.h"

#include <QString>

#include <cstring>

namespace {

constexpr size_t kUnitSize = sizeof(CEkChar);

CEkArrayData* allocateUnits(size_t capacity, unsigned options, const char* where)
{
    return EkAllocateArrayOrDie(kUnitSize, capacity, options, where);
}

int unitLength(const CEkChar* units)
{
    int n = 0;
    while (units[n] != CEkChar())
        ++n;
    return n;
}

template <typename T>
int zeroTerminatedLength(const T* values)
{
    int n = 0;
    while (values[n])
        ++n;
    return n;
}

} // namespace

// Null and empty stay distinct: a null pointer gives the shared null block, a size of 0 the shared
// empty block. A negative size means the units end at the first zero unit.
CEkString::CEkString(const CEkChar* unicode, int size)
{
    if (!unicode) {
        d = CEkArrayData::sharedNull();
        return;
    }
    if (size < 0)
        size = unitLength(unicode);
    if (size == 0) {
        d = CEkArrayData::sharedEmpty();
        return;
    }
    d = allocateUnits(size_t(size) + 1, 0, "CEkString::CEkString");
    d->size = size;
    std::memcpy(units(), unicode, size_t(size) * kUnitSize);
    units()[size] = CEkChar();
}

CEkString::CEkString(CEkChar ch) : d(allocateUnits(2, 0, "CEkString::CEkString"))
{
    d->size = 1;
    units()[0] = ch;
    units()[1] = CEkChar();
}

// Sets the size and the terminator but leaves the units unset; the caller must fill them before
// they are read. A negative size counts as 0.
CEkString::CEkString(int size, Initialization)
    : d(allocateUnits(size_t(size < 0 ? 0 : size) + 1, 0, "CEkString::CEkString"))
{
    d->size = size < 0 ? 0 : size;
    units()[d->size] = CEkChar();
}

CEkString& CEkString::operator=(const CEkString& other) noexcept
{
    // The new reference is taken before the old one is released, so assigning a string to itself
    // cannot free its block.
    other.d->takeRef();
    release(d);
    d = other.d;
    return *this;
}

CEkString& CEkString::operator=(CEkString&& other) noexcept
{
    // A swap: other receives the old block and releases it when it is destroyed or assigned.
    CEkArrayData* old = d;
    d = other.d;
    other.d = old;
    return *this;
}

CEkString& CEkString::operator=(CEkChar ch)
{
    // Two units are the least that can hold the character and its terminator.
    if (!d->isShared() && d->alloc >= 2) {
        units()[0] = ch;
        units()[1] = CEkChar();
        d->size = 1;
    }
    else {
        *this = CEkString(ch);
    }
    return *this;
}

CEkString& CEkString::operator=(CEkLatin1String latin1)
{
    // The subtraction is signed, so a block with alloc 0 gives -1 and fails the test even for
    // empty text.
    if (latin1.data() && !d->isShared() && int(d->alloc) - 1 >= latin1.size()) {
        EkFromLatin1(units(), latin1.data(), size_t(latin1.size()));
        d->size = latin1.size();
        units()[d->size] = CEkChar();
    }
    else {
        *this = fromLatin1_helper(latin1.data(), latin1.size());
    }
    return *this;
}

CEkChar* CEkString::writableData()
{
    if (d->needsDetach())
        reallocData(uint32_t(d->size) + 1u);
    return units();
}

// The capacity includes the terminator and must be at least 1. An unshared block that is not raw
// data is reallocated; otherwise the units that fit are copied to a new block and this string's
// reference to the old one is released.
void CEkString::reallocData(uint32_t capacity, bool grow)
{
    unsigned options = d->detachOptions() | (grow ? unsigned(CEkArrayData::Grow) : 0u);
    if (!d->isShared() && !d->isRawData()) {
        d = EkReallocateArrayOrDie(d, kUnitSize, capacity, options, "CEkString::reallocData");
        return;
    }
    CEkArrayData* block = allocateUnits(capacity, options, "CEkString::reallocData");
    const int kept = std::min(int(capacity) - 1, d->size);
    block->size = kept;
    CEkChar* target = static_cast<CEkChar*>(block->data());
    std::memcpy(target, units(), size_t(kept) * kUnitSize);
    target[kept] = CEkChar();
    release(d);
    d = block;
}

void CEkString::resize(int size)
{
    if (size < 0)
        size = 0;
    // Shortening unshared raw data changes only the size; no terminator is written into that
    // memory.
    if (d->isRawData() && !d->isShared() && size < d->size) {
        d->size = size;
        return;
    }
    if (d->isShared() || uint32_t(size) + 1u > d->alloc)
        reallocData(uint32_t(size) + 1u, true);
    if (d->alloc) {
        d->size = size;
        units()[size] = CEkChar();
    }
}

void CEkString::resize(int size, CEkChar fill)
{
    const int oldSize = d->size;
    resize(size);
    // Runs only after growth, because i starts at the old size; the terminator set by resize() is
    // left alone.
    for (int i = oldSize; i < d->size; ++i)
        units()[i] = fill;
}

void CEkString::truncate(int position)
{
    if (position < d->size)
        resize(position);
}

void CEkString::chop(int n)
{
    if (n > 0)
        resize(d->size - n);
}

CEkString CEkString::fromUtf8(const char* utf8, int size)
{
    if (!utf8)
        return CEkString();
    return EkUtf8ToString(utf8, size);
}

CEkString CEkString::fromUtf8(const CEkByteArray& utf8)
{
    if (utf8.isNull())
        return CEkString();
    // The text ends at the first zero byte even though the array knows its size; the pointer
    // overload passes its size on unchanged.
    const void* zero = std::memchr(utf8.constData(), 0, size_t(utf8.size()));
    const int size = zero ? int(static_cast<const char*>(zero) - utf8.constData()) : utf8.size();
    return EkUtf8ToString(utf8.constData(), size);
}

CEkString CEkString::fromUtf8_helper(const char* utf8, int size)
{
    if (!utf8)
        return CEkString();
    if (size < 0)
        size = int(std::strlen(utf8));
    return EkUtf8ToString(utf8, size);
}

CEkString CEkString::fromLatin1_helper(const char* latin1, int size)
{
    if (!latin1)
        return CEkString();
    if (size < 0)
        size = int(std::strlen(latin1));
    if (size == 0)
        return CEkString(CEkArrayData::sharedEmpty());
    CEkString result(size, Uninitialized);
    EkFromLatin1(result.units(), latin1, size_t(size));
    return result;
}

CEkString CEkString::fromLatin1(const CEkByteArray& latin1)
{
    if (latin1.isNull())
        return CEkString();
    const void* zero = std::memchr(latin1.constData(), 0, size_t(latin1.size()));
    const int size =
        zero ? int(static_cast<const char*>(zero) - latin1.constData()) : latin1.size();
    return fromLatin1_helper(latin1.constData(), size);
}

CEkString CEkString::fromLocal8Bit(const char* local8Bit, int size)
{
    if (!local8Bit)
        return CEkString();
    // Empty text is answered here because EkMultiByteToWideChar would return the null string for a
    // count of 0.
    if (size == 0 || (size < 0 && !*local8Bit))
        return CEkString(CEkArrayData::sharedEmpty());
    return EkMultiByteToWideChar(local8Bit, size);
}

CEkString CEkString::fromUcs4(const char32_t* ucs4, int size)
{
    if (!ucs4)
        return CEkString();
    if (size < 0)
        size = zeroTerminatedLength(ucs4);
    // The decoder takes a byte count, four for each UTF-32 value.
    return EkUcs4Decode(reinterpret_cast<const char*>(ucs4), size * 4);
}

CEkString CEkString::fromUtf16(const char16_t* utf16, int size)
{
    if (!utf16)
        return CEkString();
    if (size < 0)
        size = zeroTerminatedLength(utf16);
    return EkUtf16Decode(reinterpret_cast<const char*>(utf16), size * 2);
}

CEkString CEkString::fromQString(const QString& string)
{
    // Any empty QString becomes the null string, and toQString() does the same in reverse, so the
    // difference between null and empty is lost on this path.
    if (string.isEmpty())
        return CEkString();
    return CEkString(reinterpret_cast<const CEkChar*>(string.utf16()), string.size());
}

QString CEkString::toQString() const
{
    if (isEmpty())
        return QString();
    return QString(reinterpret_cast<const QChar*>(units()), d->size);
}

CEkByteArray CEkString::toUtf8() const
{
    if (isNull())
        return CEkByteArray();
    return EkUtf8Encode(units(), d->size);
}

CEkByteArray CEkString::toLatin1() const&
{
    if (isNull())
        return CEkByteArray();
    // One byte for each unit, so the result size is known in advance.
    CEkByteArray result(d->size, CEkByteArray::Uninitialized);
    EkToLatin1(result.data(), units(), size_t(d->size));
    return result;
}

CEkByteArray CEkString::toLatin1_helper_inplace(CEkString& temporary)
{
    // The byte array cannot adopt a string block here, so the temporary is
    // narrowed into a new array and released.
    CEkByteArray result = temporary.toLatin1();
    temporary.clear();
    return result;
}

CEkByteArray CEkString::toLocal8Bit_helper(const CEkChar* unicode, int size)
{
    if (!unicode)
        return CEkByteArray();
    return EkWideCharToMultiByte(unicode, size);
}

CEkString CEkLatin1String::toString() const
{
    return CEkString::fromLatin1_helper(m_data, m_size);
}

CEkString operator+(const CEkString& a, const CEkString& b)
{
    CEkString result(a);
    result.append(b);
    return result;
}

CEkString operator+(const CEkString& a, const char* utf8)
{
    CEkString result(a);
    // A null pointer appends the null string, and strlen is not called on it.
    result.append(CEkString::fromUtf8(utf8, utf8 ? int(std::strlen(utf8)) : 0));
    return result;
}

CEkString operator+(const char* utf8, const CEkString& b)
{
    CEkString result(utf8);
    result.append(b);
    return result;
}

CEkString operator+(const CEkString& a, CEkChar ch)
{
    CEkString result(a);
    result.append(ch);
    return result;
}

CEkString operator+(CEkChar ch, const CEkString& b)
{
    CEkString result(ch);
    result.append(b);
    return result;
}
