/*
 * Checks EkChoosePathDrawMode as a table: a row gives draw flags and three device features, and
 * the returned mode is compared field by field. No context or renderer is made, so the outcome
 * depends on the arguments alone.
 */
#include "engine/text/vector/EkPathRenderer.h"

#include <gtest/gtest.h>

// How a draw runs by its flags and the render API's features, including the
// ways llvmpipe cannot take: implicit resolve and grow-only buffers.
TEST(EkPathDrawModeTest, FlagsAndFeaturesChooseMultisamplingAndBufferSizing)
{
    constexpr int32_t kMultisample = EkPathDrawMultisample;
    const struct {
        const char* name;
        int32_t flags;
        bool buffers, implicit, growOnly;
        bool multisample, implicitMultisample, explicitMultisample;
        // AtLeast goes with growOnly, with or without multisampling. Otherwise SharedSize goes
        // with explicit multisampling and Exact with the rest.
        int32_t sizing;
    } cases[] = {
        {"Plain", 0, true, false, false, false, false, false, CEkRenderTextureArray::Exact},
        {"Explicit", kMultisample, true, false, false, true, false, true,
         CEkRenderTextureArray::SharedSize},
        {"Implicit", kMultisample, true, true, false, true, true, false,
         CEkRenderTextureArray::Exact},
        {"NoMultisampledBuffers", kMultisample, false, true, false, false, false, false,
         CEkRenderTextureArray::Exact},
        {"GrowOnlyExplicit", kMultisample, true, false, true, true, false, true,
         CEkRenderTextureArray::AtLeast},
        {"GrowOnlyPlain", EkPathDrawClear, true, false, true, false, false, false,
         CEkRenderTextureArray::AtLeast},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keep-border is added to all six rows, so it must pass through whichever way of sampling
        // is chosen.
        const SEkPathDrawMode mode =
            EkChoosePathDrawMode(c.flags | EkPathDrawKeepBorder, c.buffers, c.implicit, c.growOnly);
        EXPECT_EQ(mode.multisample, c.multisample);
        EXPECT_EQ(mode.implicitMultisample, c.implicitMultisample);
        EXPECT_EQ(mode.explicitMultisample(), c.explicitMultisample);
        EXPECT_EQ(mode.sizingMode, c.sizing);
        // GrowOnlyPlain is the one row that sets the clear flag; the others expect false.
        EXPECT_EQ(mode.clear, (c.flags & EkPathDrawClear) != 0);
        EXPECT_TRUE(mode.keepBorder);
    }
}
