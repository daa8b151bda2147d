#pragma once

#include <cstdint>

struct IEkVideoFrame;

// What both directions of "host_gpu_copier" read from their frames.

// The size of the uniform block both directions' programs read.
constexpr int32_t kHostGpuCopierUniformBytes = 76;

// The colour type of a frame's YUV attributes: 1 BT.601, 2 BT.709 and 3
// BT.2020 limited range, 4 to 6 the same full range; matrices other than
// BT.601 and BT.2020 count as BT.709.
int32_t EkHostGpuCopierColorType(IEkVideoFrame* frame);
inline bool EkHostGpuCopierIsFullRange(int32_t colorType)
{
    return colorType >= 4;
}
// The "color-transfer-characteristic" attribute: 0 SDR, 1 PQ, 2 HLG.
int32_t EkHostGpuCopierTransfer(IEkVideoFrame* frame);
