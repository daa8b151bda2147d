#pragma once

#include "engine/core/text/EkArrayData.h"

#include <vector>

class QByteArray;

// The largest byte array: its block, header included, stays below 2^31 bytes.
constexpr int kEkMaxByteArraySize = 0x7FFFFFE6;

// The engine's implicitly shared, copy-on-write array of bytes. One zero byte
// always follows the contents inside the block (except for arrays made with
// fromRawData), so constData() can be handed to C functions.
class CEkByteArray {
public:
    enum UninitializedTag { Uninitialized };

    CEkByteArray() noexcept : d(CEkArrayData::sharedNull()) {}
    // Absent data gives the null array; a negative size reads up to the first zero byte.
    CEkByteArray(const char* data, int size = -1);
    // size copies of ch; a size of 0 or less gives the (non-null) empty array.
    CEkByteArray(int size, char ch);
    // size bytes of undefined content, terminated.
    CEkByteArray(int size, UninitializedTag);
    CEkByteArray(const CEkByteArray& other) noexcept : d(other.d) { d->takeRef(); }
    CEkByteArray(CEkByteArray&& other) noexcept : d(other.d)
    {
        other.d = CEkArrayData::sharedNull();
    }
    ~CEkByteArray() { release(d); }

    CEkByteArray& operator=(const CEkByteArray& other) noexcept;
    CEkByteArray& operator=(CEkByteArray&& other) noexcept
    {
        swap(other);
        return *this;
    }
    CEkByteArray& operator=(const char* text);
    void swap(CEkByteArray& other) noexcept
    {
        CEkArrayData* t = d;
        d = other.d;
        other.d = t;
    }

    // Wraps bytes the caller owns and keeps alive and unchanged while any
    // array shares them; any write copies them first. No terminator is added.
    static CEkByteArray fromRawData(const char* data, int size);
    // An empty toolkit array gives the null array.
    static CEkByteArray fromQByteArray(const QByteArray& bytes);
    QByteArray toQByteArray() const;

    int size() const { return d->size; }
    int length() const { return d->size; }
    int capacity() const { return d->alloc ? int(d->alloc) - 1 : 0; }
    bool isEmpty() const { return d->size == 0; }
    bool isNull() const { return d == CEkArrayData::sharedNull(); }
    bool isSharedWith(const CEkByteArray& other) const { return d == other.d; }

    const char* constData() const { return static_cast<const char*>(d->data()); }
    const char* data() const { return constData(); }
    // Detaches a shared or raw array first; on the null array leaves an empty,
    // non-null array.
    char* data();
    char at(int i) const { return constData()[i]; }
    char operator[](int i) const { return constData()[i]; }
    const char* begin() const { return constData(); }
    const char* end() const { return constData() + size(); }

    // This array when its block is terminated, else a terminated copy.
    CEkByteArray nulTerminated() const;
    void reallocData(unsigned capacity, unsigned options);
    void resize(int size);
    // Room for `size` bytes kept from now on, so that appends up to it
    // never move the bytes.
    void reserve(int size);
    void truncate(int pos);
    void chop(int n);
    void clear();

    CEkByteArray& append(const CEkByteArray& other);
    CEkByteArray& append(char ch);
    CEkByteArray& append(const char* text);
    CEkByteArray& append(const char* data, int len);
    CEkByteArray& prepend(const CEkByteArray& other);
    CEkByteArray& prepend(const char* data, int len);
    // A position beyond the end pads the gap with spaces.
    CEkByteArray& insert(int pos, const char* data, int len);
    CEkByteArray& insert(int pos, const CEkByteArray& other);
    CEkByteArray& replace(const CEkByteArray& before, const CEkByteArray& after);
    CEkByteArray& replace(const char* before, int beforeLen, const char* after, int afterLen);
    CEkByteArray& operator+=(const CEkByteArray& other) { return append(other); }
    CEkByteArray& operator+=(const char* text) { return append(text); }
    CEkByteArray& operator+=(char ch) { return append(ch); }

    int indexOf(char ch, int from = 0) const;
    int indexOf(const CEkByteArray& pattern, int from = 0) const;
    int lastIndexOf(char ch, int from = -1) const;
    bool startsWith(const char* prefix) const;
    bool endsWith(char ch) const;
    bool endsWith(const char* suffix) const;

    CEkByteArray left(int len) const;
    CEkByteArray mid(int pos, int len = -1) const;
    CEkByteArray leftJustified(int width, char fill = ' ', bool truncate = false) const;
    std::vector<CEkByteArray> split(char separator) const;
    CEkByteArray trimmed() const&;
    CEkByteArray trimmed() &&;
    CEkByteArray simplified() const;
    CEkByteArray toLower() const;
    CEkByteArray toHex() const;

    // Digits '0'-'9' then 'a'-'z'; the base must be 2 to 36. A negative value
    // is written with '-' in base 10 only; other bases show its bits.
    CEkByteArray& setNum(long long value, int base = 10);
    CEkByteArray& setNum(unsigned long long value, int base = 10);
    static CEkByteArray number(int value, int base = 10);
    static CEkByteArray number(unsigned value, int base = 10);
    static CEkByteArray number(long long value, int base = 10);
    static CEkByteArray number(unsigned long long value, int base = 10);
    // printf-style formatting with the format letter ('e', 'f', 'g', ...).
    static CEkByteArray number(double value, char format = 'g', int precision = 6);

    // Parsers: surrounding white space is allowed; failure gives 0 and *ok false.
    int toInt(bool* ok = nullptr, int base = 10) const;
    unsigned toUInt(bool* ok = nullptr, int base = 10) const;
    long long toLongLong(bool* ok = nullptr, int base = 10) const;
    unsigned long long toULongLong(bool* ok = nullptr, int base = 10) const;
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;

private:
    friend CEkByteArray EkUncompress(const unsigned char* data, int nbytes);
    // Takes over the caller's reference to the block.
    explicit CEkByteArray(CEkArrayData* block) noexcept : d(block) {}
    static void release(CEkArrayData* block)
    {
        if (block->dropRef())
            CEkArrayData::deallocate(block);
    }
    void detach();
    // Whether the bytes lie inside this array's block (terminator included).
    bool pointsInto(const char* bytes) const
    {
        const auto address = reinterpret_cast<uintptr_t>(bytes);
        const auto begin = reinterpret_cast<uintptr_t>(constData());
        return address >= begin && address <= begin + uintptr_t(size());
    }
    void appendBytes(const char* bytes, int len);
    // Makes room for `extra` more bytes (never shared, raw or too small
    // afterwards); inline because every append passes here.
    void reserveExtra(int extra)
    {
        if (d->needsDetach() || uint64_t(d->size) + uint64_t(extra) + 1 > d->alloc)
            growBy(extra);
    }
    void growBy(int extra);
    void replaceSameLength(const char* before, int len, const char* after);
    void replaceWithShorter(const char* before, int beforeLen, const char* after, int afterLen);
    void replaceWithLonger(const char* before, int beforeLen, const char* after, int afterLen);

    CEkArrayData* d;
};

// Three-way comparison of unsigned bytes; the shorter array orders first when
// one is a prefix of the other. Null and empty compare equal.
int EkByteArrayCompare(const CEkByteArray& a, const CEkByteArray& b);
// An absent C string compares as empty.
int EkByteArrayCompare(const CEkByteArray& a, const char* b);

inline bool operator==(const CEkByteArray& a, const CEkByteArray& b)
{
    return EkByteArrayCompare(a, b) == 0;
}
inline bool operator!=(const CEkByteArray& a, const CEkByteArray& b)
{
    return !(a == b);
}
inline bool operator<(const CEkByteArray& a, const CEkByteArray& b)
{
    return EkByteArrayCompare(a, b) < 0;
}
inline bool operator>(const CEkByteArray& a, const CEkByteArray& b)
{
    return b < a;
}
inline bool operator<=(const CEkByteArray& a, const CEkByteArray& b)
{
    return !(b < a);
}
inline bool operator>=(const CEkByteArray& a, const CEkByteArray& b)
{
    return !(a < b);
}
inline bool operator==(const CEkByteArray& a, const char* b)
{
    return EkByteArrayCompare(a, b) == 0;
}
inline bool operator!=(const CEkByteArray& a, const char* b)
{
    return !(a == b);
}

// Number parsing on zero-terminated bytes: leading and trailing white space
// (9-13, 32, 0x85, 0xA0) is skipped; failure gives 0 and *ok false.
long long EkStrToLongLong(const char* text, bool* ok, int base = 10);
unsigned long long EkStrToULongLong(const char* text, bool* ok, int base = 10);

// Inflates zlib data preceded by the uncompressed size as 4 big-endian bytes.
// Failures log a warning and give the null array.
CEkByteArray EkUncompress(const unsigned char* data, int nbytes);
