/*
 * Declares the engine's string, a view of Latin-1 text and a view of part of an engine string. A
 * CEkString is a single pointer to a counted block: copying takes a reference, take() hands the
 * block on, and release() frees it when dropRef() reports that it can go. Readers use units()
 * directly, whereas a writer must first make sure that the block is unshared and large enough, and
 * fetch units() only afterwards, since reallocData may replace the block. Overloads for
 * temporaries pass the string itself to a helper. The comparison operators at the end reduce to a
 * few basic ones.
 */
#pragma once

#include "engine/core/text/EkArrayData.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkChar.h"

#include <cstring>
#include <vector>

// CEkLatin1String below names the string classes before they are defined. CEkStringList and
// QString stay incomplete here, so code that uses such a result needs their full definitions.
class CEkString;
class CEkStringList;
class CEkStringRef;
class QString;

// A view of 8-bit text; each byte is the code point U+0000-U+00FF of the same
// value.
class CEkLatin1String {
public:
    constexpr CEkLatin1String() noexcept : m_size(0), m_data(nullptr) {}
    // A null pointer is accepted and gives a null view of size 0. The text is not copied, so it
    // must outlive the view.
    explicit CEkLatin1String(const char* text) noexcept
        : m_size(text ? int(std::strlen(text)) : 0), m_data(text)
    {
    }
    // The size is taken as given, so the bytes need no terminator and may include zeros.
    constexpr CEkLatin1String(const char* text, int size) noexcept : m_size(size), m_data(text) {}

    const char* latin1() const { return m_data; }
    const char* data() const { return m_data; }
    int size() const { return m_size; }
    // Null and empty differ: a view of "" has size 0 but is not null.
    bool isNull() const { return !m_data; }
    bool isEmpty() const { return !m_size; }

    CEkString toString() const;

    bool operator==(const CEkStringRef& other) const;
    bool operator!=(const CEkStringRef& other) const { return !(*this == other); }

private:
    int m_size;
    const char* m_data;
};

// The engine's implicitly shared, copy-on-write string of UTF-16 code units
// in a shared array block. Copies share the block; the first write to a
// shared block copies it.
class CEkString {
public:
    // A tag that tells the constructor taking a bare size apart from the others.
    enum Initialization { Uninitialized };

    // Allocates nothing and takes no reference; it just points at the shared null block.
    CEkString() noexcept : d(CEkArrayData::sharedNull()) {}
    CEkString(const CEkChar* unicode, int size = -1);
    CEkString(CEkChar ch);
    CEkString(int size, Initialization);
    // UTF-8 text, up to the first zero byte.
    CEkString(const char* utf8) : d(fromUtf8_helper(utf8, -1).take()) {}
    // take() moves the block out of the temporary result, so no reference is added and none has to
    // be dropped.
    CEkString(CEkLatin1String latin1) : d(fromLatin1_helper(latin1.data(), latin1.size()).take()) {}
    CEkString(const CEkString& other) noexcept : d(other.d) { d->takeRef(); }
    // Leaves other null, unlike move assignment, which gives other this string's former block.
    CEkString(CEkString&& other) noexcept : d(other.take()) {}
    ~CEkString() { release(d); }

    CEkString& operator=(const CEkString& other) noexcept;
    CEkString& operator=(CEkString&& other) noexcept;
    CEkString& operator=(CEkChar ch);
    CEkString& operator=(CEkLatin1String latin1);
    // Builds a new string and swaps it in, so the old units stay readable until the conversion is
    // done, even if utf8 is a null pointer or depends on them.
    CEkString& operator=(const char* utf8) { return *this = fromUtf8_helper(utf8, -1); }

    int size() const { return d->size; }
    int length() const { return d->size; }
    // Units the block holds without growing, terminator excluded.
    int capacity() const { return d->alloc ? int(d->alloc) - 1 : 0; }
    // Compares block addresses, so an empty string that has a block of its own is not null.
    bool isNull() const { return d == CEkArrayData::sharedNull(); }
    bool isEmpty() const { return d->size == 0; }
    // Looks at sharing alone, while writableData() asks needsDetach().
    bool isDetached() const { return !d->isShared(); }
    // True means the same block and therefore the same text; false says nothing about whether the
    // texts are equal.
    bool isSharedWith(const CEkString& other) const { return d == other.d; }

    const CEkChar* unicode() const { return units(); }
    const CEkChar* constData() const { return units(); }
    // Terminated units for reading (for instance a zero-terminated wide path);
    // a shared block is not detached.
    const CEkChar* data() const { return units(); }
    // Units for writing: a shared block is detached first.
    CEkChar* writableData();
    // The cast relies on CEkChar being exactly one 16-bit unit, which EkChar.h asserts.
    const char16_t* utf16() const { return reinterpret_cast<const char16_t*>(units()); }
    // The index is not checked; the caller keeps it within the text.
    CEkChar at(int i) const { return units()[i]; }
    CEkChar operator[](int i) const { return units()[i]; }
    const CEkChar* begin() const { return units(); }
    const CEkChar* end() const { return units() + d->size; }

    void resize(int size);
    void resize(int size, CEkChar fill);
    void truncate(int position);
    void chop(int n);
    // The move assignment swaps the old block into the temporary, which releases it. The string
    // ends up null, and its capacity is not kept.
    void clear() { *this = CEkString(); }

    // Conversions in.
    static CEkString fromUtf8(const char* utf8, int size);
    static CEkString fromUtf8(const CEkByteArray& utf8);
    static CEkString fromUtf8_helper(const char* utf8, int size);
    static CEkString fromLatin1_helper(const char* latin1, int size);
    static CEkString fromLatin1(const CEkByteArray& latin1);
    static CEkString fromLatin1(const char* latin1, int size = -1)
    {
        return fromLatin1_helper(latin1, size);
    }
    static CEkString fromLocal8Bit(const char* local8Bit, int size = -1);
    static CEkString fromUcs4(const char32_t* ucs4, int size = -1);
    static CEkString fromUtf16(const char16_t* utf16, int size = -1);
    static CEkString fromQString(const QString& string);

    // Conversions out.
    QString toQString() const;
    CEkByteArray toUtf8() const;
    CEkByteArray toLatin1() const&;
    // In a && method *this may be emptied; the helper clears the string after narrowing it.
    CEkByteArray toLatin1() && { return toLatin1_helper_inplace(*this); }
    CEkByteArray toLocal8Bit() const { return toLocal8Bit_helper(units(), d->size); }
    static CEkByteArray toLatin1_helper_inplace(CEkString& temporary);
    static CEkByteArray toLocal8Bit_helper(const CEkChar* unicode, int size);

    // Search and comparison.
    int indexOf(const CEkString& needle, int from = 0, CaseSensitivity cs = CaseSensitive) const;
    int indexOf(CEkChar ch, int from = 0, CaseSensitivity cs = CaseSensitive) const;
    int indexOf(CEkLatin1String needle, int from = 0, CaseSensitivity cs = CaseSensitive) const;
    int lastIndexOf(CEkChar ch, int from = -1, CaseSensitivity cs = CaseSensitive) const;
    bool contains(CEkChar ch, CaseSensitivity cs = CaseSensitive) const
    {
        return indexOf(ch, 0, cs) != -1;
    }
    bool contains(const CEkString& needle, CaseSensitivity cs = CaseSensitive) const
    {
        return indexOf(needle, 0, cs) != -1;
    }
    bool startsWith(const CEkString& needle, CaseSensitivity cs = CaseSensitive) const;
    bool startsWith(CEkChar ch, CaseSensitivity cs = CaseSensitive) const;
    bool startsWith(CEkLatin1String needle, CaseSensitivity cs = CaseSensitive) const;
    bool endsWith(const CEkString& needle, CaseSensitivity cs = CaseSensitive) const;
    bool endsWith(CEkChar ch, CaseSensitivity cs = CaseSensitive) const;
    bool endsWith(CEkLatin1String needle, CaseSensitivity cs = CaseSensitive) const;
    int compare(const CEkString& other, CaseSensitivity cs = CaseSensitive) const;
    int compare(CEkLatin1String other, CaseSensitivity cs = CaseSensitive) const;
    static int compare_helper(const CEkChar* a, int aSize, const CEkChar* b, int bSize,
                              CaseSensitivity cs = CaseSensitive);
    static int compare_helper(const CEkChar* a, int aSize, CEkLatin1String b,
                              CaseSensitivity cs = CaseSensitive);
    static int compare_helper(const CEkChar* a, int aSize, const char* utf8, int utf8Size,
                              CaseSensitivity cs = CaseSensitive);
    int findStringLatin1(CEkLatin1String needle, int from, CaseSensitivity cs) const;

    // Editing.
    CEkString& append(CEkChar ch)
    {
        // Room is needed for the new unit and the terminator: a string of 3 units needs alloc to
        // be at least 5. The grow flag is passed because appending tends to be repeated.
        if (d->needsDetach() || uint32_t(d->size) + 2u > d->alloc)
            reallocData(uint32_t(d->size) + 2u, true);
        // Fetched after the possible reallocation, which would leave an earlier pointer dangling.
        CEkChar* u = units();
        u[d->size] = ch;
        // The size is raised first, so the terminator lands just behind the new unit.
        u[++d->size] = CEkChar();
        return *this;
    }
    CEkString& append(const CEkString& other);
    CEkString& append(const CEkStringRef& other);
    CEkString& append(CEkLatin1String latin1);
    CEkString& append(const CEkChar* unicode, int size);
    // Converts through a temporary string, so a null pointer appends the null string.
    CEkString& append(const char* utf8) { return append(CEkString(utf8)); }
    CEkString& operator+=(CEkChar ch) { return append(ch); }
    CEkString& operator+=(const CEkString& other) { return append(other); }
    CEkString& operator+=(const CEkStringRef& other) { return append(other); }
    CEkString& operator+=(CEkLatin1String latin1) { return append(latin1); }
    CEkString& operator+=(const char* utf8) { return append(utf8); }
    CEkString& insert(int position, const CEkChar* unicode, int size);
    CEkString& insert(int position, CEkChar ch);
    CEkString& insert(int position, CEkLatin1String latin1);
    CEkString& insert(int position, const CEkString& other)
    {
        return insert(position, other.constData(), other.size());
    }
    CEkString& remove(int position, int n);
    CEkString& replace(const CEkChar* before, int beforeSize, const CEkChar* after, int afterSize,
                       CaseSensitivity cs = CaseSensitive);
    CEkString& replace(const CEkString& before, const CEkString& after,
                       CaseSensitivity cs = CaseSensitive)
    {
        // Hands over bare pointers and sizes, so null and empty arguments look alike by size from
        // here on.
        return replace(before.constData(), before.size(), after.constData(), after.size(), cs);
    }
    CEkString& replace(CEkLatin1String before, const CEkString& after,
                       CaseSensitivity cs = CaseSensitive);
    CEkString& replace(CEkChar before, CEkChar after, CaseSensitivity cs = CaseSensitive);

    // Parts as copies and views.
    CEkString left(int n) const;
    CEkString right(int n) const;
    CEkString mid(int position, int n = -1) const;
    CEkStringRef leftRef(int n) const;
    CEkStringRef rightRef(int n) const;
    CEkStringRef midRef(int position, int n = -1) const;

    // Splitting.
    CEkStringList split(const CEkString& separator, SplitBehavior behavior = KeepEmptyParts,
                        CaseSensitivity cs = CaseSensitive) const;
    CEkStringList split(CEkChar separator, SplitBehavior behavior = KeepEmptyParts,
                        CaseSensitivity cs = CaseSensitive) const;
    std::vector<CEkStringRef> splitRef(CEkChar separator, SplitBehavior behavior = KeepEmptyParts,
                                       CaseSensitivity cs = CaseSensitive) const;
    static std::vector<CEkStringRef> splitRef_helper(const CEkString* string, int position,
                                                     int size, const CEkChar* separator,
                                                     int separatorSize, SplitBehavior behavior,
                                                     CaseSensitivity cs);

    // White space and case. The rvalue forms reuse a temporary's block when
    // they can and leave the temporary null.
    CEkString trimmed() const& { return trimmed_helper(*this); }
    // Inside a method *this is an lvalue, so this call picks the overload taking CEkString&, while
    // the const form above picks the one taking const CEkString&.
    CEkString trimmed() && { return trimmed_helper(*this); }
    CEkString simplified() const&
    {
        // The helper takes a string it may consume, so it gets a copy. The copy costs one
        // reference, and because the block is then shared, writing to it must detach first and
        // this string stays as it was.
        CEkString copy(*this);
        return simplified_helper(copy);
    }
    CEkString simplified() && { return simplified_helper(*this); }
    CEkString toLower() const&
    {
        CEkString copy(*this);
        // The flag selects the direction: false lowers, true raises.
        return caseMapped(copy, false);
    }
    CEkString toLower() && { return caseMapped(*this, false); }
    CEkString toUpper() const&
    {
        // As in simplified(), the copy protects this string's block from being changed by the
        // helper.
        CEkString copy(*this);
        return caseMapped(copy, true);
    }
    CEkString toUpper() && { return caseMapped(*this, true); }
    static CEkString trimmed_helper(const CEkString& string);
    static CEkString trimmed_helper(CEkString& temporary);

    // Formatting and parsing.
    CEkString arg(const CEkString& a, int fieldWidth = 0, CEkChar fill = u' ') const;
    CEkString arg(const char* a, int fieldWidth = 0, CEkChar fill = u' ') const
    {
        // A null pointer becomes the null string before it is passed on.
        return arg(CEkString(a), fieldWidth, fill);
    }
    CEkString arg(double a, int fieldWidth = 0, char format = 'g', int precision = 6,
                  CEkChar fill = u' ') const;
    CEkString arg(long long a, int fieldWidth = 0, int base = 10, CEkChar fill = u' ') const;
    CEkString arg(unsigned long long a, int fieldWidth = 0, int base = 10,
                  CEkChar fill = u' ') const;
    // The narrower integer forms widen to the 64-bit overload of the same signedness, so -1 stays
    // -1 and the largest unsigned value does not turn negative.
    CEkString arg(long a, int fieldWidth = 0, int base = 10, CEkChar fill = u' ') const
    {
        return arg(static_cast<long long>(a), fieldWidth, base, fill);
    }
    CEkString arg(unsigned long a, int fieldWidth = 0, int base = 10, CEkChar fill = u' ') const
    {
        return arg(static_cast<unsigned long long>(a), fieldWidth, base, fill);
    }
    // An exact int overload is needed: without it arg(5) would be ambiguous, as int converts
    // equally well to long long, unsigned long long and double.
    CEkString arg(int a, int fieldWidth = 0, int base = 10, CEkChar fill = u' ') const
    {
        return arg(static_cast<long long>(a), fieldWidth, base, fill);
    }
    CEkString arg(unsigned a, int fieldWidth = 0, int base = 10, CEkChar fill = u' ') const
    {
        return arg(static_cast<unsigned long long>(a), fieldWidth, base, fill);
    }

    static CEkString number(int value, int base = 10);
    static CEkString number(unsigned value, int base = 10);
    static CEkString number(long value, int base = 10);
    static CEkString number(unsigned long value, int base = 10);
    static CEkString number(long long value, int base = 10);
    static CEkString number(unsigned long long value, int base = 10);
    static CEkString number(double value, char format = 'g', int precision = 6);

    int toInt(bool* ok = nullptr, int base = 10) const;
    unsigned toUInt(bool* ok = nullptr, int base = 10) const;
    long long toLongLong(bool* ok = nullptr, int base = 10) const;
    unsigned long long toULongLong(bool* ok = nullptr, int base = 10) const;
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;
    static long long toIntegral_helper(const CEkChar* unicode, int size, bool* ok, int base);
    // Differs from the overload above in the type of size: an int size selects the signed result,
    // an unsigned size the unsigned one. Changing the type of that argument at a call therefore
    // changes how the text is parsed.
    static unsigned long long toIntegral_helper(const CEkChar* unicode, unsigned size, bool* ok,
                                                int base);

    // The capacity counts the terminator, so a text of n units needs n + 1. A smaller capacity
    // cuts the text when a new block has to be made.
    void reallocData(uint32_t capacity, bool grow = false);

    // For the other string classes of the engine: the block and its units.
    CEkArrayData* data_ptr() const { return d; }

private:
    friend class CEkStringRef;

    // Adopts the block without taking a reference; the caller passes on one it holds, or a shared
    // static-like block such as sharedEmpty().
    explicit CEkString(CEkArrayData* block) noexcept : d(block) {}
    // Returns writable units even from a const string and checks nothing, so each writer has to
    // rule out a shared block first.
    CEkChar* units() const { return static_cast<CEkChar*>(d->data()); }
    // Gives up the block together with its reference. The string becomes null so that its
    // destructor does not release the same block again.
    CEkArrayData* take() noexcept
    {
        CEkArrayData* block = d;
        d = CEkArrayData::sharedNull();
        return block;
    }
    // Drops one reference and frees the block only if dropRef() says so; the caller must not use
    // the pointer afterwards.
    static void release(CEkArrayData* block)
    {
        if (block->dropRef())
            CEkArrayData::deallocate(block);
    }
    static CEkString simplified_helper(CEkString& temporary);
    static CEkString caseMapped(CEkString& temporary, bool upper);
    void replace_helper(const int* indices, int count, int beforeSize, const CEkChar* after,
                        int afterSize);

    // Not a null pointer at any time: the null string has the shared null block, which is why
    // methods read d->size without a test.
    CEkArrayData* d;
};

// A view of part of an engine string: the string's units from position on,
// size units long. It stays valid only while its string lives unchanged; a
// view without string reads as an empty text.
class CEkStringRef {
public:
    constexpr CEkStringRef() noexcept : m_string(nullptr), m_position(0), m_size(0) {}
    // Stores the range unchecked; the caller must keep position and size within the string.
    CEkStringRef(const CEkString* string, int position, int size) noexcept
        : m_string(string), m_position(position), m_size(size)
    {
    }
    // The size is copied now, so a view of the whole string does not follow when the string later
    // grows or shrinks. A null pointer gives a view of size 0.
    CEkStringRef(const CEkString* string) noexcept
        : m_string(string), m_position(0), m_size(string ? string->size() : 0)
    {
    }

    const CEkString* string() const { return m_string; }
    int position() const { return m_position; }
    int size() const { return m_size; }
    int length() const { return m_size; }
    // Depends on the string and not on the range: a view of size 0 into a non-null string is empty
    // but not null.
    bool isNull() const { return !m_string || m_string->isNull(); }
    bool isEmpty() const { return m_size == 0; }

    const CEkChar* unicode() const;
    const CEkChar* constData() const { return unicode(); }
    const CEkChar* data() const { return unicode(); }
    // The index counts from the start of the view, not of the string, and is not checked.
    CEkChar at(int i) const { return unicode()[i]; }
    CEkChar operator[](int i) const { return unicode()[i]; }
    const CEkChar* begin() const { return unicode(); }
    // In general this is not a terminator: the string's text may go on behind the view, so readers
    // must go by size().
    const CEkChar* end() const { return unicode() + m_size; }

    CEkString toString() const;
    CEkByteArray toUtf8() const;
    CEkByteArray toLatin1() const;

    CEkStringRef mid(int position, int n = -1) const;
    CEkStringRef trimmed() const;
    CEkStringRef appendTo(CEkString* target) const;
    std::vector<CEkStringRef> split(const CEkString& separator,
                                    SplitBehavior behavior = KeepEmptyParts,
                                    CaseSensitivity cs = CaseSensitive) const;
    std::vector<CEkStringRef> split(CEkChar separator, SplitBehavior behavior = KeepEmptyParts,
                                    CaseSensitivity cs = CaseSensitive) const;

    int indexOf(CEkChar ch, int from = 0, CaseSensitivity cs = CaseSensitive) const;
    bool startsWith(CEkChar ch, CaseSensitivity cs = CaseSensitive) const;
    bool endsWith(CEkChar ch, CaseSensitivity cs = CaseSensitive) const;
    bool startsWith(CEkLatin1String needle, CaseSensitivity cs = CaseSensitive) const;

    int toInt(bool* ok = nullptr, int base = 10) const;
    unsigned toUInt(bool* ok = nullptr, int base = 10) const;
    double toDouble(bool* ok = nullptr) const;
    float toFloat(bool* ok = nullptr) const;

private:
    // Not owned, and it is the address of the string object rather than of its block. A view of a
    // temporary string dangles once the temporary is destroyed, even if another copy keeps the
    // block alive.
    const CEkString* m_string;
    int m_position;
    int m_size;
};

bool operator==(const CEkString& a, const CEkString& b);
bool operator==(const CEkString& a, const CEkStringRef& b);
bool operator==(const CEkStringRef& a, const CEkStringRef& b);
bool operator==(const CEkString& a, CEkLatin1String b);
bool operator==(const CEkString& a, const char* utf8);
bool operator<(const CEkString& a, const CEkString& b);
bool operator>(const CEkString& a, CEkLatin1String b);

inline bool operator==(const CEkStringRef& a, const CEkString& b)
{
    // Swapping the operands selects the overload declared above with the string on the left, so
    // each mixed pair is compared by one implementation.
    return b == a;
}
inline bool operator==(CEkLatin1String a, const CEkString& b)
{
    return b == a;
}
inline bool operator==(const char* a, const CEkString& b)
{
    // Resolves to the overload that takes the UTF-8 pointer on the right.
    return b == a;
}
inline bool operator!=(const CEkString& a, const CEkString& b)
{
    return !(a == b);
}
inline bool operator!=(const CEkString& a, const CEkStringRef& b)
{
    return !(a == b);
}
inline bool operator!=(const CEkStringRef& a, const CEkString& b)
{
    // The operands are swapped here too, which reaches the string and view overload directly.
    return !(b == a);
}
inline bool operator!=(const CEkStringRef& a, const CEkStringRef& b)
{
    return !(a == b);
}
inline bool operator!=(const CEkString& a, CEkLatin1String b)
{
    return !(a == b);
}
inline bool operator!=(CEkLatin1String a, const CEkString& b)
{
    return !(b == a);
}
inline bool operator!=(const CEkString& a, const char* utf8)
{
    return !(a == utf8);
}
inline bool operator!=(const char* utf8, const CEkString& b)
{
    return !(b == utf8);
}
inline bool operator>(const CEkString& a, const CEkString& b)
{
    // Together with <= and >= below, this rests on the single operator< for two strings, so a
    // change of ordering there reaches all four. For "a" and "b", "b" > "a" is evaluated as "a" <
    // "b".
    return b < a;
}
inline bool operator<=(const CEkString& a, const CEkString& b)
{
    return !(b < a);
}
inline bool operator>=(const CEkString& a, const CEkString& b)
{
    return !(a < b);
}

// Each form returns a new string and leaves its operands unchanged. The overloads with const char*
// read the bytes as UTF-8 up to the first zero.
CEkString operator+(const CEkString& a, const CEkString& b);
CEkString operator+(const CEkString& a, const char* utf8);
CEkString operator+(const char* utf8, const CEkString& b);
CEkString operator+(const CEkString& a, CEkChar ch);
CEkString operator+(CEkChar ch, const CEkString& b);
