#pragma once

#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

// 8-bit 4:2:0 YUV to RGBA8 in single-precision floats, step by step as the
// GPU's YUV upload programs compute it, so that both write the same bytes:
// each sample read as code * (1 / 255), the offsets subtracted, the matrix
// applied column after column, the gain multiplied, the result clamped to
// 0..1 and stored as round(x * 255), alpha 255. Chroma is nearest: pixel
// (x, y) takes the samples of chroma (x / 2, y / 2).
struct SEkFloatYuvToRgb {
    // Subtracted from Y and from the first and second chroma samples.
    float offsets[3];
    // Column-major: the columns multiply Y, the first and the second
    // chroma sample.
    float columns[9];
    float gain;
};

// Planes 0, 1 and 2 of `source` hold luma and the first and second chroma
// samples of each pair (within one plane for semi-planar formats), one
// sample every `chromaStep` bytes. Reads no byte beyond a row's samples and
// writes width * 4 bytes of each RGBA row.
void EkcFloatYuv420ToRgba(const SEkImagePlanes& source, int32_t chromaStep, uint8_t* rgba,
                          int32_t rgbaLineSize, uint32_t width, uint32_t height,
                          const SEkFloatYuvToRgb& conversion);

// For tests: the SSE2 rows even where AVX2 is available.
void EkForceBaselineFloatYuvToRgba(bool force);
// Whether the AVX2 rows run.
bool EkWideFloatYuvToRgbaActive();
