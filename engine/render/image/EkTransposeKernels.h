#pragma once

#include <cstddef>
#include <cstdint>

// SSE2 transposes of a region of `rows` x `columns` samples, both multiples of
// the block side (8 for one-byte and two-byte samples, 4 for four-byte
// pixels): sample k of source row r (source + r * sourceStride) lands at
// sample r of destination row k (destination + k * destinationStride).
// Strides may be negative, which turns the transpose into a quarter turn.
void EkcTransposeBytes(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                       ptrdiff_t destinationStride, uint32_t rows, uint32_t columns);
void EkcTransposeWords(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                       ptrdiff_t destinationStride, uint32_t rows, uint32_t columns);
void EkcTransposePixels(const uint8_t* source, ptrdiff_t sourceStride, uint8_t* destination,
                        ptrdiff_t destinationStride, uint32_t rows, uint32_t columns);
