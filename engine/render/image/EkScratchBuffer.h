#pragma once

#include <cstddef>
#include <cstdint>

// Makes a scratch buffer hold at least needed bytes: a missing or smaller
// buffer is (re)allocated, 64-byte aligned, rounded up to 32 KiB; a larger
// one is kept. False when the allocation fails (the buffer is then gone).
bool EkcEnsureScratchBuffer(uint8_t** buffer, uint32_t* size, size_t needed);
void EkcFreeScratchBuffer(uint8_t** buffer, uint32_t* size);
