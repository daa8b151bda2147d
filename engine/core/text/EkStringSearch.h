#pragma once

#include "engine/core/text/EkChar.h"

#include <cstdint>

// Searching and comparing UTF-16 buffers. Case-insensitive matching folds
// only 'A'-'Z'. A negative start counts from the end.

int EkFindChar(const CEkChar* haystack, int length, CEkChar ch, int from, CaseSensitivity cs);
int EkLastIndexOfChar(const CEkChar* haystack, int length, CEkChar ch, int from,
                      CaseSensitivity cs);
// Chooses between a rolling hash and the skip-table search.
int EkFindString(const CEkChar* haystack, int length, int from, const CEkChar* needle,
                 int needleLength, CaseSensitivity cs);
int EkFindStringBoyerMoore(const CEkChar* haystack, int length, int from, const CEkChar* needle,
                           int needleLength, const uint8_t* skipTable, CaseSensitivity cs);
// Skip distances indexed by the low 8 bits of a unit; covers at most the last
// 255 units of the needle.
void EkBuildSkipTable(const CEkChar* needle, int needleLength, uint8_t* skipTable,
                      CaseSensitivity cs);

// Whether two units are equal, folding case unless `cs` is CaseSensitive.
inline bool EkUnitsMatch(CEkChar a, CEkChar b, CaseSensitivity cs)
{
    return cs == CaseSensitive ? a == b : EkFoldCase(a.unicode()) == EkFoldCase(b.unicode());
}

// Differences of the first unequal pair (first minus second); callers test
// only the sign.
int EkCompareUtf16(const CEkChar* a, const CEkChar* b, int length);
int EkCompareUtf16CaseInsensitive(const CEkChar* aBegin, const CEkChar* aEnd, const CEkChar* bBegin,
                                  const CEkChar* bEnd);
int EkCompareUtf16Latin1(const CEkChar* a, const char* b, int length);

// An absent haystack (a null string) starts only with an absent needle.
bool EkStartsWith(const CEkChar* haystack, int length, const CEkChar* needle, int needleLength,
                  CaseSensitivity cs);
bool EkEndsWith(const CEkChar* haystack, int length, const CEkChar* needle, int needleLength,
                CaseSensitivity cs);
