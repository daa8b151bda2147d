// "horror": the stroke patterns on the GPU, dark areas, flat pictures, the
// hatching's cells and patterns at two frame sizes, edges and transparency.
#include "engine/effects/geometry/EkHorror.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

#include <array>
#include <set>
#include <sstream>

namespace {

// The six stroke patterns, each row listing patterns 0 to 5, six columns each.
const char* const kPatternTable = R"(
128 128 179 179 204 204 153 153 128 128 128 153 153 77 26 51 26 26 204 128 128 179 179 204 229 77 26 51 26 26 255 153 153 128 179 179
128 77 77 77 77 204 128 128 128 102 128 153 153 77 51 51 51 77 102 102 102 102 102 102 153 77 51 51 51 77 255 128 51 51 77 179
77 77 77 77 77 128 102 77 77 102 128 179 153 77 77 77 77 102 102 102 102 102 102 102 128 77 77 77 77 102 153 102 102 26 26 128
77 51 77 77 128 77 51 26 26 77 128 128 153 77 77 102 77 204 102 102 51 51 77 51 128 77 77 102 77 204 153 128 102 26 26 128
77 26 26 77 77 77 51 51 77 128 128 179 153 102 102 102 102 204 102 102 77 26 26 51 153 102 102 102 102 128 179 153 77 102 77 128
51 26 51 77 77 128 128 128 128 128 128 179 153 153 102 102 204 204 102 128 77 51 26 51 153 153 204 204 229 229 255 204 102 102 204 204
)";

// Grey level of pattern k at row r, column j.
using PatternLevels = std::array<std::array<std::array<int32_t, 6>, 6>, 6>;

// Reads the table in the order it is printed: a text line holds one row of all six patterns side
// by side, so the pattern loop sits inside the row loop. The seventh number of the first line,
// 153, therefore lands in levels[1][0][0]. Swapping the two outer loops would mix rows of
// different patterns.
PatternLevels patternLevels()
{
    PatternLevels levels{};
    std::istringstream text(kPatternTable);
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t k = 0; k < 6; ++k)
            for (int32_t j = 0; j < 6; ++j)
                text >> levels[size_t(k)][size_t(r)][size_t(j)];
    return levels;
}

// Builds a one-colour RGBA picture with colour premultiplied by alpha. With grey 0.7 and alpha 0
// all four channels become 0, so the grey leaves no trace in the pixels.
EkRgbaImage flat(int32_t width, int32_t height, float grey, float alpha = 1.0f)
{
    EkRgbaImage pixels;
    for (int32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {grey * alpha, grey * alpha, grey * alpha, alpha});
    return pixels;
}

// A stroke is exactly opaque black, compared without tolerance. Transparent black does not count,
// because alpha must be 1.
bool isStroke(const float* pixel)
{
    return pixel[0] == 0.0f && pixel[1] == 0.0f && pixel[2] == 0.0f && pixel[3] == 1.0f;
}

class EkHorrorTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the effect is asked for. If the effect is null, the fatal
        // assertion here makes GoogleTest skip the test body, so the tests can use m_effect
        // unchecked.
        EkWarpEffectTest::SetUp();
        m_effect = effect("horror");
        ASSERT_TRUE(m_effect);
    }

    // Horror needs no settings: it renders with none.
    EkRgbaImage horror(const EkRgbaImage& source, int32_t width, int32_t height, int32_t format,
                       bool bottomUp)
    {
        // The bottomUp flag applies to the input frame alone; the output is made without a picture
        // or a flag. The render is checked with EXPECT because ASSERT cannot be used in a function
        // that returns a value.
        IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
        IEkVideoFrame* output = gpuFrame(format, {width, height, 0, 0});
        EXPECT_EQ(m_effect->Render(&input, 1, output, nullptr, nullptr, 0), EkOk);
        return picture(output);
    }

    IEkVideoEffect* m_effect = nullptr;
};

TEST_F(EkHorrorTest, PatternTextureHoldsTheStrokePatterns)
{
    const PatternLevels levels = patternLevels();
    // This render's picture is dropped; it is there so that the effect has drawn once before its
    // texture is read. It has to stay above the next line, where a local variable named horror
    // hides this helper.
    horror(flat(8, 8, 1.0f), 8, 8, kEkByteFrame, true);
    auto* horror = dynamic_cast<CEkHorror*>(m_effect);
    ASSERT_TRUE(horror && horror->patternTexture());
    const EkRgbaImage texels = m_context.read(horror->patternTexture());
    // Six 6x6 patterns lie side by side, giving 36 x 6 texels of four channels, 864 floats.
    ASSERT_EQ(texels.size(), size_t(36 * 6 * 4));
    for (int32_t r = 0; r < 6; ++r)
        for (int32_t x = 0; x < 36; ++x) {
            const float* texel = &texels[size_t(r * 36 + x) * 4];
            // Splits the texel column into pattern and column within it: x = 20 is pattern 3,
            // column 2, whose level in row 0 is 128.
            const int32_t level = levels[size_t(x / 6)][size_t(r)][size_t(x % 6)];
            for (int32_t c = 0; c < 3; ++c)
                ASSERT_EQ(std::lround(texel[c] * 255.0f), level) << "row " << r << " x " << x;
            ASSERT_EQ(std::lround(texel[3] * 255.0f), 255);
        }
}

TEST_F(EkHorrorTest, BlackAndTransparentBecomeOpaqueBlackAndWhiteStays)
{
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        for (const bool bottomUp : {true, false}) {
            // The third picture is all zeros, alpha included, so it passes only if the effect
            // raises alpha to 1. The second, at 0.02, shows that nearly black counts as dark too.
            for (const EkRgbaImage& dark :
                 {flat(40, 30, 0.0f), flat(40, 30, 0.02f), flat(40, 30, 0.7f, 0.0f)}) {
                const EkRgbaImage result = horror(dark, 40, 30, format, bottomUp);
                for (size_t i = 0; i < result.size(); i += 4)
                    ASSERT_TRUE(isStroke(&result[i])) << "pixel " << i / 4;
            }
            // White is 1.0 in every channel, which bytes and half floats both hold exactly, so
            // whole pictures can be compared without tolerance.
            const EkRgbaImage white = flat(40, 30, 1.0f);
            EXPECT_EQ(horror(white, 40, 30, format, bottomUp), white);
        }
}

// A flat grey of luma 0.3 hatches the cells of one checkerboard colour with
// each cell's pattern where its level is at most 116; cells are a 180th of
// the shorter side, and the six patterns are picked about evenly.
TEST_F(EkHorrorTest, FlatMidGreyHatchesEveryOtherCellWithOneOfSixPatterns)
{
    const PatternLevels levels = patternLevels();
    struct SSize {
        int32_t width, height, cell;
    };
    // The cell sizes follow from the shorter side: 1080 / 180 = 6 and 720 / 180 = 4. At 6 a cell
    // has one pixel per pattern level; at 4 some levels are skipped.
    for (const SSize size : {SSize{1920, 1080, 6}, SSize{1280, 720, 4}})
        for (const bool bottomUp : {true, false}) {
            const int32_t w = size.width, h = size.height, s = size.cell;
            const EkRgbaImage result = horror(flat(w, h, 0.3f), w, h, kEkByteFrame, bottomUp);
            std::array<int32_t, 6> uses{};
            int32_t unmatched = 0;
            for (int32_t cy = 0; cy < h / s; ++cy)
                for (int32_t cx = 0; cx < w / s; ++cx) {
                    // Cell rows count from the texture's first row.
                    const int32_t row = bottomUp ? h / s - 1 - cy : cy;
                    // Hatched cells have column and row both even or both odd. Both sizes have 180
                    // cell rows, so in a bottom-up frame cy = 0 is row 179, and the cell at cx = 0
                    // there stays unhatched.
                    const bool hatching = (cx % 2) + (row % 2) != 1;
                    // More than one pattern may fit a cell, which is no failure; match then keeps
                    // the last that fitted.
                    int32_t matches = 0, match = -1;
                    for (int32_t k = 0; k < 6 && hatching; ++k) {
                        bool same = true;
                        for (int32_t py = 0; py < s && same; ++py)
                            for (int32_t px = 0; px < s && same; ++px) {
                                // Rows inside a cell are flipped like the cell rows, so that a
                                // pattern is compared the way up it lies in the texture.
                                const int32_t textureRow = bottomUp ? s - 1 - py : py;
                                // Finds the level under the pixel's centre in whole numbers. With
                                // s = 6 rows 0 to 5 map to themselves; with s = 4 rows 0, 1, 2, 3
                                // map to 0, 2, 3, 5, so pattern rows 1 and 4 are not sampled. The
                                // column below works alike.
                                const int32_t r = (2 * textureRow + 1) * 6 / (2 * s);
                                const int32_t j = (2 * px + 1) * 6 / (2 * s);
                                const bool stroke =
                                    isStroke(EkPixelAt(result, w, cx * s + px, cy * s + py));
                                // The pixel must be a stroke exactly where the level is at most
                                // 116: 102 gives a stroke, 128 does not. The first mismatch ends
                                // both pixel loops.
                                same = stroke == (levels[size_t(k)][size_t(r)][size_t(j)] <= 116);
                            }
                        if (same) {
                            ++matches;
                            match = k;
                        }
                    }
                    // Cells of the other colour must hold no stroke at all, and they leave the
                    // loop before the counts below.
                    if (!hatching) {
                        for (int32_t py = 0; py < s; ++py)
                            for (int32_t px = 0; px < s; ++px)
                                ASSERT_FALSE(
                                    isStroke(EkPixelAt(result, w, cx * s + px, cy * s + py)))
                                    << "cell " << cx << ", " << cy << " of the other colour";
                        continue;
                    }
                    // Adds one for a cell no pattern explains. Counting instead of asserting gives
                    // one failure per frame rather than stopping at the first cell.
                    unmatched += matches == 0;
                    if (match >= 0)
                        ++uses[size_t(match)];
                }
            EXPECT_EQ(unmatched, 0) << w << "x" << h;
            // Both sizes give 320 x 180 cells, so 28800 are hatched. An even share is 4800 per
            // pattern; the limits below accept 2401 to 9599.
            const int32_t hatched = (w / s) * (h / s) / 2;
            int32_t counted = 0;
            for (const int32_t n : uses) {
                counted += n;
                EXPECT_GT(n, hatched / 12) << w << "x" << h << ": a pattern is rarely picked";
                EXPECT_LT(n, hatched / 3) << w << "x" << h << ": a pattern is picked too often";
            }
            EXPECT_GE(counted, hatched * 9 / 10);
        }
}

TEST_F(EkHorrorTest, EdgesOfLumaBecomeStrokes)
{
    // Light grey left half, white right half: no hatching, one edge.
    const int32_t w = 40, h = 20;
    EkRgbaImage halves;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const float grey = x < w / 2 ? 0.6f : 1.0f;
            halves.insert(halves.end(), {grey, grey, grey, 1.0f});
        }
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // Pixels off the edge are compared exactly with this picture rather than with halves,
        // since 0.6 has no exact half-float value.
        const EkRgbaImage input = stored(halves, w, h, format);
        const EkRgbaImage result = horror(halves, w, h, format, false);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const float* pixel = EkPixelAt(result, w, x, y);
                // With w = 40 the strokes are columns 19 and 20, one on either side of the step.
                // Columns 0 and 39 must pass through unchanged, so the frame's border may not
                // count as an edge.
                if (x == w / 2 - 1 || x == w / 2)
                    ASSERT_TRUE(isStroke(pixel)) << x << ", " << y;
                else
                    ASSERT_EQ(pixel[0], EkPixelAt(input, w, x, y)[0]) << x << ", " << y;
            }
    }
}

TEST_F(EkHorrorTest, TinyFramesDrawWithoutFault)
{
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // With a shorter side of 1 a cell is far smaller than a pixel. The colour is left open;
        // the test asks for a successful render and no infinity or NaN.
        const EkRgbaImage one = horror(flat(1, 1, 0.3f), 1, 1, format, true);
        for (const float value : one)
            ASSERT_TRUE(std::isfinite(value));
    }
}

} // namespace
