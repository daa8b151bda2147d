/*
 * Mixes up to sixteen interleaved stereo inputs into one destination through a 2x2 gain matrix
 * each. The public routines first pack the call into an SEkMix with clamped gains, then pass it
 * along a chain of loops from the widest vectors to plain scalar code. Each vector loop handles as
 * many whole blocks as fit and advances done, and the scalar loop finishes the rest. Every stage
 * adds the inputs in the same order and, for 16 bits, reduces the sum after each one, so the
 * result does not depend on which stage handled a frame. The single-input routines are thin
 * wrappers.
 */
#include "engine/effects/audio/EkStereoMix.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace {

struct SEkGains {
    // Named source then target, so rl is right to left. The order is that of the gains array,
    // where rr comes before rl.
    float ll, lr, rr, rl;
    SEkGains() = default;
    explicit SEkGains(const float g[4])
        : ll(clamp(g[0])), lr(clamp(g[1])), rr(clamp(g[2])), rl(clamp(g[3]))
    {
    }
    static float clamp(float gain) { return std::min(std::max(gain, 0.0f), EkMaxStereoGain); }
};

// A mix call's inputs with their clamped gains; the vector paths advance
// done, the frames mixed so far, and the next path takes over from there.
template <typename Sample>
struct SEkMix {
    uint32_t frames;
    uint32_t count;
    const Sample* sources[EkMaxStereoMixInputs];
    SEkGains gains[EkMaxStereoMixInputs];
    Sample* destination;
    bool accumulate;
    uint32_t done;
};

template <typename Sample>
SEkMix<Sample> EkPrepareMix(uint32_t frames, const SEkStereoMixInput* inputs, uint32_t count,
                            Sample* destination, bool accumulate)
{
    SEkMix<Sample> mix;
    mix.frames = frames;
    // The arrays in SEkMix are fixed, so inputs beyond the limit are ignored. A caller with 20
    // inputs has to split them and pass accumulate for the second call.
    mix.count = std::min(count, EkMaxStereoMixInputs);
    for (uint32_t k = 0; k < mix.count; ++k) {
        mix.sources[k] = static_cast<const Sample*>(inputs[k].samples);
        mix.gains[k] = SEkGains(inputs[k].gains);
    }
    mix.destination = destination;
    mix.accumulate = accumulate;
    mix.done = 0;
    return mix;
}

inline int16_t saturate(float value)
{
    // Truncation toward zero, then the 16-bit range.
    const float truncated = std::trunc(value);
    // 40000.7 becomes 32767 and -1.9 becomes -1. Clamping before the cast matters, because
    // converting an out-of-range float to an integer is undefined.
    return int16_t(std::min(std::max(truncated, -32768.0f), 32767.0f));
}

// The frames the vector paths leave over, input after input, with the same
// arithmetic.
template <typename Sample, typename Store>
void mixRemainder(const SEkMix<Sample>& mix, Store store)
{
    Sample* destination = mix.destination;
    for (uint32_t k = 0; k < mix.count; ++k) {
        const SEkGains& g = mix.gains[k];
        const Sample* source = mix.sources[k];
        // From the second input on, the destination already holds the earlier ones, so their
        // results are added to even when the call itself replaces the destination.
        const bool accumulate = mix.accumulate || k > 0;
        // Every input starts again at done, which this loop leaves unchanged. Without SSE2 done is
        // still 0 and all frames are mixed here.
        for (uint32_t i = mix.done; i < mix.frames; ++i) {
            const float left = float(source[2 * i]);
            const float right = float(source[2 * i + 1]);
            float outLeft = left * g.ll + right * g.rl;
            float outRight = left * g.lr + right * g.rr;
            if (accumulate) {
                outLeft += float(destination[2 * i]);
                outRight += float(destination[2 * i + 1]);
            }
            // Both results are computed before either is stored, so the right one still uses the
            // original left sample when source and destination are the same buffer.
            destination[2 * i] = store(outLeft);
            destination[2 * i + 1] = store(outRight);
        }
    }
}

// The flag guards no other data, so relaxed access is enough.
std::atomic<bool> g_forceBaseline{false};

#ifdef __SSE2__
// Two interleaved frames (L0 R0 L1 R1) through the matrix: each left sample
// times (ll, lr) plus each right sample times (rl, rr).
inline __m128 mixTwoFrames(__m128 frames, __m128 fromLeft, __m128 fromRight)
{
    // Gives L0 L0 L1 L1, and the next line R0 R0 R1 R1. Multiplied by (ll, lr, ll, lr) and (rl,
    // rr, rl, rr), their sum is already in the interleaved output order.
    const __m128 lefts = _mm_shuffle_ps(frames, frames, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 rights = _mm_shuffle_ps(frames, frames, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm_add_ps(_mm_mul_ps(lefts, fromLeft), _mm_mul_ps(rights, fromRight));
}

// Sign-extends four 16-bit samples to floats.
inline __m128 widen(__m128i packed, bool high)
{
    // Unpacking a register with itself puts each sample in both halves of a 32-bit lane, and the
    // arithmetic shift then keeps the upper copy with its sign: 0xFFFE becomes 0xFFFEFFFE and then
    // -2.
    const __m128i pairs =
        high ? _mm_unpackhi_epi16(packed, packed) : _mm_unpacklo_epi16(packed, packed);
    return _mm_cvtepi32_ps(_mm_srai_epi32(pairs, 16));
}

// What storing to 16 bits and reading back gives: truncation toward zero,
// then the 16-bit range (an out-of-range conversion gives the lowest value,
// as the saturating pack of the store does).
inline __m128 truncateAndSaturate(__m128 value)
{
    // With gains below 8, two 16-bit samples plus a previous 16-bit sum stay under about 560000 in
    // magnitude. The 32-bit conversion therefore cannot overflow, and this agrees with the scalar
    // saturate.
    const __m128 truncated = _mm_cvtepi32_ps(_mm_cvttps_epi32(value));
    return _mm_min_ps(_mm_max_ps(truncated, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
}

// The added value of one input: the destination when it is the first and
// nothing is there yet, else the sum with what is there.
inline __m128 addInput(__m128 mixed, __m128 sum, bool first)
{
    return first ? mixed : _mm_add_ps(mixed, sum);
}

// Each input's gains as the multipliers of the left and the right samples.
template <typename Sample>
void setGains(const SEkMix<Sample>& mix, __m128* fromLeft, __m128* fromRight)
{
    for (uint32_t k = 0; k < mix.count; ++k) {
        const SEkGains& g = mix.gains[k];
        fromLeft[k] = _mm_setr_ps(g.ll, g.lr, g.ll, g.lr);
        fromRight[k] = _mm_setr_ps(g.rl, g.rr, g.rl, g.rr);
    }
}

// Chains of independent sums, so that the additions of one input overlap
// instead of waiting on each other.
template <int Chains>
void mixFloatSse2(SEkMix<float>& mix)
{
    __m128 fromLeft[EkMaxStereoMixInputs], fromRight[EkMaxStereoMixInputs];
    setGains(mix, fromLeft, fromRight);
    // The sums start from the destination when accumulating, and then input 0 still has to be
    // added. Otherwise they start from input 0 itself, and adding begins at input 1.
    const uint32_t firstAdded = mix.accumulate ? 0 : 1;
    // Each register holds two frames, so four chains take 8 frames a turn and one chain takes 2.
    // The loop stops before a partial block and leaves it to the next stage.
    for (; mix.done + 2 * Chains <= mix.frames; mix.done += 2 * Chains) {
        // Index of the first sample, two per frame, computed as size_t because doubling a large
        // 32-bit frame count could wrap.
        const size_t at = 2 * size_t(mix.done);
        __m128 sums[Chains];
        for (int c = 0; c < Chains; ++c)
            sums[c] = mix.accumulate ? _mm_loadu_ps(mix.destination + at + 4 * c)
                                     : mixTwoFrames(_mm_loadu_ps(mix.sources[0] + at + 4 * c),
                                                    fromLeft[0], fromRight[0]);
        // The chains cover different frames, not different inputs. For any one frame the inputs
        // are still added in order 0, 1, 2, which must stay so because float addition is not
        // associative and another order could change the last bits.
        for (uint32_t k = firstAdded; k < mix.count; ++k)
            for (int c = 0; c < Chains; ++c)
                sums[c] = _mm_add_ps(mixTwoFrames(_mm_loadu_ps(mix.sources[k] + at + 4 * c),
                                                  fromLeft[k], fromRight[k]),
                                     sums[c]);
        for (int c = 0; c < Chains; ++c)
            _mm_storeu_ps(mix.destination + at + 4 * c, sums[c]);
    }
}

void mixS16Sse2(SEkMix<int16_t>& mix)
{
    __m128 fromLeft[EkMaxStereoMixInputs], fromRight[EkMaxStereoMixInputs];
    setGains(mix, fromLeft, fromRight);
    // Four frames are eight 16-bit samples, one full register; low takes the first two frames and
    // high the last two.
    for (; mix.done + 4 <= mix.frames; mix.done += 4) {
        auto* out = reinterpret_cast<__m128i*>(mix.destination + 2 * size_t(mix.done));
        __m128 low = _mm_setzero_ps(), high = _mm_setzero_ps();
        if (mix.accumulate) {
            const __m128i existing = _mm_loadu_si128(out);
            low = widen(existing, false);
            high = widen(existing, true);
        }
        for (uint32_t k = 0; k < mix.count; ++k) {
            const __m128i in = _mm_loadu_si128(
                reinterpret_cast<const __m128i*>(mix.sources[k] + 2 * size_t(mix.done)));
            const bool first = k == 0 && !mix.accumulate;
            // The running sum must become a 16-bit value before the next input is added, as if it
            // had been stored and read back. If the first input gives 40000 and the second -10000,
            // the result is 32767 - 10000 = 22767, not 30000. The last sum needs no such step
            // here, since the final pack does the same.
            if (k > 0) {
                low = truncateAndSaturate(low);
                high = truncateAndSaturate(high);
            }
            low = addInput(mixTwoFrames(widen(in, false), fromLeft[k], fromRight[k]), low, first);
            high = addInput(mixTwoFrames(widen(in, true), fromLeft[k], fromRight[k]), high, first);
        }
        // Truncating conversion, then saturating packing to 16 bits.
        _mm_storeu_si128(out, _mm_packs_epi32(_mm_cvttps_epi32(low), _mm_cvttps_epi32(high)));
    }
}

// The same arithmetic on four frames a vector. The helpers carry the
// target themselves so that they inline into the AVX2 loops.
#define EK_AVX2 __attribute__((target("avx2")))

EK_AVX2 inline __m256 mixFourFrames(__m256 frames, __m256 fromLeft, __m256 fromRight)
{
    // The 256-bit shuffle works within each 128-bit half, so the SSE2 selectors serve unchanged
    // and each half holds two frames.
    const __m256 lefts = _mm256_shuffle_ps(frames, frames, _MM_SHUFFLE(2, 2, 0, 0));
    const __m256 rights = _mm256_shuffle_ps(frames, frames, _MM_SHUFFLE(3, 3, 1, 1));
    return _mm256_add_ps(_mm256_mul_ps(lefts, fromLeft), _mm256_mul_ps(rights, fromRight));
}

EK_AVX2 inline __m256 widenWide(const int16_t* samples)
{
    // Reads eight samples, that is four frames, and sign-extends them to 32 bits before the
    // conversion to float.
    return _mm256_cvtepi32_ps(
        _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(samples))));
}

EK_AVX2 inline __m256 truncateAndSaturateWide(__m256 value)
{
    const __m256 truncated = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(value));
    return _mm256_min_ps(_mm256_max_ps(truncated, _mm256_set1_ps(-32768.0f)),
                         _mm256_set1_ps(32767.0f));
}

EK_AVX2 inline __m256 addInputWide(__m256 mixed, __m256 sum, bool first)
{
    return first ? mixed : _mm256_add_ps(mixed, sum);
}

template <typename Sample>
EK_AVX2 void setWideGains(const SEkMix<Sample>& mix, __m256* fromLeft, __m256* fromRight)
{
    for (uint32_t k = 0; k < mix.count; ++k) {
        const SEkGains& g = mix.gains[k];
        // The two-frame pattern of the SSE2 version, repeated for the upper half.
        fromLeft[k] = _mm256_setr_ps(g.ll, g.lr, g.ll, g.lr, g.ll, g.lr, g.ll, g.lr);
        fromRight[k] = _mm256_setr_ps(g.rl, g.rr, g.rl, g.rr, g.rl, g.rr, g.rl, g.rr);
    }
}

template <int Chains>
EK_AVX2 void mixFloatAvx2(SEkMix<float>& mix)
{
    __m256 fromLeft[EkMaxStereoMixInputs], fromRight[EkMaxStereoMixInputs];
    setWideGains(mix, fromLeft, fromRight);
    const uint32_t firstAdded = mix.accumulate ? 0 : 1;
    // A register holds four frames here, so four chains take 16 frames a turn. A shorter rest is
    // left to the SSE2 loops.
    for (; mix.done + 4 * Chains <= mix.frames; mix.done += 4 * Chains) {
        const size_t at = 2 * size_t(mix.done);
        __m256 sums[Chains];
        // As in the SSE2 loop, the sums start from the destination or from input 0, and firstAdded
        // keeps that input from being counted twice.
        for (int c = 0; c < Chains; ++c)
            sums[c] = mix.accumulate ? _mm256_loadu_ps(mix.destination + at + 8 * c)
                                     : mixFourFrames(_mm256_loadu_ps(mix.sources[0] + at + 8 * c),
                                                     fromLeft[0], fromRight[0]);
        for (uint32_t k = firstAdded; k < mix.count; ++k)
            for (int c = 0; c < Chains; ++c)
                sums[c] = _mm256_add_ps(mixFourFrames(_mm256_loadu_ps(mix.sources[k] + at + 8 * c),
                                                      fromLeft[k], fromRight[k]),
                                        sums[c]);
        for (int c = 0; c < Chains; ++c)
            _mm256_storeu_ps(mix.destination + at + 8 * c, sums[c]);
    }
}

EK_AVX2 void mixS16Avx2(SEkMix<int16_t>& mix)
{
    __m256 fromLeft[EkMaxStereoMixInputs], fromRight[EkMaxStereoMixInputs];
    setWideGains(mix, fromLeft, fromRight);
    // Eight frames are sixteen samples, so out + 8 and in + 8 below address frames 4 to 7 of the
    // block.
    for (; mix.done + 8 <= mix.frames; mix.done += 8) {
        int16_t* out = mix.destination + 2 * size_t(mix.done);
        __m256 low = _mm256_setzero_ps(), high = _mm256_setzero_ps();
        if (mix.accumulate) {
            low = widenWide(out);
            high = widenWide(out + 8);
        }
        for (uint32_t k = 0; k < mix.count; ++k) {
            const int16_t* in = mix.sources[k] + 2 * size_t(mix.done);
            const bool first = k == 0 && !mix.accumulate;
            // The same reduction between inputs as in the SSE2 loop. Leaving it out would make the
            // result depend on the processor as soon as an intermediate sum clips or has a
            // fraction.
            if (k > 0) {
                low = truncateAndSaturateWide(low);
                high = truncateAndSaturateWide(high);
            }
            low = addInputWide(mixFourFrames(widenWide(in), fromLeft[k], fromRight[k]), low, first);
            high = addInputWide(mixFourFrames(widenWide(in + 8), fromLeft[k], fromRight[k]), high,
                                first);
        }
        // The pack interleaves the 128-bit lanes; the permute puts the frames
        // back in order.
        const __m256i packed =
            _mm256_packs_epi32(_mm256_cvttps_epi32(low), _mm256_cvttps_epi32(high));
        // In 64-bit quarters the pack yields low frames 0-1, high frames 0-1, low frames 2-3, high
        // frames 2-3. Swapping the two middle quarters gives all of low, then all of high.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute4x64_epi64(packed, _MM_SHUFFLE(3, 1, 2, 0)));
    }
}

bool processorHasAvx2()
{
    // A function-local static, so the processor is queried on the first call only and its
    // initialisation is thread-safe.
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}
#endif

} // namespace

void EkForceBaselineStereoMix(bool force)
{
    // A mix reads the flag once, before its first vector loop, so a change made during a mix takes
    // effect from a later one.
    g_forceBaseline.store(force, std::memory_order_relaxed);
}

bool EkWideStereoMixActive()
{
#ifdef __SSE2__
    return processorHasAvx2() && !g_forceBaseline.load(std::memory_order_relaxed);
#else
    return false;
#endif
}

void EkMixStereoInputsS16(uint32_t frames, const SEkStereoMixInput* inputs, uint32_t count,
                          int16_t* destination, bool accumulate)
{
    SEkMix<int16_t> mix = EkPrepareMix(frames, inputs, count, destination, accumulate);
    // With no inputs the destination is left as it was, even without accumulate; it is not filled
    // with silence.
    if (mix.count == 0)
        return;
#ifdef __SSE2__
    // The stages must run from wide to narrow, as each starts where the last one stopped. With
    // AVX2, 15 frames split into 8 here, 4 in the SSE2 loop and 3 in the remainder; without it the
    // SSE2 loop takes 12.
    if (EkWideStereoMixActive())
        mixS16Avx2(mix);
    mixS16Sse2(mix);
#endif
    mixRemainder(mix, saturate);
}

void EkMixStereoInputsFloat(uint32_t frames, const SEkStereoMixInput* inputs, uint32_t count,
                            float* destination, bool accumulate)
{
    SEkMix<float> mix = EkPrepareMix(frames, inputs, count, destination, accumulate);
    // The vector loops read input 0 without a check when they do not accumulate, so an empty mix
    // must not reach them.
    if (mix.count == 0)
        return;
#ifdef __SSE2__
    // For 31 frames with AVX2, this loop takes 16, the four-chain SSE2 loop 8, the one-chain loop
    // 6 and the remainder 1.
    if (EkWideStereoMixActive())
        mixFloatAvx2<4>(mix);
    mixFloatSse2<4>(mix);
    mixFloatSse2<1>(mix);
#endif
    // Float results are stored as computed, so values beyond full scale are kept and not clipped.
    mixRemainder(mix, [](float value) { return value; });
}

void EkMixStereoS16(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                    float rightToLeft, const int16_t* source, int16_t* destination, bool accumulate)
{
    // The parameters already follow the gain order ll, lr, rr, rl, so they fill the array as they
    // stand. Reordering either side would swap the right channel's two gains.
    const SEkStereoMixInput input{source, {leftToLeft, leftToRight, rightToRight, rightToLeft}};
    EkMixStereoInputsS16(frames, &input, 1, destination, accumulate);
}

void EkMixStereoFloat(uint32_t frames, float leftToLeft, float leftToRight, float rightToRight,
                      float rightToLeft, const float* source, float* destination, bool accumulate)
{
    const SEkStereoMixInput input{source, {leftToLeft, leftToRight, rightToRight, rightToLeft}};
    EkMixStereoInputsFloat(frames, &input, 1, destination, accumulate);
}
