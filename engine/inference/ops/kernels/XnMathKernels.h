#pragma once

// dst[k] = exp(-src[k]) with the argument clamped to [-87, 87]: 4-lane range
// reduction by ln 2 (nearest integer) and a fifth-degree polynomial scaled
// through the exponent bits; the last count % 4 elements take the scalar
// rule (integer part truncated). dst may be src.
void ExpNegLine(float* dst, const float* src, int count);
