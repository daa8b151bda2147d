#pragma once

#include <cstddef>
#include <cstdint>

// SSE2 transposes of square blocks for quarter turns: sample k of source row
// r (rows[r] + offset) lands at sample r of destination row k (out[k]).
// Blocks are 8 x 8 one-byte or two-byte samples, or 4 x 4 four-byte pixels.
void EkcTransposeBlock8x8Bytes(const uint8_t* const rows[8], size_t offset, uint8_t* const out[8]);
void EkcTransposeBlock8x8Words(const uint8_t* const rows[8], size_t offset, uint8_t* const out[8]);
void EkcTransposeBlock4x4Pixels(const uint8_t* const rows[4], size_t offset, uint8_t* const out[4]);
