/*
 * Searches and compares UTF-16 text, first as free functions on pointer and length, then as
 * CEkString members and operators built on them. EkFindString() settles the start position and the
 * simple cases, then hands single units to EkFindChar(), long searches to the skip-table search
 * and the rest to the rolling hash. Case-sensitive comparisons test blocks of units with SSE2 and
 * finish the tail one by one, while folded ones go unit by unit. A skip table must be built with
 * the same needle and case mode as the search that uses it.
 */
#include "engine/core/text/EkStringSearch.h"

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkTextCodec.h"
#include "engine/core/text/EkVarLengthArray.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

const char16_t* raw(const CEkChar* units)
{
    return reinterpret_cast<const char16_t*>(units);
}

// The folded code point of the unit at p: a low surrogate preceded (not
// before start) by a high surrogate stands for the pair's code point, which
// never folds.
inline char32_t foldedAt(const char16_t* p, const char16_t* start)
{
    const char16_t u = *p;
    // The test against start keeps the first unit of a buffer from being paired with memory before
    // it.
    if (CEkChar::isLowSurrogate(u) && p > start && CEkChar::isHighSurrogate(p[-1]))
        return CEkChar::surrogateToUcs4(p[-1], u);
    return EkFoldCase(u);
}

// A byte mask holds two bits per 16-bit unit, hence the halving: 0x0030 has its lowest set bit at
// 4, which is unit 2. The mask must not be zero, as __builtin_ctz is undefined for it.
int firstSetUnit(unsigned byteMask)
{
    return __builtin_ctz(byteMask) / 2;
}

// The rolling-hash search for short haystacks or needles, compiled once per
// case mode.
template <bool Folded>
int findByHash(const char16_t* haystack, int length, int from, const char16_t* needle, int size)
{
    const auto unitAt = [](const char16_t* p, const char16_t* buffer) -> uint32_t {
        return Folded ? foldedAt(p, buffer) : *p;
    };
    // Each unit weighs twice the one after it, modulo 2^32, so "abc" hashes to 4 * 97 + 2 * 98 +
    // 99 = 683. The caller must ensure from + size <= length, because the first window is read
    // before the search loop tests its bound.
    const unsigned shift = unsigned(size - 1);
    uint32_t needleHash = 0;
    uint32_t windowHash = 0;
    for (int i = 0; i < size; ++i) {
        needleHash = (needleHash << 1) + unitAt(needle + i, needle);
        windowHash = (windowHash << 1) + unitAt(haystack + from + i, haystack);
    }
    // The last unit is taken out again because the loop adds the incoming unit at the top of every
    // round, the first included.
    windowHash -= unitAt(haystack + from + size - 1, haystack);
    const CEkChar* pattern = reinterpret_cast<const CEkChar*>(needle);
    for (int p = from; p <= length - size; ++p) {
        windowHash += unitAt(haystack + p + size - 1, haystack);
        // Equal hashes do not prove equal text: "ac" and "ba" both give 293. The units are
        // therefore compared before a position is returned.
        if (windowHash == needleHash) {
            const CEkChar* window = reinterpret_cast<const CEkChar*>(haystack + p);
            const bool equal = Folded ? EkCompareUtf16CaseInsensitive(window, window + size,
                                                                      pattern, pattern + size) == 0
                                      : EkCompareUtf16(window, pattern, size) == 0;
            if (equal)
                return p;
        }
        // The outgoing unit has weight 2^shift. From 33 units up that weight is 0 modulo 2^32, so
        // nothing is left to subtract, and a shift by 32 or more would be undefined.
        if (shift < 32)
            windowHash -= unitAt(haystack + p, haystack) << shift;
        windowHash <<= 1;
    }
    return -1;
}

} // namespace

int EkFindChar(const CEkChar* haystack, int length, CEkChar ch, int from, CaseSensitivity cs)
{
    // A start before the beginning is clamped to 0, so -20 in a text of 10 units searches all of
    // it.
    if (from < 0)
        from = std::max(from + length, 0);
    if (from >= length)
        return -1;
    const char16_t* s = raw(haystack);
    if (cs == CaseSensitive) {
        const char16_t c = ch.unicode();
        const __m128i wanted = _mm_set1_epi16(short(c));
        int i = from;
        // A block is loaded only while 8 units remain, so nothing past the buffer is read; the
        // scalar loop takes the last 0 to 7.
        for (; i + 8 <= length; i += 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
            if (mask)
                return i + firstSetUnit(mask);
        }
        for (; i < length; ++i) {
            if (s[i] == c)
                return i;
        }
        return -1;
    }
    const char32_t folded = EkFoldCase(ch.unicode());
    for (int i = from; i < length; ++i) {
        if (EkFoldCase(s[i]) == folded)
            return i;
    }
    return -1;
}

int EkLastIndexOfChar(const CEkChar* haystack, int length, CEkChar ch, int from, CaseSensitivity cs)
{
    // A start of -1 is the last unit. Unlike in EkFindChar(), a start that is still outside the
    // text is not clamped but answers -1.
    if (from < 0)
        from += length;
    if (from < 0 || from >= length)
        return -1;
    const char16_t* s = raw(haystack);
    if (cs == CaseSensitive) {
        for (int i = from; i >= 0; --i) {
            if (s[i] == ch.unicode())
                return i;
        }
        return -1;
    }
    const char32_t folded = EkFoldCase(ch.unicode());
    for (int i = from; i >= 0; --i) {
        if (EkFoldCase(s[i]) == folded)
            return i;
    }
    return -1;
}

int EkFindString(const CEkChar* haystack, int length, int from, const CEkChar* needle,
                 int needleLength, CaseSensitivity cs)
{
    if (from < 0)
        from += length;
    // As unsigned, a negative sum turns huge and is refused together with one past the end. With
    // length 10 and from -12, from is now -2: a needle of 3 sums to 1 and searches from 0, while a
    // needle of 1 sums to -1 and finds nothing.
    if (unsigned(needleLength + from) > unsigned(length))
        return -1;
    if (from < 0)
        from = 0;
    // A start made non-negative may leave too little haystack for the
    // needle; answer before any window is read.
    if (needleLength > length - from)
        return -1;
    if (!needleLength)
        return from;
    if (needleLength == 1)
        return EkFindChar(haystack, length, needle[0], from, cs);
    // Building the table fills 256 bytes before the search begins, so it is kept for long
    // haystacks and needles of more than 5 units, where large skips can repay it.
    if (length > 500 && needleLength > 5) {
        uint8_t table[256];
        EkBuildSkipTable(needle, needleLength, table, cs);
        return EkFindStringBoyerMoore(haystack, length, from, needle, needleLength, table, cs);
    }
    if (cs == CaseSensitive)
        return findByHash<false>(raw(haystack), length, from, raw(needle), needleLength);
    return findByHash<true>(raw(haystack), length, from, raw(needle), needleLength);
}

void EkBuildSkipTable(const CEkChar* needle, int needleLength, uint8_t* skipTable,
                      CaseSensitivity cs)
{
    // Entries are single bytes, which is why the covered tail stops at 255 units.
    const int k = std::min(needleLength, 255);
    std::memset(skipTable, k, 256);
    const char16_t* units = raw(needle);
    const char16_t* tail = units + needleLength - k;
    // Later units overwrite earlier ones with smaller distances. "banana" gives b 5, n 1, a 0 and
    // 6 for the rest. Units that share a low byte share an entry, and the smaller distance stays,
    // so a shared entry can shorten a skip but not jump over a match.
    for (int i = 0; i < k; ++i) {
        // foldedAt() gets the start of the whole needle, so a low surrogate at the start of the
        // tail still finds its partner.
        const char32_t unit = cs == CaseSensitive ? tail[i] : foldedAt(tail + i, units);
        skipTable[unit & 0xFF] = uint8_t(k - 1 - i);
    }
}

namespace {

// The skip-table search, compiled once per case mode so that the inner loop
// carries no mode test.
template <bool Folded>
int findBySkipTable(const char16_t* start, int length, int from, const char16_t* pattern,
                    int needleLength, const uint8_t* skipTable)
{
    const char16_t* const end = start + length;
    const int last = needleLength - 1;
    const char16_t* current = start + from + last;
    const auto unitAt = [](const char16_t* p, const char16_t* buffer) -> char32_t {
        return Folded ? foldedAt(p, buffer) : *p;
    };
    while (current < end) {
        int skip = skipTable[unitAt(current, start) & 0xFF];
        // Zero means that the low byte fits the needle's last unit, so whole units are now
        // compared backwards from current.
        if (!skip) {
            while (skip < needleLength &&
                   unitAt(current - skip, start) == unitAt(pattern + last - skip, pattern))
                ++skip;
            if (skip > last)
                return int(current - start) - last;
            // An entry equal to needleLength means that the mismatched unit is not in the needle,
            // which then moves just past it: "banana" on "bxnana" matches 4 units, fails at x and
            // moves 6 - 4 = 2. In other cases it moves by 1, as it does for needles above 255
            // units, whose entries cannot reach needleLength.
            skip = skipTable[unitAt(current - skip, start) & 0xFF] == needleLength
                       ? needleLength - skip
                       : 1;
        }
        // Tested before the addition, so that current does not move beyond end.
        if (current > end - skip)
            break;
        current += skip;
    }
    return -1;
}

} // namespace

int EkFindStringBoyerMoore(const CEkChar* haystack, int length, int from, const CEkChar* needle,
                           int needleLength, const uint8_t* skipTable, CaseSensitivity cs)
{
    // A negative start means the beginning here; EkFindString() has already counted it from the
    // end.
    if (from < 0)
        from = 0;
    if (needleLength == 0)
        return from > length ? -1 : from;
    if (from >= length)
        return -1;
    if (cs == CaseSensitive)
        return findBySkipTable<false>(raw(haystack), length, from, raw(needle), needleLength,
                                      skipTable);
    return findBySkipTable<true>(raw(haystack), length, from, raw(needle), needleLength, skipTable);
}

// Orders by 16-bit unit, not by code point: surrogates, from 0xD800, sort below U+E000 to U+FFFF.
// A length of 0 gives 0 without reading either buffer.
int EkCompareUtf16(const CEkChar* a, const CEkChar* b, int length)
{
    const char16_t* x = raw(a);
    const char16_t* y = raw(b);
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
        const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(u, v)));
        if (equal != 0xFFFF) {
            // The inverted mask marks the unequal units, and its lowest set bit belongs to the
            // first of them.
            const int at = i + firstSetUnit(~equal & 0xFFFF);
            return int(x[at]) - int(y[at]);
        }
    }
    for (; i < length; ++i) {
        if (x[i] != y[i])
            return int(x[i]) - int(y[i]);
    }
    return 0;
}

int EkCompareUtf16CaseInsensitive(const CEkChar* aBegin, const CEkChar* aEnd, const CEkChar* bBegin,
                                  const CEkChar* bEnd)
{
    if (aBegin == bBegin)
        return int((aEnd - aBegin) - (bEnd - bBegin));
    if (!aBegin)
        return 1;
    if (!bBegin)
        return -1;
    const char16_t* a = raw(aBegin);
    const char16_t* b = raw(bBegin);
    const ptrdiff_t common = std::min(aEnd - aBegin, bEnd - bBegin);
    for (ptrdiff_t i = 0; i < common; ++i) {
        const int diff = int(foldedAt(a + i, a)) - int(foldedAt(b + i, b));
        if (diff)
            return diff;
    }
    // The common part is equal at this point, so the shorter text orders first.
    const bool aEnded = aEnd - aBegin == common;
    const bool bEnded = bEnd - bBegin == common;
    if (aEnded)
        return bEnded ? 0 : -1;
    return 1;
}

int EkCompareUtf16Latin1(const CEkChar* a, const char* b, int length)
{
    const char16_t* x = raw(a);
    // Read as unsigned, the byte 0xE9 equals U+00E9; a signed char would widen to a negative
    // number.
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i));
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i + 8));
        // Interleaving with zero widens the bytes to 16-bit units, the first 8 for lo and the next
        // 8 for hi. On a difference i still marks the start of the block.
        const unsigned equalLo =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(lo, _mm_unpacklo_epi8(bytes, zero))));
        const unsigned equalHi =
            unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(hi, _mm_unpackhi_epi8(bytes, zero))));
        if ((equalLo & equalHi) != 0xFFFF)
            break; // the scalar loop finds the first difference
    }
    for (; i < length; ++i) {
        if (x[i] != y[i])
            return int(x[i]) - int(y[i]);
    }
    return 0;
}

namespace {

bool matchesAt(const CEkChar* haystack, const CEkChar* needle, int length, CaseSensitivity cs)
{
    if (cs == CaseSensitive)
        return EkCompareUtf16(haystack, needle, length) == 0;
    return EkCompareUtf16CaseInsensitive(haystack, haystack + length, needle, needle + length) == 0;
}

// The answers shared by the prefix and suffix tests before any unit is read;
// -1 when the units must be compared. A null string starts and ends only
// with a null needle; every other string with a null or empty one, in both
// case modes.
int trivialAffixAnswer(const CEkChar* haystack, int length, const CEkChar* needle, int needleLength)
{
    if (!haystack)
        return needle ? 0 : 1;
    if (needleLength == 0)
        return 1;
    // Refusing a longer needle here also keeps the start computed in EkEndsWith() from falling
    // before the buffer.
    if (needleLength > length)
        return 0;
    return -1;
}

} // namespace

bool EkStartsWith(const CEkChar* haystack, int length, const CEkChar* needle, int needleLength,
                  CaseSensitivity cs)
{
    const int trivial = trivialAffixAnswer(haystack, length, needle, needleLength);
    if (trivial >= 0)
        return trivial == 1;
    return matchesAt(haystack, needle, needleLength, cs);
}

bool EkEndsWith(const CEkChar* haystack, int length, const CEkChar* needle, int needleLength,
                CaseSensitivity cs)
{
    const int trivial = trivialAffixAnswer(haystack, length, needle, needleLength);
    if (trivial >= 0)
        return trivial == 1;
    return matchesAt(haystack + length - needleLength, needle, needleLength, cs);
}

// CEkString members.

namespace {

const CEkChar* bufferOrAbsent(const CEkString& string)
{
    // The affix tests tell null from empty by the pointer alone, so a null string has to arrive as
    // nullptr.
    return string.isNull() ? nullptr : string.constData();
}

} // namespace

int CEkString::indexOf(const CEkString& needle, int from, CaseSensitivity cs) const
{
    return EkFindString(units(), d->size, from, needle.units(), needle.d->size, cs);
}

int CEkString::indexOf(CEkChar ch, int from, CaseSensitivity cs) const
{
    return EkFindChar(units(), d->size, ch, from, cs);
}

int CEkString::indexOf(CEkLatin1String needle, int from, CaseSensitivity cs) const
{
    return findStringLatin1(needle, from, cs);
}

int CEkString::findStringLatin1(CEkLatin1String needle, int from, CaseSensitivity cs) const
{
    if (needle.size() > d->size)
        return -1;
    // Latin-1 widens to one unit per byte, so needle.size() is the exact capacity.
    CEkVarLengthArray<CEkChar, 256> widened(needle.size());
    if (needle.size() > 0)
        EkFromLatin1(widened.data(), needle.data(), size_t(needle.size()));
    return EkFindString(units(), d->size, from, widened.data(), needle.size(), cs);
}

int CEkString::lastIndexOf(CEkChar ch, int from, CaseSensitivity cs) const
{
    return EkLastIndexOfChar(units(), d->size, ch, from, cs);
}

bool CEkString::startsWith(const CEkString& needle, CaseSensitivity cs) const
{
    return EkStartsWith(bufferOrAbsent(*this), d->size, bufferOrAbsent(needle), needle.size(), cs);
}

bool CEkString::endsWith(const CEkString& needle, CaseSensitivity cs) const
{
    return EkEndsWith(bufferOrAbsent(*this), d->size, bufferOrAbsent(needle), needle.size(), cs);
}

bool CEkString::startsWith(CEkChar ch, CaseSensitivity cs) const
{
    return d->size > 0 && EkUnitsMatch(units()[0], ch, cs);
}

bool CEkString::endsWith(CEkChar ch, CaseSensitivity cs) const
{
    return d->size > 0 && EkUnitsMatch(units()[d->size - 1], ch, cs);
}

bool CEkString::startsWith(CEkLatin1String needle, CaseSensitivity cs) const
{
    return CEkStringRef(this).startsWith(needle, cs);
}

bool CEkString::endsWith(CEkLatin1String needle, CaseSensitivity cs) const
{
    // Null, empty and too short strings answer as for the prefix test.
    if (isEmpty() || d->size < needle.size())
        return startsWith(needle, cs);
    return compare_helper(units() + d->size - needle.size(), needle.size(), needle, cs) == 0;
}

int CEkString::compare(const CEkString& other, CaseSensitivity cs) const
{
    return compare_helper(units(), d->size, other.units(), other.d->size, cs);
}

int CEkString::compare(CEkLatin1String other, CaseSensitivity cs) const
{
    return compare_helper(units(), d->size, other, cs);
}

int CEkString::compare_helper(const CEkChar* a, int aSize, const CEkChar* b, int bSize,
                              CaseSensitivity cs)
{
    if (cs == CaseSensitive) {
        if (a == b && aSize == bSize)
            return 0;
        const int diff = EkCompareUtf16(a, b, std::min(aSize, bSize));
        // When the common part is equal the sizes decide: "ab" against "abc" gives 2 - 3 = -1.
        return diff ? diff : aSize - bSize;
    }
    return EkCompareUtf16CaseInsensitive(a, a + aSize, b, b + bSize);
}

int CEkString::compare_helper(const CEkChar* a, int aSize, CEkLatin1String b, CaseSensitivity cs)
{
    // Null text counts as empty: the result is 0 for an empty left side and positive for a longer
    // one.
    if (!b.data())
        return aSize;
    const int common = std::min(aSize, b.size());
    if (cs == CaseSensitive) {
        const int diff = EkCompareUtf16Latin1(a, b.data(), common);
        return diff ? diff : aSize - b.size();
    }
    for (int i = 0; i < common; ++i) {
        const int diff = int(EkFoldCase(a[i].unicode())) -
                         int(EkFoldCase(static_cast<unsigned char>(b.data()[i])));
        if (diff)
            return diff;
    }
    if (aSize == b.size())
        return 0;
    return aSize == common ? -1 : 1;
}

int CEkString::compare_helper(const CEkChar* a, int aSize, const char* utf8, int utf8Size,
                              CaseSensitivity cs)
{
    if (!utf8)
        return aSize;
    if (utf8Size < 0)
        utf8Size = int(std::strlen(utf8));
    // UTF-8 takes at least as many bytes as UTF-16 takes units, for example 4 bytes for a
    // surrogate pair, so utf8Size leaves enough room. The end pointer then gives the real size.
    CEkVarLengthArray<CEkChar, 256> decoded(utf8Size);
    const CEkChar* end = EkUtf8DecodeToBuffer(decoded.data(), utf8, size_t(utf8Size));
    return compare_helper(a, aSize, decoded.data(), int(end - decoded.data()), cs);
}

namespace {

bool equalUnits(const CEkChar* a, int aSize, const CEkChar* b, int bSize)
{
    // Settling the sizes first lets one count serve both buffers in the comparison.
    if (aSize != bSize)
        return false;
    return a == b || aSize == 0 || EkCompareUtf16(a, b, aSize) == 0;
}

} // namespace

bool operator==(const CEkString& a, const CEkString& b)
{
    return equalUnits(a.constData(), a.size(), b.constData(), b.size());
}

bool operator==(const CEkString& a, const CEkStringRef& b)
{
    return equalUnits(a.constData(), a.size(), b.unicode(), b.size());
}

bool operator==(const CEkStringRef& a, const CEkStringRef& b)
{
    return equalUnits(a.unicode(), a.size(), b.unicode(), b.size());
}

bool operator==(const CEkString& a, CEkLatin1String b)
{
    if (a.size() != b.size())
        return false;
    return a.size() == 0 || EkCompareUtf16Latin1(a.constData(), b.data(), a.size()) == 0;
}

bool CEkLatin1String::operator==(const CEkStringRef& other) const
{
    if (m_size != other.size())
        return false;
    if (!m_data)
        return other.size() == 0;
    return m_size == 0 || EkCompareUtf16Latin1(other.unicode(), m_data, m_size) == 0;
}

bool operator==(const CEkString& a, const char* utf8)
{
    // The -1 makes compare_helper() measure the text, which must end in a zero byte. A null
    // pointer equals only an empty string.
    return CEkString::compare_helper(a.constData(), a.size(), utf8, -1) == 0;
}

bool operator<(const CEkString& a, const CEkString& b)
{
    const int diff = EkCompareUtf16(a.constData(), b.constData(), std::min(a.size(), b.size()));
    return diff ? diff < 0 : a.size() < b.size();
}

bool operator>(const CEkString& a, CEkLatin1String b)
{
    // Latin-1 text that is null, empty or starts with a zero byte counts as empty, so a non-empty
    // string is greater. The size is tested before the first byte is read.
    if (!b.data() || b.size() == 0 || !b.data()[0])
        return !a.isEmpty();
    const int diff = EkCompareUtf16Latin1(a.constData(), b.data(), std::min(a.size(), b.size()));
    return diff ? diff > 0 : a.size() > b.size();
}
