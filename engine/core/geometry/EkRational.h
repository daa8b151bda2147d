#pragma once

#include <cstdint>

// A fraction of two 32-bit integers: frame rates, pixel aspect ratios and
// time bases. A denominator of 0 marks an invalid value.
struct SEkRational {
    int32_t num = 0;
    int32_t den = 1;

    // Divides both by their greatest common divisor.
    void reduce();
};

// Invalid values equal nothing, themselves included; otherwise the reduced
// fractions are compared (all zeros are equal).
bool operator==(const SEkRational& a, const SEkRational& b);
inline bool operator!=(const SEkRational& a, const SEkRational& b)
{
    return !(a == b);
}

// The time value that stands for "no time".
constexpr int64_t EkNoTime = INT64_MIN;

// a x b / c rounded to the nearest integer, halves away from zero, exact
// through a 128-bit intermediate. A divisor that is not positive or an a of
// INT64_MIN gives EkNoTime with a warning.
int64_t EkRescaleRounded(int64_t a, int64_t b, int64_t c);
int64_t EkRescaleRational(int64_t value, const SEkRational& from, const SEkRational& to);
int64_t EkMicrosecondsToMilliseconds(int64_t microseconds);
// Seconds to thousandths, rounded half up.
int64_t EkRoundToMilli(double seconds);
double EkMilliToDouble(int64_t thousandths);
