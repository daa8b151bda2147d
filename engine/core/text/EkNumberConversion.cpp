/*
 * Range-checks doubles before casting, since casting a value that does not fit is undefined
 * behaviour in C++.
 */
#include "engine/core/text/EkNumberConversion.h"

namespace {

constexpr double kTwoTo31 = 2147483648.0;
constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

} // namespace

int32_t EkDoubleToInt32(double value)
{
    // The negated comparison lets NaN fall through to the indefinite value.
    if (!(value > -kTwoTo31 - 1.0 && value < kTwoTo31))
        return INT32_MIN;
    return int32_t(value);
}

int64_t EkDoubleToInt64(double value)
{
    if (!(value >= -kTwoTo63 && value < kTwoTo63))
        return INT64_MIN;
    return int64_t(value);
}

uint64_t EkDoubleToUInt64(double value)
{
    // Taking 2^63 off first brings the value into signed range; the bit is added back as an
    // integer, so 2^63 + 2048 is kept exactly.
    if (value >= kTwoTo63 && value < kTwoTo64)
        return uint64_t(value - kTwoTo63) + (uint64_t(1) << 63);
    return uint64_t(EkDoubleToInt64(value));
}
