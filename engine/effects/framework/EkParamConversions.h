#pragma once

#include <cstdint>

// Number conversions between parameter kinds. Rounding is floor(x + 0.5),
// saturated to the int32 range; a NaN has no integer value.
bool EkRoundToInt32(double x, int32_t* rounded);
// A rounded value, or 0 for a NaN.
int32_t EkRoundedOrZero(double x);
// A menu index from a signed value: negative values give 0.
uint32_t EkMenuIndexOf(int32_t value);
