#pragma once

#include <cstdint>

// The fixed Winograd transforms on 4-lane vectors: alpha vectors read at
// src + i * srcStep floats, the results written at dst + j * dstStep.
using XnWinogradTransform = void (*)(const float* src, float* dst, int64_t srcStep,
                                     int64_t dstStep);

// Row j of Bt applied to the window (Bt of the generator with interpolation
// scale 1 and scaling on) for alpha 4, 6 and 8; null for other sizes.
XnWinogradTransform XnWinogradSourceTransform(int32_t alpha);
// Row q < unit of At, sum over the points of p_i^q s_i plus the point at
// infinity's s[alpha - 1] in the last row, for (alpha, unit) in (4, 2..3),
// (6, 2..5) and (8, 2..7); null for other pairs.
XnWinogradTransform XnWinogradDestTransform(int32_t alpha, int32_t unit);
