#pragma once

#include <cstdint>

// The wide path's multiply against a right matrix laid out once in advance.
//
// The tile multiply (XnTileKernels.h) reads B as blocks of 4 output
// channels, each block a separate run of l vectors, so every reduction step
// loads four strided vectors and walks four streams through the caches. A
// panel holds 16 output channels (4 blocks) k-major instead, one contiguous
// 64-byte row per step, and the multiply walks the reduction in chunks that
// keep a chunk of the tile and of one panel in the first-level cache
// together. The sums are formed as the wide tile multiply forms them: fused
// multiply-adds from zero in increasing k (partial sums of a chunk go
// through C unchanged), then the bias and the clamp.

constexpr uint64_t kXnPanelChannels = 16;

// Floats that the panels of `blocks` blocks of l rows take.
uint64_t XnPanelFloats(uint64_t l, uint64_t blocks);

// Panels [firstPanel, endPanel) of B (block y, row k at b + y * bBlockStride
// + k * bRowStride, strides in floats: 4 for the packed blocks, the row
// length for a row-major B) into their place in `panels`: row k of panel p
// at panels + (p * l + k) * 16. Lanes past the last block are zero.
void PackPanelsB16(float* panels, const float* b, uint64_t l, uint64_t blocks,
                   uint64_t bBlockStride, uint64_t firstPanel, uint64_t endPanel,
                   uint64_t bRowStride = 4);

// C blocks [0, blocks) of `columns` (1 to 12) columns of a packed tile (row k
// of A at a + k * aRowStride) against panels starting at block 0: block y,
// column x of C at c + y * cBlockStride + x * cColumnStride (4 for packed
// blocks; a row-major C takes cBlockStride 4 and its row length). `post` and `bias` as in the
// tile multiply (the bias one vector per block, used only with `post`).
// Runs only where the wide paths are active (XnWideKernelsActive).
void MatMulTilePanels(float* c, uint64_t cBlockStride, const float* a, uint64_t aRowStride,
                      uint64_t columns, const float* panels, uint64_t l, uint64_t blocks,
                      const float* post, const float* bias, uint64_t cColumnStride = 4);
