/*
 * Moves tensor elements between plain layouts and blocks of four channels per pixel. The float
 * routines handle whole blocks with 4-lane loads and stores, transposing where channels lie in
 * separate planes, and treat 1 to 3 leftover channels apart, so that padding is written as zero
 * and never unpacked. The byte routines share two element-by-element loops in which PlainIndex
 * alone tells the plain layouts apart. No state is kept between calls.
 */
#include "engine/inference/ops/kernels/XnPackKernels.h"

#include <emmintrin.h>

#include <cstring>

namespace {

// The last partial block of `remaining` channels (1 to 3) of one pixel.
inline __m128 PartialBlock(const float* channel, long stride, int remaining)
{
    // Reading lane by lane touches only the real channels, where a 4-float load could run past the
    // end of the source. The lanes left at 0 become the padding.
    float lanes[4] = {0, 0, 0, 0};
    for (int c = 0; c < remaining; ++c)
        lanes[c] = channel[c * stride];
    return _mm_loadu_ps(lanes);
}

} // namespace

void PackC4(float* dst, const float* src, int area, int channels)
{
    // A long area makes the offsets below long products. With area 5 and 6 channels, channel 5 of
    // pixel 3 goes from src[5 * 5 + 3] = src[28] to dst[(1 * 5 + 3) * 4 + 1] = dst[33].
    const long a = area;
    const int blocks = channels / 4;
    for (int z = 0; z < blocks; ++z) {
        const float* plane = src + 4 * z * a;
        float* block = dst + z * a * 4;
        int i = 0;
        for (; i + 4 <= area; i += 4) {
            __m128 c0 = _mm_loadu_ps(plane + i);
            __m128 c1 = _mm_loadu_ps(plane + a + i);
            __m128 c2 = _mm_loadu_ps(plane + 2 * a + i);
            __m128 c3 = _mm_loadu_ps(plane + 3 * a + i);
            // Before the transpose each register holds one channel of four pixels, after it the
            // four channels of one pixel, ready to store as a block.
            _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
            _mm_storeu_ps(block + 4 * i, c0);
            _mm_storeu_ps(block + 4 * i + 4, c1);
            _mm_storeu_ps(block + 4 * i + 8, c2);
            _mm_storeu_ps(block + 4 * i + 12, c3);
        }
        for (; i < area; ++i)
            _mm_storeu_ps(block + 4 * i,
                          _mm_setr_ps(plane[i], plane[a + i], plane[2 * a + i], plane[3 * a + i]));
    }
    if (const int remaining = channels % 4) {
        const float* plane = src + 4 * blocks * a;
        float* block = dst + blocks * a * 4;
        for (int i = 0; i < area; ++i)
            _mm_storeu_ps(block + 4 * i, PartialBlock(plane + i, a, remaining));
    }
}

void UnpackC4(float* dst, const float* src, int area, int channels)
{
    const long a = area;
    const int blocks = channels / 4;
    for (int z = 0; z < blocks; ++z) {
        const float* block = src + z * a * 4;
        float* plane = dst + 4 * z * a;
        int i = 0;
        for (; i + 4 <= area; i += 4) {
            __m128 p0 = _mm_loadu_ps(block + 4 * i);
            __m128 p1 = _mm_loadu_ps(block + 4 * i + 4);
            __m128 p2 = _mm_loadu_ps(block + 4 * i + 8);
            __m128 p3 = _mm_loadu_ps(block + 4 * i + 12);
            _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
            _mm_storeu_ps(plane + i, p0);
            _mm_storeu_ps(plane + a + i, p1);
            _mm_storeu_ps(plane + 2 * a + i, p2);
            _mm_storeu_ps(plane + 3 * a + i, p3);
        }
        for (; i < area; ++i) {
            for (int c = 0; c < 4; ++c)
                plane[c * a + i] = block[4 * i + c];
        }
    }
    if (const int remaining = channels % 4) {
        const float* block = src + blocks * a * 4;
        float* plane = dst + 4 * blocks * a;
        for (int i = 0; i < area; ++i) {
            // Stopping at the real channels keeps the writes inside the planar destination, which
            // has no planes for the padding lanes.
            for (int c = 0; c < remaining; ++c)
                plane[c * a + i] = block[4 * i + c];
        }
    }
}

void PackC4FromChannelLastPlain(float* dst, const float* src, int area, int channels)
{
    const long a = area;
    const int blocks = channels / 4;
    const int remaining = channels % 4;
    // Pixels are walked in source order, so successive blocks of one pixel land area * 4 floats
    // apart. With 6 channels, one vector takes channels 0 to 3 and PartialBlock takes 4 and 5,
    // adjacent here, hence its stride of 1.
    for (long i = 0; i < a; ++i) {
        const float* pixel = src + i * channels;
        for (int z = 0; z < blocks; ++z)
            _mm_storeu_ps(dst + (z * a + i) * 4, _mm_loadu_ps(pixel + 4 * z));
        if (remaining)
            _mm_storeu_ps(dst + (blocks * a + i) * 4,
                          PartialBlock(pixel + 4 * blocks, 1, remaining));
    }
}

void PackC4FromChannelLast(float* dst, const float* src, int area, int channels)
{
    if (channels == 1) {
        // (v, 0, 0, 0) per pixel, four pixels per step.
        const __m128 zero = _mm_setzero_ps();
        int i = 0;
        for (; i + 4 <= area; i += 4) {
            const __m128 v = _mm_loadu_ps(src + i);
            const __m128 low = _mm_unpacklo_ps(v, zero);  // v0 0 v1 0
            const __m128 high = _mm_unpackhi_ps(v, zero); // v2 0 v3 0
            // The movelh stores take the low halves, pixels i and i + 2, and the movehl stores the
            // high halves, pixels i + 1 and i + 3.
            _mm_storeu_ps(dst + 4 * i, _mm_movelh_ps(low, zero));
            _mm_storeu_ps(dst + 4 * i + 4, _mm_movehl_ps(zero, low));
            _mm_storeu_ps(dst + 4 * i + 8, _mm_movelh_ps(high, zero));
            _mm_storeu_ps(dst + 4 * i + 12, _mm_movehl_ps(zero, high));
        }
        for (; i < area; ++i)
            _mm_storeu_ps(dst + 4 * i, _mm_setr_ps(src[i], 0, 0, 0));
        return;
    }
    if (channels == 3) {
        // (a, b, c, 0) per pixel: a 4-float load covers a pixel and the next one's first value.
        const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
        int i = 0;
        // The last pixel is left out because its load would read one float past the source: with
        // area 2, the load at float 3 covers 3 to 6, but only 0 to 5 exist.
        for (; i + 1 < area; ++i)
            _mm_storeu_ps(dst + 4 * i, _mm_and_ps(_mm_loadu_ps(src + 3 * i), keep));
        if (i < area)
            _mm_storeu_ps(dst + 4 * i, _mm_setr_ps(src[3 * i], src[3 * i + 1], src[3 * i + 2], 0));
        return;
    }
    PackC4FromChannelLastPlain(dst, src, area, channels);
}

void UnpackC4ToChannelLast(float* dst, const float* src, int area, int channels)
{
    const long a = area;
    const int blocks = channels / 4;
    const int remaining = channels % 4;
    for (long i = 0; i < a; ++i) {
        float* pixel = dst + i * channels;
        for (int z = 0; z < blocks; ++z)
            _mm_storeu_ps(pixel + 4 * z, _mm_loadu_ps(src + (z * a + i) * 4));
        // A full vector store would spill into the next pixel and, for the last pixel, past the
        // end of dst.
        if (remaining)
            std::memcpy(pixel + 4 * blocks, src + (blocks * a + i) * 4,
                        sizeof(float) * size_t(remaining));
    }
}

void PackC4ByLayout(float* dst, const float* src, int channels, int area, unsigned char planar)
{
    if (planar)
        PackC4(dst, src, area, channels);
    else
        PackC4FromChannelLastPlain(dst, src, area, channels);
}

void CopyC4BlocksStrided(const float* src, float* dst, int srcStride, int dstStride, int count)
{
    for (long k = 0; k < count; ++k)
        _mm_storeu_ps(dst + k * dstStride, _mm_loadu_ps(src + k * srcStride));
}

namespace {

// Element (channel c, pixel i) of a planar or a channel-last batch.
inline long PlainIndex(bool channelLast, long c, long i, long area, long channels)
{
    // With area 5 and 4 channels, channel 2 of pixel 3 is element 14 channel-last and 13 planar.
    return channelLast ? i * channels + c : c * area + i;
}

void PackBytes(uint8_t* dst, const uint8_t* src, int area, int channels, bool channelLast)
{
    // Rounds up so that a partial block is written too: 6 channels give 2 blocks, and lanes 2 and
    // 3 of the second are filled with 0.
    const long blocks = (channels + 3) / 4;
    for (long z = 0; z < blocks; ++z) {
        for (long i = 0; i < area; ++i) {
            for (long lane = 0; lane < 4; ++lane) {
                const long c = 4 * z + lane;
                dst[(z * area + i) * 4 + lane] =
                    c < channels ? src[PlainIndex(channelLast, c, i, area, channels)] : 0;
            }
        }
    }
}

void UnpackBytes(uint8_t* dst, const uint8_t* src, int area, int channels, bool channelLast)
{
    // Looping over real channels instead of blocks means padding is never read. Channel 5 comes
    // from block 1, lane 1.
    for (long c = 0; c < channels; ++c) {
        for (long i = 0; i < area; ++i)
            dst[PlainIndex(channelLast, c, i, area, channels)] =
                src[((c / 4) * area + i) * 4 + c % 4];
    }
}

} // namespace

void PackC4Bytes(uint8_t* dst, const uint8_t* src, int area, int channels)
{
    PackBytes(dst, src, area, channels, false);
}

void UnpackC4Bytes(uint8_t* dst, const uint8_t* src, int area, int channels)
{
    UnpackBytes(dst, src, area, channels, false);
}

void PackC4FromChannelLastBytes(uint8_t* dst, const uint8_t* src, int area, int channels)
{
    PackBytes(dst, src, area, channels, true);
}

void UnpackC4ToChannelLastBytes(uint8_t* dst, const uint8_t* src, int area, int channels)
{
    UnpackBytes(dst, src, area, channels, true);
}
