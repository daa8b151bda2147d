#include "engine/effects/audio/EkStereoMix.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct SEkGains {
    float ll, lr, rr, rl;
    SEkGains(float a, float b, float c, float d)
        : ll(clamp(a)), lr(clamp(b)), rr(clamp(c)), rl(clamp(d))
    {
    }
    static float clamp(float gain) { return std::min(std::max(gain, 0.0f), EkMaxStereoGain); }
};

inline int16_t saturate(float value)
{
    // Truncation toward zero, then the 16-bit range.
    const float truncated = std::trunc(value);
    return int16_t(std::min(std::max(truncated, -32768.0f), 32767.0f));
}

// The frames the vector paths leave over, with the same arithmetic.
template <typename Sample, typename Store>
void mixRemainder(uint32_t first, uint32_t frames, const SEkGains& g, const Sample* source,
                  Sample* destination, bool accumulate, Store store)
{
    for (uint32_t i = first; i < frames; ++i) {
        const float left = float(source[2 * i]);
        const float right = float(source[2 * i + 1]);
        float outLeft = left * g.ll + right * g.rl;
        float outRight = left * g.lr + right * g.rr;
        if (accumulate) {
            outLeft += float(destination[2 * i]);
            outRight += float(destination[2 * i + 1]);
        }
        destination[2 * i] = store(outLeft);
        destination[2 * i + 1] = store(outRight);
    }
}

#ifdef __SSE2__
// Two interleaved frames (L0 R0 L1 R1) through the matrix: each left sample
// times (ll, lr) plus each right sample times (rl, rr).
inline __m128 mixTwoFrames(__m128 frames, __m128 fromLeft, __m128 fromRight)
{
    const __m128 lefts = _mm_shuffle_ps(frames, frames, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 rights = _mm_shuffle_ps(frames, frames, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm_add_ps(_mm_mul_ps(lefts, fromLeft), _mm_mul_ps(rights, fromRight));
}
#endif

} // namespace

void EkMixStereoS16(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                    float rightToLeft, const int16_t* source, int16_t* destination, bool accumulate)
{
    const SEkGains g(leftToLeft, leftToRight, rightToRight, rightToLeft);
    uint32_t done = 0;
#ifdef __SSE2__
    const __m128 fromLeft = _mm_setr_ps(g.ll, g.lr, g.ll, g.lr);
    const __m128 fromRight = _mm_setr_ps(g.rl, g.rr, g.rl, g.rr);
    // Sign-extends four 16-bit samples to floats.
    const auto widen = [](__m128i packed, bool high) {
        const __m128i pairs =
            high ? _mm_unpackhi_epi16(packed, packed) : _mm_unpacklo_epi16(packed, packed);
        return _mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16));
    };
    for (; done + 4 <= frames; done += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * done));
        __m128 low = mixTwoFrames(widen(in, false), fromLeft, fromRight);
        __m128 high = mixTwoFrames(widen(in, true), fromLeft, fromRight);
        auto* out = reinterpret_cast<__m128i*>(destination + 2 * done);
        if (accumulate) {
            const __m128i existing = _mm_loadu_si128(out);
            low = _mm_add_ps(low, widen(existing, false));
            high = _mm_add_ps(high, widen(existing, true));
        }
        // Truncating conversion, then saturating packing to 16 bits.
        _mm_storeu_si128(out, _mm_packs_epi32(_mm_cvttps_epi32(low), _mm_cvttps_epi32(high)));
    }
#endif
    mixRemainder(done, frames, g, source, destination, accumulate, saturate);
}

void EkMixStereoFloat(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                      float rightToLeft, const float* source, float* destination, bool accumulate)
{
    const SEkGains g(leftToLeft, leftToRight, rightToRight, rightToLeft);
    uint32_t done = 0;
#ifdef __SSE2__
    const __m128 fromLeft = _mm_setr_ps(g.ll, g.lr, g.ll, g.lr);
    const __m128 fromRight = _mm_setr_ps(g.rl, g.rr, g.rl, g.rr);
    for (; done + 2 <= frames; done += 2) {
        __m128 mixed = mixTwoFrames(_mm_loadu_ps(source + 2 * done), fromLeft, fromRight);
        if (accumulate)
            mixed = _mm_add_ps(mixed, _mm_loadu_ps(destination + 2 * done));
        _mm_storeu_ps(destination + 2 * done, mixed);
    }
#endif
    mixRemainder(done, frames, g, source, destination, accumulate,
                 [](float value) { return value; });
}
