#pragma once

#include <cstdint>

// Conversions of doubles to integers that are defined for every input: a
// value that does not fit (NaN included) gives the integer "indefinite"
// value of the x86 conversion instructions, the most negative value of the
// signed type. Values in range are truncated toward zero.
int32_t EkDoubleToInt32(double value);
int64_t EkDoubleToInt64(double value);
// Values from 2^63 up to 2^64 convert exactly; negative values wrap through
// the signed conversion; anything else gives 2^63.
uint64_t EkDoubleToUInt64(double value);
