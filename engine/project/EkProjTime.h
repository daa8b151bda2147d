#pragma once

#include <cstdint>

// Project times are int64 microseconds. Sums that would leave that range are
// refused by the editing operations, and scaled values saturate instead of
// wrapping, so a slow speed can never turn a trim into a garbage position.

// x rounded half up (floor(x + 0.5)), saturated to the int64 range; NaN gives 0.
int64_t EkRoundTime(double x);

// a + b, saturated to the int64 range.
int64_t EkSaturatedAdd(int64_t a, int64_t b);

// True when a + b fits into int64.
inline bool EkTimeSumFits(int64_t a, int64_t b)
{
    int64_t sum;
    return !__builtin_add_overflow(a, b, &sum);
}

// True for the two values a saturated result takes; a time that reaches
// them has left the range.
inline bool EkIsSaturated(int64_t time)
{
    return time == INT64_MAX || time == INT64_MIN;
}

// Logs the critical line of a refused time that leaves the int64 range.
void EkLogTimeOutOfRange(const char* operation);
// Logs the critical line of a refused negative time.
void EkLogNegativeTime(const char* operation);
