#pragma once

#include "engine/core/text/EkByteArray.h"

// Index of the first occurrence of the needle at or after `from` (negative:
// counted from the end), or -1. Picks a single-byte scan, Boyer-Moore for
// long haystacks or a rolling hash.
int EkFindByteArray(const char* haystack, int haystackLen, int from, const char* needle,
                    int needleLen);

// Boyer-Moore search with a table from EkBoyerMooreInitSkipTable.
int EkBoyerMooreFind(const unsigned char* haystack, int haystackLen, int from,
                     const unsigned char* needle, int needleLen, const unsigned char* skipTable);
// Fills 256 skip distances from the needle's last min(length, 255) bytes.
void EkBoyerMooreInitSkipTable(const unsigned char* needle, int needleLen,
                               unsigned char* skipTable);

// A pattern with its skip table prepared, for repeated searches.
class CEkByteArrayMatcher {
public:
    explicit CEkByteArrayMatcher(const CEkByteArray& pattern);
    // Refers to the caller's bytes, which must outlive the matcher.
    CEkByteArrayMatcher(const char* pattern, int length);

    int indexIn(const CEkByteArray& haystack, int from = 0) const;
    int indexIn(const char* haystack, int length, int from = 0) const;
    const CEkByteArray& pattern() const { return m_pattern; }

private:
    CEkByteArray m_pattern;
    const unsigned char* m_bytes;
    int m_length;
    unsigned char m_skipTable[256];
};
