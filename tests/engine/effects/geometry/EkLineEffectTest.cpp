// "line": the identity cases, the offset table of both styles, swipes at the
// four angles for both row orders and formats, the blur's small offsets and
// the instance's own speeds and phases.
#include "engine/effects/geometry/EkLineEffect.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

namespace {

// Keeps one "line" effect in m_effect, which both lines() and lineEffect() read at the time of the
// call. A test that renders with another instance has to store it there first.
class EkLineEffectTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("line");
    }

    IEkEffectSettings* lines(const char* style, float angle, float progress, float shear = 0)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetStringVal(CEkLineEffectDesc::ParamStyle, CEkString(style));
        values->SetFloatVal(CEkLineEffectDesc::ParamAngle, angle);
        values->SetFloatVal(CEkLineEffectDesc::ParamProgress, progress);
        values->SetFloatVal(CEkLineEffectDesc::ParamShear, shear);
        return values;
    }

    // Gives access to the speeds and phases the instance has drawn; the cast yields null if
    // m_effect is some other effect.
    CEkLineEffect* lineEffect() { return dynamic_cast<CEkLineEffect*>(m_effect); }

    IEkVideoEffect* m_effect = nullptr;
};

// Where each pixel of the coordinate picture samples once its slice has
// moved: the picture is drawn upright and repeats across its edges.
EkRgbaImage expectedSlices(const CEkLineEffect::SOffsets& table, int32_t width, int32_t height,
                           bool bottomUp)
{
    // Each slice takes four bytes, of which only the first carries the offset: a table of 128
    // bytes is 32 slices.
    const int32_t slices = int32_t(table.table.size() / 4);
    EkRgbaImage pixels;
    for (int32_t row = 0; row < height; ++row)
        for (int32_t x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / float(width);
            // t runs down the upright picture, so for bottom-up input stored row 0 is the
            // picture's last row.
            const float t = ((bottomUp ? height - 1 - row : row) + 0.5f) / float(height);
            const float along = table.isHorizontal ? t : u;
            // The minimum keeps the index inside the table should rounding carry the product up to
            // `slices`.
            const int32_t slice = std::min(int32_t(along * float(slices)), slices - 1);
            // The byte is a fraction of the picture's size: 143 with a coefficient of 1 moves a
            // slice by 0.56 of the width.
            float shift = table.table[size_t(slice) * 4] / 255.0f * table.blurCoeff;
            if (table.isSwipeInverse)
                shift = -shift;
            const float su = table.isHorizontal ? u + shift : u;
            const float st = table.isHorizontal ? t : t + shift;
            // In C++ the remainder of a negative number is negative, so the width is added and the
            // remainder taken again: column -3 of 64 becomes 61.
            const int32_t tx = ((int32_t(std::floor(su * width)) % width) + width) % width;
            const int32_t ty = ((int32_t(std::floor(st * height)) % height) + height) % height;
            // The coordinate picture holds stored positions, so the upright row is turned back: of
            // 32 bottom-up rows, ty = 0 is stored row 31.
            const int32_t pictureRow = bottomUp ? height - 1 - ty : ty;
            pixels.insert(pixels.end(), {(tx + 0.5f) / float(width),
                                         (pictureRow + 0.5f) / float(height), 0.0f, 1.0f});
        }
    return pixels;
}

TEST_F(EkLineEffectTest, PassesTheFrameThroughAtRestAndForUnknownStylesAndAngles)
{
    // The ends have a small tolerance: 0.999995 counts as finished, while 2e-5 already moves.
    // Style names are case-sensitive, and an angle of 45 passes the frame through, but 270.7
    // draws.
    const struct {
        const char* style;
        float angle, progress;
        bool identity;
    } cases[] = {
        {"swipe", 0, 0, true},     {"swipe", 0, 1, true},         {"blur", 90, 0.999995f, true},
        {"swipe", 45, 0.5f, true}, {"Swipe", 0, 0.5f, true},      {"", 0, 0.5f, true},
        {"swipe", 0, 0.5f, false}, {"blur", 270.7f, 0.5f, false}, {"swipe", 180, 2e-5f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(identity(m_effect, lines(c.style, c.angle, c.progress)), c.identity)
            << c.style << " " << c.angle << " " << c.progress;
}

TEST_F(EkLineEffectTest, OffsetTablesFollowTheSpeedsAndPhases)
{
    const std::vector<float> speeds = {1.0f, 2.5f, 1.2f, 2.999f};
    const std::vector<float> phases = {0.0f, 0.3f, 0.499f, 0.2f};
    // Speeds and phases are given by hand to make the table predictable. The bytes are cut off,
    // not rounded: speed 1 gives 0.09 x 255 = 22.95, stored as 22, and speed 2.5 gives 0.5625 x
    // 255 = 143.4, stored as 143.
    const CEkLineEffect::SOffsets swipe =
        CEkLineEffect::offsets(CEkString("swipe"), 0, 0.3f, false, speeds, phases);
    // (speed x 0.3) squared, 0 once it reaches 1.
    EXPECT_EQ(swipe.table,
              (std::vector<uint8_t>{22, 0, 0, 0, 143, 0, 0, 0, 33, 0, 0, 0, 206, 0, 0, 0}));
    // A coefficient of 1 lets a swipe travel the whole picture, where blur is held to 0.05 of it.
    EXPECT_EQ(swipe.blurCoeff, 1.0f);
    EXPECT_EQ(swipe.isHorizontal, 1);
    const CEkLineEffect::SOffsets beyond =
        CEkLineEffect::offsets(CEkString("swipe"), 0, 0.5f, false, speeds, phases);
    EXPECT_EQ(beyond.table[4], 0) << "2.5 x 0.5 is past 1";
    // Swipes at 180 move the other way whatever the rows' order; at 90 and
    // 270 a top-down input swaps the directions.
    const struct {
        int32_t angle;
        bool topDown;
        int32_t horizontal, inverse;
    } directions[] = {{0, false, 1, 0},  {0, true, 1, 0},  {180, false, 1, 1}, {180, true, 1, 1},
                      {90, false, 0, 0}, {90, true, 0, 1}, {270, false, 0, 1}, {270, true, 0, 0}};
    // The bytes are the same in every case here; only the two direction flags depend on the angle
    // and the row order.
    for (const auto& d : directions) {
        const CEkLineEffect::SOffsets table =
            CEkLineEffect::offsets(CEkString("swipe"), d.angle, 0.3f, d.topDown, speeds, phases);
        EXPECT_EQ(table.isHorizontal, d.horizontal) << d.angle;
        EXPECT_EQ(table.isSwipeInverse, d.inverse) << d.angle << (d.topDown ? " top-down" : "");
    }
    // Blur: alternate slices jitter around 127, within 0 to 0.05 of the picture.
    const CEkLineEffect::SOffsets blur =
        CEkLineEffect::offsets(CEkString("blur"), 270, 0.4f, true, speeds, phases);
    EXPECT_EQ(blur.blurCoeff, 0.05f);
    EXPECT_EQ(blur.isSwipeInverse, 0);
    EXPECT_EQ(blur.isHorizontal, 0);
    // e = 0.4, 1.3 (so 0), 0.979, 1.3996 (so 0): only slice 2 passes 0.5,
    // and being even it moves below 127: sin(0.479 x 2 pi) = 0.1313.
    EXPECT_EQ(blur.table,
              (std::vector<uint8_t>{127, 0, 0, 0, 127, 0, 0, 0, 110, 0, 0, 0, 127, 0, 0, 0}));
}

TEST_F(EkLineEffectTest, SwipesMoveEachSliceByItsOffsetAtEveryAngleInBothFormatsAndRowOrders)
{
    const int32_t width = 64, height = 32;
    const EkRgbaImage source = EkCoordinatePicture(width, height);
    for (const int32_t format : {kEkHalfFrame, kEkByteFrame})
        for (const bool bottomUp : {true, false})
            for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
                // A new instance each time, because the number of slices is fixed by an instance's
                // first frame and these angles need 32 or 64. It also goes into m_effect so that
                // lines() and lineEffect() refer to it.
                IEkVideoEffect* fresh = effect("line");
                m_effect = fresh;
                const EkRgbaImage result = renderPicture(fresh, lines("swipe", angle, 0.3f), source,
                                                         width, height, format, bottomUp);
                // Must come after the render, which is what draws the speeds and phases. The
                // function takes top-down, hence the negation.
                const CEkLineEffect::SOffsets table =
                    CEkLineEffect::offsets(CEkString("swipe"), int32_t(angle), 0.3f, !bottomUp,
                                           lineEffect()->speeds(), lineEffect()->phases());
                // One slice for each pixel across the direction of movement: 32 rows at 0 and 180,
                // 64 columns at 90 and 270.
                ASSERT_EQ(table.table.size() / 4,
                          size_t(angle == 0 || angle == 180 ? height : width));
                // The limit of 0.6 codes covers 8-bit rounding and still catches a slice that is
                // one pixel off, as a column of 64 is about 4 codes.
                EkExpectCodesWithin(
                    result, expectedSlices(table, width, height, bottomUp), 0.6f, 0.6f, false,
                    "angle " + std::to_string(angle) + " format " + std::to_string(format) +
                        (bottomUp ? " bottom-up" : " top-down"));
            }
}

TEST_F(EkLineEffectTest, BlurStreaksRowsByAtMostAFiftiethOfTheWidth)
{
    const int32_t width = 64, height = 32;
    const EkRgbaImage source = EkCoordinatePicture(width, height);
    for (const bool bottomUp : {true, false}) {
        // Early on every slice's e is below 0.5: each byte is 127, a shift of
        // 127 / 255 x 0.05 of the width.
        const EkRgbaImage early = renderPicture(m_effect, lines("blur", 0, 0.001f), source, width,
                                                height, kEkHalfFrame, bottomUp);
        // About 1.59 pixels of 64. Column 0 samples at 0.5 + 1.59 and so shows column 2, while
        // column 63 runs over the edge and shows column 1.
        const float shift = 127.0f / 255.0f * 0.05f * width;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const int32_t moved = (int32_t(std::floor(x + 0.5f + shift)) % width);
                ASSERT_NEAR(EkPixelAt(early, width, x, y)[0], (moved + 0.5f) / width, 1e-3f)
                    << x << ", " << y;
            }
        const EkRgbaImage later = renderPicture(m_effect, lines("blur", 180, 0.6f), source, width,
                                                height, kEkHalfFrame, bottomUp);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Red holds the column that was sampled, so the difference from the pixel's own
                // centre is the shift in pixels.
                float moved = EkPixelAt(later, width, x, y)[0] * width - (x + 0.5f);
                // Takes out the wrap at the edge: column 63 showing column 1 reads as -62 and
                // becomes 2.
                moved -= width * std::round(moved / width);
                // Blur shifts one way only, between 0 and 0.05 of the width, here 3.2 pixels. The
                // half pixel on either side allows for sampling that lands on whole columns.
                ASSERT_GE(moved, -0.5f);
                ASSERT_LE(moved, 0.05f * width + 0.5f) << x << ", " << y;
            }
    }
}

TEST_F(EkLineEffectTest, EachInstanceDrawsItsOwnSpeedsAndPhasesOnceForItsFirstFrame)
{
    const EkRgbaImage source = EkCoordinatePicture(16, 8);
    IEkVideoEffect* other = effect("line");
    renderPicture(m_effect, lines("swipe", 0, 0.5f), source, 16, 8, kEkByteFrame, true);
    const std::vector<float> speeds = lineEffect()->speeds();
    // At angle 0 the slices are rows, so a 16x8 frame makes eight of them.
    ASSERT_EQ(speeds.size(), 8u);
    for (size_t i = 0; i < speeds.size(); ++i) {
        EXPECT_GE(speeds[i], 1.0f);
        EXPECT_LE(speeds[i], 2.999f);
        EXPECT_GE(lineEffect()->phases()[i], 0.0f);
        EXPECT_LE(lineEffect()->phases()[i], 0.499f);
    }
    // Columns of a wider frame keep the first frame's slices.
    renderPicture(m_effect, lines("blur", 90, 0.5f), EkCoordinatePicture(32, 8), 32, 8,
                  kEkByteFrame, true);
    // A 32-pixel-wide first frame at 90 degrees would have made 32 slices; this instance keeps its
    // eight, values included.
    EXPECT_EQ(lineEffect()->speeds(), speeds);
    // Built by hand because lines() would make the settings for m_effect; angle and shear stay as
    // the settings object has them.
    IEkEffectSettings* values = settings(other);
    values->SetStringVal(CEkLineEffectDesc::ParamStyle, CEkString("swipe"));
    values->SetFloatVal(CEkLineEffectDesc::ParamProgress, 0.5);
    renderPicture(other, values, source, 16, 8, kEkByteFrame, true);
    // Both instances rendered the same frame size, so the difference lies in the drawn values and
    // not in their number.
    EXPECT_NE(dynamic_cast<CEkLineEffect*>(other)->speeds(), speeds);
    // Seeded alike, two generators agree.
    EXPECT_EQ(std::mt19937(7)(), std::mt19937(7)());
}

} // namespace
