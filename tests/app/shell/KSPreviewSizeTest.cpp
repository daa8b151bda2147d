#include "app/shell/KSPreviewSize.h"

#include <gtest/gtest.h>

// Anamorphic pictures are shown at the width their pixel shape gives.
TEST(KSPreviewSizeTest, ShownWidthFollowsThePixelShape)
{
    const struct {
        int width;
        SEkRational pixels;
        int shown;
    } cases[] = {
        {720, {64, 45}, 1024}, {720, {16, 15}, 768}, {1440, {4, 3}, 1920},
        {1920, {1, 1}, 1920},  {720, {0, 0}, 720},   {720, {1, 0}, 720},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KSShownWidth(c.width, c.pixels), c.shown)
            << c.width << " at " << c.pixels.num << ":" << c.pixels.den;
    }
}
