#pragma once

#include <cstddef>

// The one aligned block that holds all planes of a host image: 64-byte
// aligned, so that every plane start is as aligned as its row rounding
// allows. Null when the block cannot be had.
void* EkAllocHostImageBlock(size_t bytes);
void EkFreeHostImageBlock(void* block);
