#pragma once

#include <cstdint>

// Quantises `blocks` blocks of 4 floats: per lane v * scale[lane], rounded
// half away from zero, saturated to 16 and then 8 signed bits, then clamped
// to [lower, upper].
void QuantizeFloatToInt8C4(const float* src, int8_t* dst, int blocks, const float* scale,
                           int8_t lower, int8_t upper);
// dst = max(src, 0) over `bytes` signed bytes, 16, then 8, then 4 at a time;
// a remainder of 1 to 3 bytes is left alone (callers pass whole blocks of 4).
void ReluInt8(int8_t* dst, const int8_t* src, int bytes);
