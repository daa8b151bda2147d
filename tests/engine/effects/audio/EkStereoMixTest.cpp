/*
 * Tests the stereo mixing kernels directly, without any effect around them. Hand-worked cases fix
 * the rules for clamping gains, truncating and saturating, and a randomized test then compares the
 * kernels for many inputs with a simple scalar version. That comparison runs for both sample
 * types, first with the baseline path forced and then with the wide path if it is active. It
 * demands equal bits, so a change in the order of the float operations can make it fail.
 */
#include "engine/effects/audio/EkStereoMix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <type_traits>
#include <vector>

TEST(EkStereoMix, GainMatrixClampsTruncatesAndSaturates)
{
    struct Case {
        // The order is left to left, left to right, right to right, right to left. So {0, 1, 0, 1}
        // swaps the channels.
        float g[4];
        std::vector<int16_t> source;
        std::vector<int16_t> expected;
    };
    // A gain of 8 is also above the limit: 7.999755859375 * 5000 is about 39999, which saturates
    // to 32767. Truncation goes toward zero on both sides, so 0.29 * 10 = 2.9 gives 2 and -2.9
    // gives -2, where rounding down would give -3.
    const std::vector<Case> cases = {
        {{1, 0, 1, 0}, {100, -200, 3, 4, 5, 6, 7, 8, 9, 10}, {100, -200, 3, 4, 5, 6, 7, 8, 9, 10}},
        {{1, 1, 0, 0}, {100, -200, 3, 4}, {100, 100, 3, 3}},
        {{0, 1, 0, 1}, {100, -200, 3, 4}, {-200, 100, 4, 3}},
        // 10 acts as 7.999755859375, a negative gain as 0.
        {{10, 0, -1, 0}, {1000, 1000}, {7999, 0}},
        {{8, 0, 8, 0}, {5000, -5000}, {32767, -32768}},
        {{0.29f, 0, 0.29f, 0}, {10, -10}, {2, -2}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> out(c.source.size(), 0);
        EkMixStereoS16(uint32_t(c.source.size() / 2), c.g[0], c.g[1], c.g[2], c.g[3],
                       c.source.data(), out.data(), false);
        EXPECT_EQ(out, c.expected) << c.g[0] << " " << c.g[1] << " " << c.g[2] << " " << c.g[3];
    }
    // Accumulating adds to the destination before saturating.
    std::vector<int16_t> destination = {30000, -30000};
    const std::vector<int16_t> source = {10000, -10000};
    // 30000 + 10000 = 40000 is past the 16-bit range, so the sum has to be formed in a wider type
    // before it is limited.
    EkMixStereoS16(1, 1, 0, 1, 0, source.data(), destination.data(), true);
    EXPECT_EQ(destination, (std::vector<int16_t>{32767, -32768}));
}

TEST(EkStereoMix, FloatOddFrameCountsMixEveryFrame)
{
    // Three frames do not fill a whole number of frame pairs, so the last one needs separate
    // handling in a vector loop. It holds (5, 6) and gives 10 + 2.5 + 6 = 18.5 on the left and 10
    // + 1.25 + 12 = 23.25 on the right.
    const std::vector<float> source = {1, 2, 3, 4, 5, 6};
    std::vector<float> destination = {10, 10, 10, 10, 10, 10};
    EkMixStereoFloat(3, 0.5f, 0.25f, 2, 1, source.data(), destination.data(), true);
    // left' = L * 0.5 + R, right' = L * 0.25 + R * 2, added.
    EXPECT_EQ(destination, (std::vector<float>{12.5f, 14.25f, 15.5f, 18.75f, 18.5f, 23.25f}));
}

namespace {

// The mix as its contract states it, one input after the other in plain
// float arithmetic, 16-bit results truncated and saturated after each input.
template <typename Sample>
std::vector<Sample> referenceMix(const std::vector<std::vector<Sample>>& sources,
                                 const std::vector<std::array<float, 4>>& gains,
                                 std::vector<Sample> destination, bool accumulate)
{
    for (size_t k = 0; k < sources.size(); ++k) {
        float g[4];
        // Gains are limited before use: negative ones become 0 and large ones EkMaxStereoGain.
        for (int i = 0; i < 4; ++i)
            g[i] = std::min(std::max(gains[k][i], 0.0f), EkMaxStereoGain);
        // Writing the bound as i + 1 < size keeps an empty destination out of the loop, where size
        // - 1 would wrap around for an unsigned size.
        for (size_t i = 0; i + 1 < destination.size(); i += 2) {
            const float left = float(sources[k][i]);
            const float right = float(sources[k][i + 1]);
            float out[2] = {left * g[0] + right * g[3], left * g[1] + right * g[2]};
            for (int c = 0; c < 2; ++c) {
                // The first input overwrites the destination unless accumulating. Later inputs
                // always add to what the earlier ones left there.
                if (accumulate || k > 0)
                    out[c] += float(destination[i + c]);
                // Limiting after each input makes the order matter: 30000, 30000 and -30000 give
                // 32767 - 30000 = 2767, whereas limiting once at the end would give 30000.
                if constexpr (std::is_same_v<Sample, int16_t>)
                    destination[i + c] =
                        int16_t(std::min(std::max(std::trunc(out[c]), -32768.0f), 32767.0f));
                else
                    destination[i + c] = out[c];
            }
        }
    }
    return destination;
}

template <typename Sample>
std::vector<Sample> kernelMix(const std::vector<std::vector<Sample>>& sources,
                              const std::vector<std::array<float, 4>>& gains,
                              std::vector<Sample> destination, bool accumulate)
{
    // The entries point into sources without copying the samples, so sources has to outlive the
    // kernel call.
    std::vector<SEkStereoMixInput> inputs;
    for (size_t k = 0; k < sources.size(); ++k)
        inputs.push_back({sources[k].data(), {gains[k][0], gains[k][1], gains[k][2], gains[k][3]}});
    // The kernels count stereo frames, not single values, hence the division by two.
    const uint32_t frames = uint32_t(destination.size() / 2);
    if constexpr (std::is_same_v<Sample, int16_t>)
        EkMixStereoInputsS16(frames, inputs.data(), uint32_t(inputs.size()), destination.data(),
                             accumulate);
    else
        EkMixStereoInputsFloat(frames, inputs.data(), uint32_t(inputs.size()), destination.data(),
                               accumulate);
    return destination;
}

// Every frame count around the vector widths, 1 to 16 inputs, loud enough
// for the 16-bit sums to saturate, on the SSE2 baseline and on the AVX2
// path where the processor has it: the same bits as the reference.
template <typename Sample>
void expectEveryPathMatchesTheReference(float scale)
{
    // The fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> sample(-scale, scale);
    // The range goes past both limits on purpose, so some gains are clamped to 0 and some to the
    // maximum.
    std::uniform_real_distribution<float> gain(-0.5f, 9.0f);
    for (const bool baseline : {true, false}) {
        // This switch is shared state that outlives the call. Asking whether the wide path is
        // active makes sense just after the baseline has been released.
        EkForceBaselineStereoMix(baseline);
        if (!baseline && !EkWideStereoMixActive())
            continue;
        // The counts sit on and next to 8 and 16 to exercise leftover frames, 0 checks that
        // nothing is written, and 1027 gives a long run with a remainder of 3.
        for (const uint32_t frames : {0u, 1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 33u, 1027u}) {
            for (const uint32_t count : {1u, 2u, 3u, 8u, 16u}) {
                for (const bool accumulate : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "baseline " << baseline << " frames " << frames << " inputs "
                                 << count << " accumulate " << accumulate);
                    std::vector<std::vector<Sample>> sources(count,
                                                             std::vector<Sample>(2 * frames));
                    std::vector<std::array<float, 4>> gains(count);
                    for (uint32_t k = 0; k < count; ++k) {
                        for (Sample& s : sources[k])
                            s = Sample(sample(random));
                        for (float& g : gains[k])
                            g = gain(random);
                    }
                    // The destination gets random content even when not accumulating, so a kernel
                    // that wrongly adds old samples is caught.
                    std::vector<Sample> destination(2 * frames);
                    for (Sample& s : destination)
                        s = Sample(sample(random));
                    // Both functions take the destination by value, so they start from the same
                    // content and neither sees the other's result.
                    EXPECT_EQ(kernelMix(sources, gains, destination, accumulate),
                              referenceMix(sources, gains, destination, accumulate));
                }
            }
        }
    }
    EkForceBaselineStereoMix(false);
}

} // namespace

TEST(EkStereoMix, OnePassOverManyInputsMatchesMixingThemInTurn)
{
    // The scale of 32767 keeps the cast to int16_t in range while gains up to about 8 push the
    // sums far beyond it. Float samples are never saturated, so a scale of 1 is enough there.
    expectEveryPathMatchesTheReference<int16_t>(32767.0f);
    expectEveryPathMatchesTheReference<float>(1.0f);
}
