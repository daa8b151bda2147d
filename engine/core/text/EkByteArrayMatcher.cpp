/*
 * Finds one run of bytes inside another, either once through EkFindByteArray or repeatedly through
 * a matcher that builds its skip table a single time. The one-off search settles the start and the
 * empty cases, then hands a one-byte needle to memchr, a long search to Boyer-Moore and the rest
 * to a rolling hash. Boyer-Moore needs a table filled from the same needle and a start that is not
 * negative, and both of its callers here see to that.
 */
#include "engine/core/text/EkByteArrayMatcher.h"

#include <cstdint>
#include <cstring>

namespace {

// Below these sizes building a skip table costs more than it saves.
constexpr int kBoyerMooreMinHaystack = 500;
constexpr int kBoyerMooreMinNeedle = 5;

// Rolling hash over windows of the needle's length: hash = hash * 2 + byte,
// bytes taken as signed values, arithmetic modulo 2^32.
int findByHash(const char* haystack, int haystackLen, int from, const char* needle, int needleLen)
{
    auto byteValue = [](char c) { return uint32_t(int32_t(static_cast<signed char>(c))); };
    const unsigned last = unsigned(needleLen) - 1;
    uint32_t needleHash = 0;
    uint32_t windowHash = 0;
    for (int i = 0; i < needleLen; ++i) {
        needleHash = (needleHash << 1) + byteValue(needle[i]);
        windowHash = (windowHash << 1) + byteValue(haystack[from + i]);
    }
    const int lastStart = haystackLen - needleLen;
    for (int pos = from;; ++pos) {
        const char* window = haystack + pos;
        // Different windows can share a hash, as "ac" and "ba" both give 293, so equal hashes are
        // confirmed byte by byte.
        if (windowHash == needleHash && *window == *needle &&
            std::memcmp(window, needle, size_t(needleLen)) == 0)
            return pos;
        // Must come before the roll, which reads the byte after the window and would pass the
        // haystack's end here.
        if (pos == lastStart)
            return -1;
        // Takes out the leaving byte at its weight of 2^last: from "abc" (683) to "bcd", 683 - 388
        // = 295, then 295 * 2 + 100 = 690. From 33 bytes on, that byte has already been shifted
        // out of the 32 bits, and a shift by 32 or more would be undefined.
        if (last < 32)
            windowHash -= byteValue(window[0]) << last;
        windowHash = (windowHash << 1) + byteValue(window[needleLen]);
    }
}

} // namespace

int EkFindByteArray(const char* haystack, int haystackLen, int from, const char* needle,
                    int needleLen)
{
    // Negative lengths are nothing to search, never a length to read.
    if (haystackLen < 0 || needleLen < 0)
        return -1;
    if (from < 0)
        from += haystackLen;
    if (uint32_t(from) + uint32_t(needleLen) > uint32_t(haystackLen))
        return -1;
    // Comes after the range test, so an empty needle is found at the haystack's end but not
    // beyond: length 4 with start 4 gives 4, start 5 gives -1.
    if (needleLen == 0)
        return from;
    if (haystackLen == 0)
        return -1;
    if (from < 0)
        from = 0;
    // A start still negative was let through above; never read past the end.
    if (int64_t(from) + needleLen > haystackLen)
        return -1;
    if (needleLen == 1) {
        const void* hit = std::memchr(haystack + from, static_cast<unsigned char>(*needle),
                                      size_t(haystackLen - from));
        return hit ? int(static_cast<const char*>(hit) - haystack) : -1;
    }
    if (haystackLen > kBoyerMooreMinHaystack && needleLen > kBoyerMooreMinNeedle) {
        unsigned char skipTable[256];
        const auto* pattern = reinterpret_cast<const unsigned char*>(needle);
        EkBoyerMooreInitSkipTable(pattern, needleLen, skipTable);
        return EkBoyerMooreFind(reinterpret_cast<const unsigned char*>(haystack), haystackLen, from,
                                pattern, needleLen, skipTable);
    }
    return findByHash(haystack, haystackLen, from, needle, needleLen);
}

int EkBoyerMooreFind(const unsigned char* haystack, int haystackLen, int from,
                     const unsigned char* needle, int needleLen, const unsigned char* skipTable)
{
    if (haystackLen < 0 || needleLen < 0)
        return -1;
    if (needleLen == 0)
        return from <= haystackLen ? from : -1;
    if (int64_t(from) + needleLen > haystackLen)
        return -1;
    const unsigned char* current = haystack + from + needleLen - 1;
    const unsigned char* const end = haystack + haystackLen;
    while (current < end) {
        unsigned skip = skipTable[*current];
        if (skip == 0) {
            // The last byte matches: compare backwards.
            int matched = 0;
            while (matched < needleLen && current[-matched] == needle[needleLen - 1 - matched])
                ++matched;
            // With needle "abcab" over "xxxab", 2 bytes match and x is not in the needle, so its
            // entry is 5 and the needle moves 5 - 2 = 3 places, just past x. For needles over 255
            // bytes no entry can equal the length, so the step is 1.
            if (matched == needleLen)
                return int(current - haystack) - (needleLen - 1);
            // Past a byte the pattern's tail does not hold, the pattern can jump over it.
            skip = skipTable[current[-matched]] == needleLen ? unsigned(needleLen - matched) : 1u;
        }
        if (unsigned(end - current) < skip)
            break;
        current += skip;
    }
    return -1;
}

void EkBoyerMooreInitSkipTable(const unsigned char* needle, int needleLen, unsigned char* skipTable)
{
    const int tail = needleLen < 255 ? needleLen : 255;
    std::memset(skipTable, tail, 256);
    const unsigned char* start = needle + needleLen - tail;
    // Later positions overwrite earlier ones, leaving each byte's distance from its last
    // occurrence to the needle's end: "abcab" gives a 1, b 0, c 2 and other bytes 5.
    for (int i = 0; i < tail; ++i)
        skipTable[start[i]] = static_cast<unsigned char>(tail - 1 - i);
}

// m_bytes points into m_pattern, not into the argument, so m_pattern has to be declared before it;
// the reference held there keeps the block alive.
CEkByteArrayMatcher::CEkByteArrayMatcher(const CEkByteArray& pattern)
    : m_pattern(pattern), m_bytes(reinterpret_cast<const unsigned char*>(m_pattern.constData())),
      m_length(m_pattern.size())
{
    EkBoyerMooreInitSkipTable(m_bytes, m_length, m_skipTable);
}

CEkByteArrayMatcher::CEkByteArrayMatcher(const char* pattern, int length)
    : m_bytes(reinterpret_cast<const unsigned char*>(pattern)), m_length(length < 0 ? 0 : length)
{
    EkBoyerMooreInitSkipTable(m_bytes, m_length, m_skipTable);
}

int CEkByteArrayMatcher::indexIn(const CEkByteArray& haystack, int from) const
{
    return indexIn(haystack.constData(), haystack.size(), from);
}

int CEkByteArrayMatcher::indexIn(const char* haystack, int length, int from) const
{
    // A negative start means 0 here, not a distance from the end as in EkFindByteArray.
    return EkBoyerMooreFind(reinterpret_cast<const unsigned char*>(haystack), length,
                            from < 0 ? 0 : from, m_bytes, m_length, m_skipTable);
}
