/*
 * Builds a frame description from every pairing of two constructor flags and checks the resulting
 * bits, the stored numbers and the defaults.
 */
#include "engine/media/frames/EkSourceVideoFrameDesc.h"

#include <gtest/gtest.h>

TEST(EkSourceVideoFrameDesc, ConstructorSetsTheImageAndSeekBits)
{
    const std::pair<bool, bool> cases[] = {
        {false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        auto* desc = new CEkSourceVideoFrameDesc(c.first, c.second, 3, 77);
        // The first argument sets bit 0x1 and the second 0x2, independently, so both together give
        // 3.
        EXPECT_EQ(desc->flags, (c.first ? 0x1u : 0u) | (c.second ? 0x2u : 0u));
        EXPECT_EQ(desc->trackIndex, 3);
        EXPECT_EQ(desc->requestSequence, 77);
        EXPECT_FLOAT_EQ(desc->opacity, 1.0f);
        EXPECT_FLOAT_EQ(desc->hdrGain, 1.0f);
        EXPECT_EQ(desc->proxyScale.num, 0);
        EXPECT_FLOAT_EQ(desc->regionOfInterest.left, -1.0f);
        EXPECT_FLOAT_EQ(desc->regionOfInterest.top, 1.0f);
        desc->release();
    }
}
