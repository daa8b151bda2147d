#pragma once

#include <algorithm>
#include <cstdint>

// The time rules shared by track and timeline filters: a filter covers
// [in, out) with in < out and in >= 0, within its duration limits (0 is no
// limit).

// The in point a change to the requested one gives. An open out point lies
// beyond any in point and has no limits.
inline int64_t EkFilterInPointFor(int64_t requested, int64_t outPoint, int64_t minimum,
                                  int64_t maximum, bool openOut)
{
    if (openOut)
        return std::max<int64_t>(requested, 0);
    int64_t result = std::min(requested, outPoint - 1);
    if (minimum > 0 && outPoint - result < minimum)
        result = outPoint - minimum;
    result = std::max<int64_t>(result, 0);
    if (maximum > 0 && outPoint - result > maximum)
        result = outPoint - maximum;
    return result;
}

inline int64_t EkFilterOutPointFor(int64_t requested, int64_t inPoint, int64_t minimum,
                                   int64_t maximum)
{
    int64_t result = std::max(requested, inPoint + 1);
    if (minimum > 0 && result - inPoint < minimum)
        result = inPoint + minimum;
    if (maximum > 0 && result - inPoint > maximum)
        result = inPoint + maximum;
    return result;
}
