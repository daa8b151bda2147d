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

// Sign-extends `count` bytes (a multiple of 16) to 16 bits.
void WidenInt8(int16_t* dst, const int8_t* src, int count);
// Requantises `blocks` blocks of 4 accumulators: per lane float(value) *
// scale[lane], rounded half away from zero, saturated to [lowest, 127].
void RequantizeInt8C4(int8_t* dst, const int32_t* values, const float* scale, int blocks,
                      int8_t lowest);
// One tile of 4 output pixels of an int8 convolution, widened to 16 bits:
// `column` holds kBlocks blocks of 4 rows (pixels) of 16 values, `weights`
// per output block kBlocks blocks of 4 rows (output lanes) of 16 values.
// For output block o, pixel p, lane l: the sum over the blocks b and values
// t of column[b][p][t] * weights[o][b][l][t] in 32 bits, plus bias[4o + l],
// requantised with scale[4o + l] into [-127, 127]; pixel p's lane l is
// stored at dst + o * blockStep + 4p + l.
void ConvInt8Tile(int8_t* dst, long blockStep, const int16_t* column, const int16_t* weights,
                  const int32_t* bias, const float* scale, int outputBlocks, int kBlocks);
