#include "engine/effects/audio/EkStereoMix.h"

#include <gtest/gtest.h>

#include <vector>

TEST(EkStereoMix, GainMatrixClampsTruncatesAndSaturates)
{
    struct Case {
        float g[4];
        std::vector<int16_t> source;
        std::vector<int16_t> expected;
    };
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
    EkMixStereoS16(1, 1, 0, 1, 0, source.data(), destination.data(), true);
    EXPECT_EQ(destination, (std::vector<int16_t>{32767, -32768}));
}

TEST(EkStereoMix, FloatOddFrameCountsMixEveryFrame)
{
    const std::vector<float> source = {1, 2, 3, 4, 5, 6};
    std::vector<float> destination = {10, 10, 10, 10, 10, 10};
    EkMixStereoFloat(3, 0.5f, 0.25f, 2, 1, source.data(), destination.data(), true);
    // left' = L * 0.5 + R, right' = L * 0.25 + R * 2, added.
    EXPECT_EQ(destination, (std::vector<float>{12.5f, 14.25f, 15.5f, 18.75f, 18.5f, 23.25f}));
}
