// "dir blur": the mipmap chain's numbers, the plain and mipmapped pictures
// against numpy, and a chain that cannot be allocated.
#include "engine/effects/color/EkDirBlur.h"
#include "engine/effects/color/EkMipmapBlurLevels.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Checks the static helpers on their own, without a GPU. The picture tests below pass the effect's
// own level count and axis on to numpy, so a wrong count or axis has to be caught here.
TEST(EkDirBlurNumbersTest, LevelsBlendsAndAxes)
{
    // The blends fit (length - s) / s with s = 15 * 2^(levels - 1), capped at 1: length 100 with 3
    // levels has s = 60 and gives 40 / 60 = 2/3. The width limits the count too, as length 1000
    // gets 5 levels on 640 pixels and none on 14.
    const struct {
        float length;
        int32_t width, levels;
        float blend;
    } chains[] = {{15.0f, 1920, 0, 0.0f},         {16.0f, 30, 1, 1.0f / 15.0f},
                  {100.0f, 1920, 3, 2.0f / 3.0f}, {1000.0f, 640, 5, 1.0f},
                  {1000.0f, 14, 0, 0.0f},         {0.0f, 1920, 0, 0.0f}};
    for (const auto& c : chains) {
        const int32_t levels = CEkDirBlur::levelCount(c.length, c.width);
        EXPECT_EQ(levels, c.levels) << c.length << " on " << c.width;
        // Without levels there is nothing to blend, so the 0.0 in those rows is only a filler.
        if (levels > 0) {
            EXPECT_NEAR(EkBlurLevelBlend(c.length, levels), c.blend, 1e-6f) << c.length;
        }
    }
    // Maximal and broken lengths stay finite.
    EXPECT_EQ(EkBlurLevelsForLength(std::numeric_limits<float>::quiet_NaN()), 0);
    // Lengths that are not finite get no levels at all, whereas huge finite ones get the same
    // count as 1e6; 3.0e9 would not fit a 32-bit integer.
    EXPECT_EQ(EkBlurLevelsForLength(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(EkBlurLevelsForLength(3.0e9f), EkBlurLevelsForLength(1.0e6f));
    // Angles wrap into 0 to 360 before an axis is chosen: -90 becomes 270, and -3600000 is exactly
    // 10000 turns back to 0. Opposite directions share an axis, so 335, only 25 degrees off
    // horizontal, counts as horizontal.
    const struct {
        float degrees, normalized;
        CEkDirBlur::Axis axis;
    } angles[] = {{-90.0f, 270.0f, CEkDirBlur::AxisVertical},
                  {45.0f, 45.0f, CEkDirBlur::AxisDiagonal},
                  {30.0f, 30.0f, CEkDirBlur::AxisHorizontal},
                  {720.0f, 0.0f, CEkDirBlur::AxisHorizontal},
                  {-3600000.0f, 0.0f, CEkDirBlur::AxisHorizontal},
                  {100.0f, 100.0f, CEkDirBlur::AxisVertical},
                  {335.0f, 335.0f, CEkDirBlur::AxisHorizontal},
                  {310.0f, 310.0f, CEkDirBlur::AxisDiagonal}};
    for (const auto& a : angles) {
        EXPECT_NEAR(CEkDirBlur::normalizedAngle(a.degrees), a.normalized, 1e-3f) << a.degrees;
        EXPECT_EQ(CEkDirBlur::axisOf(a.degrees), a.axis) << a.degrees;
    }
    const auto weights = CEkDirBlur::kernelWeights();
    float total = 0.0f;
    for (float w : weights)
        total += w;
    EXPECT_NEAR(total, 1.0f, 1e-6f);
    // Index 7 is the peak and the ratios fit exp(-2 * d * d / 49) at distance d from it: d = 7
    // gives exp(-2), d = 1 gives exp(-2 / 49).
    EXPECT_NEAR(weights[0] / weights[7], std::exp(-2.0f), 1e-6f);
    EXPECT_NEAR(weights[6] / weights[7], std::exp(-2.0f / 49.0f), 1e-6f);
    // L / 15 output pixels apart; the vertical sign follows the orientation.
    const auto up = CEkDirBlur::sampleStep(150.0f, 90.0f, 200, 100, true);
    // Length 150 makes steps of 150 / 15 = 10 pixels, which at 90 degrees is 10 / 100 = 0.1 of the
    // height, positive for bottom-up and negative for top-down.
    const auto down = CEkDirBlur::sampleStep(150.0f, 90.0f, 200, 100, false);
    EXPECT_NEAR(up[0], 0.0f, 1e-6f);
    EXPECT_NEAR(up[1], 10.0f / 100.0f, 1e-6f);
    EXPECT_NEAR(down[1], -up[1], 1e-6f);
}

class EkDirBlurTest : public EkCorrectionEffectTest {
protected:
    void expectBlur(float length, float degrees, bool mipmap, float largest)
    {
        const int32_t width = 64, height = 36;
        const int32_t levels = mipmap ? CEkDirBlur::levelCount(length, width) : 0;
        // Indexed by the value of CEkDirBlur::Axis, so the letters have to stay in the order of
        // that enumeration.
        const char* axes[] = {"h", "v", "d"};
        // The object is left without its closing brace; only the text in the last argument of the
        // call below gets one.
        const std::string json = "{\"length\": " + std::to_string(length) +
                                 ", \"angle\": " + std::to_string(degrees) +
                                 ", \"levels\": " + std::to_string(levels) + ", \"axis\": \"" +
                                 axes[CEkDirBlur::axisOf(degrees)] + "\"";
        expectMatchesNumpy(
            "dir blur", "dirblur", EkBandedAlphaPicture("testsrc2", width, height), width, height,
            json,
            [&](IEkEffectSettings* values) {
                values->SetFloatVal(CEkDirBlurDesc::ParamLength, length);
                values->SetFloatVal(CEkDirBlurDesc::ParamAngle, degrees);
                values->SetBooleanVal(CEkDirBlurDesc::ParamMipmap, mipmap);
            },
            largest, json + "}");
    }
};

TEST_F(EkDirBlurTest, PlainPathMatchesNumpy)
{
    for (const auto& [length, degrees] : {std::pair{15.0f, 0.0f}, std::pair{40.0f, 30.0f},
                                          std::pair{24.0f, -90.0f}, std::pair{30.0f, 135.0f}})
        expectBlur(length, degrees, false, 2.0f);
    // Mipmap asked for, but 15 is too short for a level.
    expectBlur(15.0f, 45.0f, true, 2.0f);
}

TEST_F(EkDirBlurTest, MipmapPathMatchesNumpysLevels)
{
    // Length 40 on 64 pixels: two halvings, level B weighs 1/3.
    for (const float degrees : {0.0f, 90.0f, 45.0f, -150.0f})
        expectBlur(40.0f, degrees, true, 3.0f);
    // Just past the shortest length for a level: one halving, with level B weighing only 1/15.
    expectBlur(16.0f, 270.0f, true, 3.0f);
    // A blur far longer than the picture, where the width rather than the length limits the
    // levels.
    expectBlur(1000.0f, 10.0f, true, 3.0f);
}

TEST_F(EkDirBlurTest, LevelsThatCannotBeAllocatedCopyTheInputAndFail)
{
    expectCopyWithoutLevels("dir blur", CEkDirBlurDesc::ParamLength, CEkDirBlurDesc::ParamMipmap,
                            "Dir blur could not draw!");
}

TEST_F(EkDirBlurTest, MaximalLengthStaysFinite)
{
    // The angle is 10000 full turns, so it should act like 0 degrees; a direct sine or cosine of
    // so large a float would lose precision.
    expectFiniteAtExtremes("dir blur", CEkDirBlurDesc::ParamMipmap, [](IEkEffectSettings* v) {
        v->SetFloatVal(CEkDirBlurDesc::ParamLength, 1000.0);
        v->SetFloatVal(CEkDirBlurDesc::ParamAngle, 3600000.0);
    });
}

} // namespace
