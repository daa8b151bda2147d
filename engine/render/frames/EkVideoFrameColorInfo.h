#pragma once

#include <cstdint>

struct IEkVideoFrame;

// YUV colour matrices of the "yuv-color-matrix" attribute.
enum EkYuvColorMatrix : int32_t {
    EkYuvColorMatrixBt709 = 0,
    EkYuvColorMatrixBt601 = 1,
    EkYuvColorMatrixBt2020 = 2,
};

// The frame's YUV matrix (anything but BT.601 and BT.2020 reads as BT.709)
// and whether its samples use the full range.
void EkGetVideoFrameYuvColorInfo(IEkVideoFrame* frame, int32_t* matrix, bool* fullRange);
// Writes both, the matrix normalised the same way; range 1 means full range.
void EkSetVideoFrameYuvColorInfo(IEkVideoFrame* frame, int32_t matrix, int32_t range);
// Writes the matrix as given.
void EkSetFrameYuvColorMatrix(IEkVideoFrame* frame, int32_t matrix);
// Copies both, normalised, when both frames hold YUV pixels.
void EkCopyVideoFrameYuvColorInfo(IEkVideoFrame* source, IEkVideoFrame* destination);
