/*
 * Turns rows of 8-bit pixels or bytes into normalised floats, eight at a time, with a scalar loop
 * finishing what is left of each row. Both converters widen and normalise through one shared
 * helper; the pixel converter first gathers the three wanted channels with a byte shuffle. AVX2 is
 * enabled function by function through the target attribute, so the processor check has to come
 * before the call.
 */
#include "engine/face/tracker/EkTensorConvertersAvx2.h"

#include <immintrin.h>

namespace {

// (values - mean) * scale, subtraction and product rounded apart as in the
// baseline (no fused multiply-add).
__attribute__((target("avx2"))) inline __m256 normalised(__m128i bytes8, __m256 means,
                                                         __m256 scales)
{
    // Bytes are zero-extended, so 255 becomes 255.0 and not -1.0. Only the low eight bytes of the
    // argument count, which lets callers pass vectors with leftovers above them.
    const __m256 values = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes8));
    return _mm256_mul_ps(_mm256_sub_ps(values, means), scales);
}

} // namespace

__attribute__((target("avx2"))) void EkPixelsToTensorAvx2(const uint8_t* source, int32_t lineSize,
                                                          int32_t width, int32_t height,
                                                          float* destination, const float mean[3],
                                                          const float scale[3], const int order[3])
{
    // Four pixels' R, G, B bytes to the front of a vector, the rest zero.
    alignas(16) int8_t pick[16];
    // With order {2, 1, 0} the entries are 2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12 and then four
    // times -1; a negative index makes the shuffle write zero.
    for (int i = 0; i < 16; ++i)
        pick[i] = i < 12 ? int8_t(4 * (i / 3) + order[i % 3]) : int8_t(-1);
    const __m128i rgbOfFour = _mm_load_si128(reinterpret_cast<const __m128i*>(pick));
    // Eight pixels are 24 floats: three vectors whose lanes start at channel
    // 0, 2 and 1 of the repeating R, G, B.
    alignas(32) float means[3][8], scales[3][8];
    // Vector v starts at float 8 * v of the 24. For v = 1 that is 8 % 3 = 2, so its lanes run B,
    // R, G, B, R, G, B, R.
    for (int v = 0; v < 3; ++v) {
        for (int i = 0; i < 8; ++i) {
            means[v][i] = mean[(8 * v + i) % 3];
            scales[v][i] = scale[(8 * v + i) % 3];
        }
    }
    const __m256 mean0 = _mm256_load_ps(means[0]), mean1 = _mm256_load_ps(means[1]),
                 mean2 = _mm256_load_ps(means[2]);
    const __m256 scale0 = _mm256_load_ps(scales[0]), scale1 = _mm256_load_ps(scales[1]),
                 scale2 = _mm256_load_ps(scales[2]);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<intptr_t>(y) * lineSize;
        float* out = destination + static_cast<intptr_t>(y) * width * 3;
        int32_t x = 0;
        // A step reads exactly 32 bytes and writes 24 floats, so it stays inside the row. A width
        // of 10 takes one step and leaves two pixels to the scalar loop.
        for (; x + 8 <= width; x += 8, in += 32, out += 24) {
            const __m128i first =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), rgbOfFour);
            const __m128i second = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)), rgbOfFour);
            // Bytes 8..11 of the first four pixels, then 0..3 of the second.
            const __m128i middle = _mm_unpacklo_epi32(_mm_srli_si128(first, 8), second);
            // The stores are unaligned because packed rows can start anywhere: a width of 10 puts
            // the next row 30 floats on.
            _mm256_storeu_ps(out, normalised(first, mean0, scale0));
            _mm256_storeu_ps(out + 8, normalised(middle, mean1, scale1));
            _mm256_storeu_ps(out + 16, normalised(_mm_srli_si128(second, 4), mean2, scale2));
        }
        // Continues from where the vector loop left in and out, with the same order of operations.
        for (; x < width; ++x, in += 4, out += 3) {
            for (int k = 0; k < 3; ++k)
                out[k] = (float(in[order[k]]) - mean[k]) * scale[k];
        }
    }
}

__attribute__((target("avx2"))) void EkBytesToTensorAvx2(const uint8_t* source, int32_t lineSize,
                                                         int32_t width, int32_t height,
                                                         float* destination, float mean,
                                                         float scale)
{
    const __m256 means = _mm256_set1_ps(mean);
    const __m256 scales = _mm256_set1_ps(scale);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = source + static_cast<intptr_t>(y) * lineSize;
        float* out = destination + static_cast<intptr_t>(y) * width;
        int32_t x = 0;
        for (; x + 8 <= width; x += 8) {
            // Loads eight bytes, not sixteen, so the last step does not read past the row.
            const __m128i bytes8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + x));
            _mm256_storeu_ps(out + x, normalised(bytes8, means, scales));
        }
        for (; x < width; ++x)
            out[x] = (float(in[x]) - mean) * scale;
    }
}
