#pragma once

#include <cstdint>

// How GL's pixel-store state describes rows of host memory.
struct SXraOglPixelLayout {
    // False when no alignment and row length describe the rows, which then
    // go through a tightly packed copy.
    bool direct = false;
    int32_t alignment = 4;
    // In pixels; 0 for rows of exactly the row bytes rounded up to the alignment.
    int32_t rowLength = 0;
};

// The layout of rows of `rowBytes` bytes, `stride` bytes apart (negative
// for rows that run upwards in memory); `rowLengths` tells whether GL takes a
// row length.
SXraOglPixelLayout XraOglPixelLayout(int64_t rowBytes, int32_t stride, int32_t bytesPerPixel,
                                     bool rowLengths);

// The bytes of a tightly packed copy of `height` rows: each row rounded up to
// 4 bytes. Above what a 32-bit size holds the result is -1.
int32_t XraOglPackedImageBytes(int64_t rowBytes, int32_t height);
