#pragma once

#include <cstdint>

// The converters' AVX2 steps, eight pixels or bytes at a time; callers make
// sure the processor has AVX2. Sums are formed as in the baseline, so the
// values are the same bits. `order` holds the byte offsets of the written
// R, G and B within a four-byte pixel.
void EkPixelsToTensorAvx2(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3],
                          const int order[3]);
// Only for a source that does not overlap the destination.
void EkBytesToTensorAvx2(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                         float* destination, float mean, float scale);
