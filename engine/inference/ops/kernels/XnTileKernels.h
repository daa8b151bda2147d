#pragma once

#include <cstdint>

// The tiled single-precision matrix multiply of the convolutions:
// C[y][x][j] = sum over k (in increasing order) of A[k][x] * B[y][k][j] for
// output block y of 4 channels, column x of the tile and lane j. The wide
// path (XnKernelPaths.h) fuses each multiply with its addition.
//
// Tile parameters, six 64-bit words: A row stride in bytes (partial tiles),
// l, h (output channels, taken as ceil(h / 4) blocks), C block stride in
// bytes, unused, extra B block stride in bytes (added to l * 16). Byte
// strides are used rounded down to a multiple of 4.
//
// Post parameters (4 floats, may be null): [2] lower and [3] upper bound,
// with the bias (one vector per block, may be null) added first. Without post
// parameters the bias is ignored.

// Packs `columns` columns of the left matrix, stored NC4HW4 along l
// (element (x, k) at src[((k / 4) * srcBlockStride + x) * 4 + k % 4]), into
// 12-column tiles of l rows (12 * l floats each), followed by the remaining
// columns as l rows of columns % 12 floats.
void PackTileE12(float* dst, const float* src, uint64_t columns, uint64_t l,
                 uint64_t srcBlockStride);
// The same tiles from a left matrix whose column x is a row of its own:
// element (x, k) at src[x * rowStride + k] (a row-major A of a matrix
// product, column x of the tile being row x of A).
void PackTileE12FromRows(float* dst, const float* src, uint64_t columns, uint64_t l,
                         uint64_t rowStride);
// One full tile of 12 columns; row k of A at A + 12 * k.
void MatMulTileFull(float* c, const float* a, const float* b, const uint64_t* parameters,
                    const float* post, const float* bias);
// A partial tile of `columns` (< 12) columns; row k of A at the A row stride.
void MatMulTileRemain(float* c, const float* a, const float* b, uint64_t columns,
                      const uint64_t* parameters, const float* post, const float* bias);
