// The colour uniforms of "host_gpu_copier": YUV to RGB for uploads, RGB to
// YUV for the packing of downloads, by colour type (1 BT.601, 2 BT.709, 3
// BT.2020 limited range, 4 to 6 the same full range).
#include "engine/effects/geometry/EkHostGpuCopier.h"
#include "engine/effects/geometry/EkHostGpuCopierFrames.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/image/EkFloatYuvToRgba.h"
#include "engine/render/image/EkPixelFormat.h"

#include <utility>

namespace {

// a, vr, ug, vg, ub: R = a Y + vr V, G = a Y - ug U - vg V, B = a Y + ub U.
// Full-range BT.2020 scales chroma by 0.436 and 0.615, the exact inverse of
// its packing row below.
constexpr float kYuvToRgb[6][5] = {
    {1.16438f, 1.59603f, 0.39176f, 0.81297f, 2.01723f},
    {1.16438f, 1.79274f, 0.21325f, 0.53291f, 2.1124f},
    {1.16438f, 1.67867f, 0.18733f, 0.65042f, 2.14177f},
    {1.0f, 1.40752f, 0.34549f, 0.71695f, 1.77898f},
    {1.0f, 1.581f, 0.18806f, 0.46997f, 1.86291f},
    {1.0f, 1.199f, 0.189f, 0.464f, 2.158f},
};

// yr, yg, yb, ur, ug, ub, vr, vg, vb: Y = yr R + yg G + yb B,
// U = -ur R - ug G + ub B, V = vr R - vg G - vb B.
constexpr float kRgbToYuv[6][9] = {
    {0.25679f, 0.50413f, 0.09791f, 0.14822f, 0.29099f, 0.43922f, 0.43922f, 0.36779f, 0.07143f},
    {0.18259f, 0.61423f, 0.06201f, 0.10064f, 0.33857f, 0.43922f, 0.43922f, 0.39894f, 0.04027f},
    {0.22561f, 0.58228f, 0.05093f, 0.12266f, 0.31656f, 0.43922f, 0.43922f, 0.40389f, 0.03532f},
    {0.299f, 0.587f, 0.114f, 0.16807f, 0.32997f, 0.49804f, 0.49804f, 0.41705f, 0.08099f},
    {0.2126f, 0.7152f, 0.0722f, 0.11412f, 0.38392f, 0.49804f, 0.49804f, 0.45237f, 0.04567f},
    {0.2627f, 0.678f, 0.0593f, 0.12176f, 0.31424f, 0.436f, 0.615f, 0.56554f, 0.04946f},
};

// Black and neutral chroma of 8-bit and 10-bit codes.
struct SYuvOffsets {
    float luma, chroma;
};
SYuvOffsets yuvOffsets(int32_t colorType, bool tenBit)
{
    const SYuvOffsets codes = tenBit ? SYuvOffsets{64.0f / 1023.0f, 512.0f / 1023.0f}
                                     : SYuvOffsets{16.0f / 255.0f, 128.0f / 255.0f};
    return {EkHostGpuCopierIsFullRange(colorType) ? 0.0f : codes.luma, codes.chroma};
}

} // namespace

SEkFloatYuvToRgb CEkHostGPUCopier::yuvToRgb(int32_t colorType, int32_t format, EUpload kind,
                                            float gain)
{
    const float* f = kYuvToRgb[colorType - 1];
    const SYuvOffsets offsets = yuvOffsets(colorType, isTenBitKind(kind));
    // Columns multiply Y, U and V; V-first pairs exchange the chroma columns.
    SEkFloatYuvToRgb conversion{{offsets.luma, offsets.chroma, offsets.chroma},
                                {f[0], f[0], f[0], 0.0f, -f[2], f[4], f[1], -f[3], 0.0f},
                                gain};
    if (format == EK_PIXFMT_NV21)
        for (int32_t row = 0; row < 3; ++row)
            std::swap(conversion.columns[3 + row], conversion.columns[6 + row]);
    return conversion;
}

void CEkHostGPUCopier::writeYuvToRgbUniforms(int32_t colorType, int32_t format, EUpload kind,
                                             float gain)
{
    if (!m_uniformBuffer || m_uniformBuffer->GetSize() < kHostGpuCopierUniformBytes)
        return;
    const bool tenBit = isTenBitKind(kind);
    const bool hdr = isHdrKind(kind);
    const SEkFloatYuvToRgb conversion = yuvToRgb(colorType, format, kind, gain);
    CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, kHostGpuCopierUniformBytes);
    if (!mapped.Data())
        return;
    CXraUniformBlockWriter writer(mapped.Data());
    writer.WriteVec3(conversion.offsets[0], conversion.offsets[1], conversion.offsets[2]);
    writer.WriteMat3(conversion.columns);
    if (!hdr)
        writer.WriteFloat(gain);
    if (!tenBit)
        return;
    // Every 10-bit code c becomes c / 1023, as 8-bit codes become c / 255.
    const bool p010 = format == EK_PIXFMT_P010;
    if (m_deepNormalized) {
        // Normalised 16-bit samples read c / 65535, or c 64 / 65535 for P010's
        // high bits.
        writer.WriteFloat(p010 ? 65535.0f / (1023.0f * 64.0f) : 65535.0f / 1023.0f);
        writer.WriteFloat(0.0f);
    }
    else {
        // Half floats holding the raw words: a code reads as c 2^-24, a
        // rebiased P010 code as 2^-14 (1 + c / 1024).
        const float scale = 16384.0f * 1024.0f / 1023.0f;
        writer.WriteFloat(scale);
        writer.WriteFloat(p010 ? 1024.0f / 1023.0f : 0.0f);
    }
}

void CEkHostGPUCopier::writeRgbToYuvUniforms(int32_t colorType, EPackTarget target,
                                             CXraTexture* source)
{
    if (!m_uniformBuffer || m_uniformBuffer->GetSize() < kHostGpuCopierUniformBytes)
        return;
    const float* f = kRgbToYuv[colorType - 1];
    const SYuvOffsets offsets = yuvOffsets(colorType, target != PackRgba8);
    CXraMappedBuffer mapped(m_uniformBuffer.Get(), 0, kHostGpuCopierUniformBytes);
    if (!mapped.Data())
        return;
    CXraUniformBlockWriter writer(mapped.Data());
    writer.WriteVec4(f[0], f[1], f[2], offsets.luma);
    writer.WriteVec4(-f[3], -f[4], f[5], offsets.chroma);
    writer.WriteVec4(f[6], -f[7], -f[8], offsets.chroma);
    // Half a pixel of the source texture, whose width may exceed the image's.
    writer.WriteFloat(0.5f / float(source->GetSize().width));
    if (target == PackDeepNormalized) {
        // The 16-bit target stores round(x 1023): the code in the low bits.
        writer.WriteFloat(1023.0f / 65535.0f);
        writer.WriteFloat(0.0f);
    }
    else if (target == PackDeepHalf) {
        // The half float (1 + x) 2^-14 has the raw bits 1024 + round(x 1024).
        writer.WriteFloat(1.0f / 16384.0f);
        writer.WriteFloat(1.0f);
    }
}
