#pragma once

#include <cstdint>

// The stored form of the networks inside face and segmentation model
// packages: selected bytes of each 20-byte block have all bits inverted,
// leaving a tail of the buffer as it is. Inverting twice gives the bytes
// back, so the same routine scrambles (package writer) and unscrambles.
void EkUnscrambleModelBytes(uint8_t* bytes, uint64_t length);

// Bytes at the end of a buffer that are never changed; a buffer no longer
// than this is left whole.
constexpr uint64_t EkModelScrambleTailReserve = 32;
