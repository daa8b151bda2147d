/*
 * Compares fractions and rescales 64-bit integers, such as time values, by a ratio. Equality works
 * on reduced copies, so its operands stay as they are. The rational and microsecond conversions
 * both end in EkRescaleRounded, which does their rounding and gives their EkNoTime result; the
 * conversions between seconds and thousandths go through double instead.
 */
#include "engine/core/geometry/EkRational.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkNumberConversion.h"

#include <cmath>
#include <cstdlib>

namespace {

// Euclid on the signed values; the result made positive.
int64_t greatestCommonDivisor(int64_t a, int64_t b)
{
    while (b != 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    return a < 0 ? -a : a;
}

void reduced(const SEkRational& r, int64_t* num, int64_t* den)
{
    // For 0/0 the divisor is 0; the tests for more than 1 then skip the division and keep both
    // parts as given.
    const int64_t divisor = greatestCommonDivisor(r.num, r.den);
    *num = divisor > 1 ? r.num / divisor : r.num;
    *den = divisor > 1 ? r.den / divisor : r.den;
}

constexpr int64_t kInt32Max = 2147483647;

} // namespace

void SEkRational::reduce()
{
    const int64_t divisor = greatestCommonDivisor(num, den);
    if (divisor > 1) {
        num = int32_t(num / divisor);
        den = int32_t(den / divisor);
    }
}

bool operator==(const SEkRational& a, const SEkRational& b)
{
    if (a.den == 0 || b.den == 0)
        return false;
    if (a.num == b.num && a.den == b.den)
        return true;
    if (a.num == 0 && b.num == 0)
        return true;
    int64_t an, ad, bn, bd;
    reduced(a, &an, &ad);
    reduced(b, &bn, &bd);
    return an == bn && ad == bd;
}

int64_t EkRescaleRounded(int64_t a, int64_t b, int64_t c)
{
    // Time bases read from media files can be zero; and INT64_MIN, which
    // cannot be negated, is itself the "no time" value.
    if (c <= 0 || a == INT64_MIN) {
        ekWarning("EkRescaleRounded: cannot rescale %lld by %lld / %lld", (long long)a,
                  (long long)b, (long long)c);
        return EkNoTime;
    }
    if (a < 0)
        return int64_t(0 - uint64_t(EkRescaleRounded(-a, b, c)));
    // Half the divisor turns truncation into rounding for a product that is not negative: 5 x 1 /
    // 2 gives (5 + 1) / 2 = 3.
    const int64_t r = c / 2;
    if (b >= 0 && b <= kInt32Max && c <= kInt32Max) {
        // Both factors are below 2^31 here, so the product plus r stays below 2^63.
        if (a <= kInt32Max)
            return (a * b + r) / c;
        // Unsigned arithmetic: a result beyond 64 bits keeps its low 64 bits.
        return int64_t(uint64_t(b) * uint64_t(a / c) + uint64_t((b * (a % c) + r) / c));
    }
    const __int128 product = __int128(a) * b + r;
    return int64_t(uint64_t((unsigned __int128)(product / c)));
}

int64_t EkRescaleRational(int64_t value, const SEkRational& from, const SEkRational& to)
{
    // Multiplies by from and divides by to in one step, rounding once: 1500 microseconds become
    // (1500 x 1000 + 500000) / 1000000 = 2 milliseconds.
    return EkRescaleRounded(value, int64_t(from.num) * to.den, int64_t(from.den) * to.num);
}

int64_t EkMicrosecondsToMilliseconds(int64_t microseconds)
{
    return EkRescaleRational(microseconds, SEkRational{1, 1000000}, SEkRational{1, 1000});
}

int64_t EkRoundToMilli(double seconds)
{
    return EkDoubleToInt64(std::floor(seconds * 1000.0 + 0.5));
}

double EkMilliToDouble(int64_t thousandths)
{
    return double(thousandths) * 0.001;
}
