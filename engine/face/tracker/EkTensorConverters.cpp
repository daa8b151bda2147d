#include "engine/face/tracker/EkTensorConverters.h"

#include "engine/face/tracker/EkTensorConvertersAvx2.h"

#include <atomic>
#include <cstring>

#include <emmintrin.h>

namespace {

std::atomic<bool> baselineForced{false};

bool avx2Active()
{
    static const bool supported = __builtin_cpu_supports("avx2");
    return supported && !baselineForced.load(std::memory_order_relaxed);
}

// Four bytes of one pixel as floats, lanes in byte order.
inline __m128 pixelFloats(__m128i bytes16, int pixel)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i words =
        pixel < 2 ? _mm_unpacklo_epi8(bytes16, zero) : _mm_unpackhi_epi8(bytes16, zero);
    const __m128i dwords =
        (pixel & 1) ? _mm_unpackhi_epi16(words, zero) : _mm_unpacklo_epi16(words, zero);
    return _mm_cvtepi32_ps(dwords);
}

// Three (value, value, value, unused) pixels' worth of lanes packed into
// twelve consecutive floats.
inline void storeFourPixels(float* out, __m128 a, __m128 b, __m128 c, __m128 d)
{
    const __m128 a2b0 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 c2d0 = _mm_shuffle_ps(c, d, _MM_SHUFFLE(0, 0, 2, 2));
    _mm_storeu_ps(out, _mm_shuffle_ps(a, a2b0, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(b, c, _MM_SHUFFLE(1, 0, 2, 1)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(c2d0, d, _MM_SHUFFLE(2, 1, 2, 0)));
}

// One row of four-byte pixels, channels taken at the byte offsets First,
// Second and Third: four pixels per step, then the tail one by one.
template <int First, int Second, int Third>
void pixelsToTensor(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                    float* destination, const float mean[3], const float scale[3])
{
    if (avx2Active()) {
        const int order[3] = {First, Second, Third};
        EkPixelsToTensorAvx2(source, lineSize, width, height, destination, mean, scale, order);
        return;
    }
    constexpr int kOrder = _MM_SHUFFLE(0, Third, Second, First);
    const __m128 means = _mm_setr_ps(mean[0], mean[1], mean[2], 0.0f);
    const __m128 scales = _mm_setr_ps(scale[0], scale[1], scale[2], 0.0f);
    const auto normalised = [&](__m128i bytes16, int pixel) {
        const __m128 values = pixelFloats(bytes16, pixel);
        return _mm_mul_ps(_mm_sub_ps(_mm_shuffle_ps(values, values, kOrder), means), scales);
    };
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<intptr_t>(y) * lineSize;
        float* out = destination + static_cast<intptr_t>(y) * width * 3;
        int32_t x = 0;
        for (; x + 4 <= width; x += 4, in += 16, out += 12) {
            const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            storeFourPixels(out, normalised(bytes16, 0), normalised(bytes16, 1),
                            normalised(bytes16, 2), normalised(bytes16, 3));
        }
        for (; x < width; ++x, in += 4, out += 3) {
            out[0] = (float(in[First]) - mean[0]) * scale[0];
            out[1] = (float(in[Second]) - mean[1]) * scale[1];
            out[2] = (float(in[Third]) - mean[2]) * scale[2];
        }
    }
}

} // namespace

void EkForceBaselineTensorConverters(bool force)
{
    baselineForced = force;
}

void EkPixelsToTensorRGBA(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3])
{
    pixelsToTensor<0, 1, 2>(source, lineSize, width, height, destination, mean, scale);
}

void EkPixelsToTensorARGB(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3])
{
    pixelsToTensor<1, 2, 3>(source, lineSize, width, height, destination, mean, scale);
}

void EkPixelsToTensorBGRA(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                          float* destination, const float mean[3], const float scale[3])
{
    pixelsToTensor<2, 1, 0>(source, lineSize, width, height, destination, mean, scale);
}

void EkBytesToTensor(const uint8_t* source, int32_t lineSize, int32_t width, int32_t height,
                     float* destination, float mean, float scale)
{
    const __m128 means = _mm_set1_ps(mean);
    const __m128 scales = _mm_set1_ps(scale);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<intptr_t>(y) * lineSize;
        float* out = destination + static_cast<intptr_t>(y) * width;
        int32_t x = 0;
        // Sixteen bytes per step; a source overlapping the destination would
        // be overwritten before it is read, so it goes one by one.
        const bool disjoint = reinterpret_cast<const uint8_t*>(out + width) <= in ||
                              in + width <= reinterpret_cast<const uint8_t*>(out);
        if (disjoint && avx2Active()) {
            EkBytesToTensorAvx2(in, lineSize, width, 1, out, mean, scale);
            continue;
        }
        for (; disjoint && x + 16 <= width; x += 16) {
            const __m128i bytes16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i low = _mm_unpacklo_epi8(bytes16, zero);
            const __m128i high = _mm_unpackhi_epi8(bytes16, zero);
            const __m128i quarters[4] = {
                _mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
            for (int k = 0; k < 4; ++k)
                _mm_storeu_ps(out + x + 4 * k,
                              _mm_mul_ps(_mm_sub_ps(_mm_cvtepi32_ps(quarters[k]), means), scales));
        }
        for (; x < width; ++x)
            out[x] = (float(in[x]) - mean) * scale;
    }
}

void EkCopyRowsPadded(uint8_t* destination, int32_t destinationRows, int32_t destinationLineSize,
                      const uint8_t* source, int32_t sourceWidth, int32_t sourceRows,
                      int32_t sourceLineSize, int32_t leftPadding, int32_t topPadding,
                      int32_t bytesPerPixel, uint8_t fill)
{
    const size_t left = size_t(leftPadding) * bytesPerPixel;
    const size_t content = size_t(sourceWidth) * bytesPerPixel;
    for (int32_t i = 0; i < destinationRows; ++i) {
        uint8_t* row = destination + static_cast<intptr_t>(i) * destinationLineSize;
        const int32_t sourceRow = i - topPadding;
        if (sourceRow < 0 || sourceRow >= sourceRows) {
            std::memset(row, fill, size_t(destinationLineSize));
            continue;
        }
        std::memset(row, fill, left);
        std::memcpy(row + left, source + static_cast<intptr_t>(sourceRow) * sourceLineSize,
                    content);
        std::memset(row + left + content, fill, size_t(destinationLineSize) - left - content);
    }
}
