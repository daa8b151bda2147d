/*
 * Rounds and adds microsecond times so that extreme values saturate instead of wrapping, and logs
 * refused times.
 */
#include "engine/project/EkProjTime.h"

#include "engine/core/log/EkMessageLogger.h"

#include <cmath>

int64_t EkRoundTime(double x)
{
    // NaN would fail both range tests below and reach the integer cast, which is undefined for it.
    if (std::isnan(x))
        return 0;
    const double rounded = std::floor(x + 0.5);
    // 2^63 is exactly representable; everything at or above it saturates.
    if (rounded >= 9223372036854775808.0)
        return INT64_MAX;
    if (rounded < -9223372036854775808.0)
        return INT64_MIN;
    return int64_t(rounded);
}

int64_t EkSaturatedAdd(int64_t a, int64_t b)
{
    int64_t sum;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // Only operands of equal sign can overflow, so b alone tells the direction.
    return b > 0 ? INT64_MAX : INT64_MIN;
}

void EkLogTimeOutOfRange(const char* operation)
{
    ekCritical("%s: time is out of range!", operation);
}

void EkLogNegativeTime(const char* operation)
{
    ekCritical("%s: time can't be negative!", operation);
}
