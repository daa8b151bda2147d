// "pixel gap fill": the one-pixel checkerboard, exact in both formats and row
// orders.
#include "engine/effects/geometry/EkPixelGapFill.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

namespace {

using EkPixelGapFillTest = EkWarpEffectTest;

// The texels whose column and row in the texture add up to an even number go
// black; row 0 of a bottom-up texture is the picture's bottom row.
EkRgbaImage checkerboard(const EkRgbaImage& input, int32_t width, int32_t height, bool bottomUp)
{
    // Starts as a copy, and the loop clears three channels only, so alpha stays as it was in the
    // input.
    EkRgbaImage expected = input;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Turns a picture row into a texture row. At height 20, bottom-up, row 0 is texture
            // row 19, so the board is the opposite of the top-down one; at an odd height such as
            // 9, row 0 becomes 8 and both boards agree.
            const int32_t row = bottomUp ? height - 1 - y : y;
            if ((x + row) % 2 == 0)
                for (int32_t c = 0; c < 3; ++c)
                    expected[(size_t(y) * width + size_t(x)) * 4 + size_t(c)] = 0.0f;
        }
    return expected;
}

TEST_F(EkPixelGapFillTest, EveryOtherTexelLosesItsColourAndKeepsItsAlpha)
{
    // The this-> is needed: the local variable has the same name and already hides the member
    // function in its own initialiser.
    IEkVideoEffect* effect = this->effect("pixel gap fill");
    const int32_t width = 37, height = 20;
    EkRgbaImage source = EkSmoothSourcePicture(width + 1, height);
    ASSERT_FALSE(source.empty());
    source.resize(size_t(width) * height * 4); // an odd width, rows shifted: still a picture
    for (size_t i = 3; i < source.size(); i += 4)
        source[i] = 1.0f;
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        for (const bool bottomUp : {true, false}) {
            const std::string what =
                "format " + std::to_string(format) + (bottomUp ? " bottom-up" : " top-down");
            // The source as the format holds it, so that kept texels can be compared exactly and
            // not within a tolerance.
            const EkRgbaImage input = stored(source, width, height, format);
            const EkRgbaImage result = renderPicture(effect, settings(effect), source, width,
                                                     height, format, bottomUp);
            EXPECT_EQ(result, checkerboard(input, width, height, bottomUp)) << what;
            // Texel (0, 0) is black, its neighbours across and down keep their colour.
            const int32_t top = bottomUp ? height - 1 : 0, next = bottomUp ? height - 2 : 1;
            EXPECT_EQ(EkPixelAt(result, width, 0, top)[0], 0.0f) << what;
            EXPECT_EQ(EkPixelAt(result, width, 1, top)[0], EkPixelAt(input, width, 1, top)[0]);
            EXPECT_EQ(EkPixelAt(result, width, 0, next)[1], EkPixelAt(input, width, 0, next)[1]);
        }
}

TEST_F(EkPixelGapFillTest, WhiteBecomesAnOpaqueCheckerboardAndClearStaysClear)
{
    IEkVideoEffect* effect = this->effect("pixel gap fill");
    const int32_t width = 16, height = 9;
    const EkRgbaImage white(size_t(width) * height * 4, 1.0f);
    const EkRgbaImage clear(white.size(), 0.0f);
    const EkRgbaImage board =
        renderPicture(effect, settings(effect), white, width, height, kEkByteFrame, true);
    EXPECT_EQ(board, checkerboard(white, width, height, true));
    // Black texels have to stay opaque, not turn into holes.
    for (size_t i = 3; i < board.size(); i += 4)
        ASSERT_EQ(board[i], 1.0f);
    // Clear texels are zero in all channels already, so blackening them must change nothing, and
    // alpha must not appear.
    EXPECT_EQ(renderPicture(effect, settings(effect), clear, width, height, kEkByteFrame, true),
              clear);
}

// The second pass must hit the same texels as the first. The height is even, so a pass that
// counted rows from the other end would blacken the remaining half and leave no colour at all.
TEST_F(EkPixelGapFillTest, TwiceIsOnce)
{
    IEkVideoEffect* effect = this->effect("pixel gap fill");
    const int32_t width = 24, height = 14;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    IEkEffectSettings* values = settings(effect);
    IEkVideoFrame* input = gpuFrame(kEkByteFrame, {width, height, 0, 0}, source, true);
    IEkVideoFrame* once = render(effect, {input}, values, {width, height});
    IEkVideoFrame* twice = render(effect, {once}, values, {width, height});
    EXPECT_EQ(picture(twice), picture(once));
}

} // namespace
