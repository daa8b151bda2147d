// "tint": the black-body table, the Bradford adaptation against numpy
// computed from the cone matrices and the table's white points, and pictures
// against numpy, with transparent columns, in both orientations and formats.
#include "engine/effects/color/EkBlackBodyTable.h"
#include "engine/effects/color/EkTint.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

#include <array>

namespace {

// Four rows spread over the table are compared with outside values, and the loop below checks the
// order of the rows between them. The tolerance of 0.007 leaves a little room above the largest
// known difference.
TEST(EkTintTableTest, TellingRowsAreNearTheTabulatedLocus)
{
    // Computed at build time from colord's 5 nm functions, the rows differ
    // from the 1 nm tabulation by up to 0.0061.
    const struct {
        int row;
        float x, y;
    } rows[] = {{0, 0.6499f, 0.3474f}, {30, 0.3827f, 0.3820f}, {55, 0.3155f, 0.3270f},
                {390, 0.2487f, 0.2438f}};
    for (const auto& row : rows) {
        EXPECT_NEAR(kEkBlackBodyChromaticities[row.row][0], row.x, 0.007f) << row.row;
        EXPECT_NEAR(kEkBlackBodyChromaticities[row.row][1], row.y, 0.007f) << row.row;
    }
    // Starts at 1 because each row is compared with the one before. Equal neighbours are allowed,
    // since x changes very little at the blue end.
    for (int row = 1; row < kEkBlackBodyRowCount; ++row)
        EXPECT_LE(kEkBlackBodyChromaticities[row][0], kEkBlackBodyChromaticities[row - 1][0])
            << "the locus runs toward blue, row " << row;
}

TEST(EkTintMatrixTest, BradfordAdaptationMatchesNumpy)
{
    // The white points come from the table under test, so this test judges the matrix arithmetic
    // alone. A wrong table row would be found by the test above and not here. The order 30, 55,
    // 390 must match the slices the script takes.
    std::string rows;
    for (int row : {30, 55, 390})
        rows += std::to_string(kEkBlackBodyChromaticities[row][0]) + " " +
                std::to_string(kEkBlackBodyChromaticities[row][1]) + " ";
    // Row 55 is the reference white, and the target is row 390 at t = -1 and row 30 at t = 1,
    // where X also gains 0.15 and Z loses it. The tint scales the second cone response: k = 1
    // gives 0.7, k = 0 gives 1 and k = -1 gives 1.3. At t = 0 both whites are equal, and the
    // script asserts that only this gain remains. It prints the transposed matrix, so the values
    // come column by column.
    const char* script = R"(
import sys, numpy as np
v = [float(a) for a in sys.argv[1:]]
xy = {30: v[0:2], 55: v[2:4], 390: v[4:6]}
M = np.array([[0.8951, 0.2664, -0.1614], [-0.7502, 1.7135, 0.0367], [0.0389, -0.0685, 1.0296]])
Mi = np.array([[0.9869929, -0.1470543, 0.1599627], [0.4323053, 0.5183603, 0.0492912],
               [-0.0085287, 0.0400428, 0.9684867]])
def white(row):
    x, y = xy[row]
    return np.array([x / y, 1.0, (1 - x - y) / y])
for t in (-1, 0, 1):
    for k in (-1, 0, 1):
        ref = white(55)
        target = white({-1: 390, 0: 55, 1: 30}[t])
        if t > 0:
            target = target + np.array([0.15 * t, 0, -0.15 * t])
        ref = ref * target[1] / ref[1]
        r, w = M @ ref, M @ target
        d = (1 - k) * 0.5
        g = 0.7 * (1 - d) + 1.3 * d
        a = Mi @ np.diag([w[0] / r[0], w[1] / r[1] * g, w[2] / r[2]]) @ M
        if t == 0 and k != 0:
            plain = Mi @ np.diag([1, 0.7 if k > 0 else 1.3, 1]) @ M
            assert np.abs(a - plain).max() < 1e-12
        print(" ".join("%.9f" % value for value in a.T.flatten()))
)";
    int status = 0;
    std::istringstream output(EkReadCommandOutput(EkPythonCommand(script, rows), &status));
    // A failed assertion inside the script also ends it with a non-zero status, so this line
    // covers the script's own check too.
    ASSERT_EQ(status, 0);
    // The script prints its nine matrices with t in the outer loop and k in the inner one. These
    // loops must keep that order, because the numbers are read as one stream without labels.
    for (float t : {-1.0f, 0.0f, 1.0f})
        for (float k : {-1.0f, 0.0f, 1.0f}) {
            const std::array<float, 9> matrix = CEkTint::adaptation(t, k);
            for (size_t i = 0; i < matrix.size(); ++i) {
                double expected = 0.0;
                // If the output is too short the test stops here, before a missing number is
                // compared as if it were an expected value.
                ASSERT_TRUE(output >> expected);
                EXPECT_NEAR(matrix[i], expected, 1e-5) << "t " << t << " k " << k << " at " << i;
            }
        }
}

using EkTintTest = EkGpuEffectTestRig;

TEST_F(EkTintTest, PicturesMatchNumpyAndKeepAlpha)
{
    IEkVideoEffect* tint = effect("tint");
    const int32_t width = 96, height = 54;
    const struct {
        const char* source;
        // The cases cover warm and cool temperatures, tints of both signs, and both settings at
        // their upper end together.
        float temperature, tint;
    } cases[] = {{"testsrc2", 0.6f, -0.4f}, {"smptebars", -0.8f, 0.7f}, {"testsrc2", 1.0f, 1.0f}};
    for (const auto& c : cases) {
        const EkRgbaImage source = EkBandedAlphaPicture(c.source, width, height);
        ASSERT_FALSE(source.empty());
        // The matrix is taken from the effect's own code and handed to numpy. This test therefore
        // checks how the matrix is applied to pixels, while the test above checks the matrix
        // itself.
        const std::array<float, 9> matrix = CEkTint::adaptation(c.temperature, c.tint);
        std::string json = "{\"matrix\": [";
        for (size_t i = 0; i < matrix.size(); ++i)
            json += (i ? ", " : "") + std::to_string(matrix[i]);
        const EkRgbaImage reference =
            EkColorEffectReference("tint", source, width, height, json + "]}");
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
            for (const bool bottomUp : {true, false}) {
                const std::string what = std::string(c.source) + " format " +
                                         std::to_string(format) + (bottomUp ? " bottom-up" : "");
                IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
                IEkEffectSettings* values = settings(tint);
                values->SetFloatVal(CEkTintDesc::ParamTemperature, c.temperature);
                values->SetFloatVal(CEkTintDesc::ParamTint, c.tint);
                const EkRgbaImage result = picture(render(tint, {input}, values, {width, height}));
                const bool eightBit = format == EK_PIXFMT_TEXTURE_RGBA8;
                EkExpectCodesWithin(result, reference, 2.0f, 2.0f, eightBit, what);
                // Alpha is compared with what the input texture really holds and not with the
                // source, because the upload may round. That is what allows an exact comparison.
                const EkRgbaImage stored = picture(input);
                for (size_t i = 3; i < result.size(); i += 4)
                    ASSERT_EQ(result[i], stored[i]) << what << ", alpha of pixel " << i / 4;
                // Reading the input after the render shows that the effect did not write to it.
                EkExpectPictureNear(stored, source, 1e-3f, true, what + ", input kept");
            }
    }
}

TEST_F(EkTintTest, WarmAndCoolWhites)
{
    IEkVideoEffect* tint = effect("tint");
    // A half-float frame is needed because a shifted white can go above 1, and an 8-bit frame
    // would cut that off and hide part of the difference.
    IEkVideoFrame* white = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {1, 1, 0, 0}, {1, 1, 1, 1}, true);
    for (const float temperature : {1.0f, -1.0f}) {
        IEkEffectSettings* values = settings(tint);
        values->SetFloatVal(CEkTintDesc::ParamTemperature, temperature);
        const EkRgbaImage shifted = picture(render(tint, {white}, values, {1, 1}));
        // Only the lean between red and blue is tested, by a margin of 0.1, so small changes to
        // the table do not break the test.
        if (temperature > 0)
            EXPECT_GT(shifted[0], shifted[2] + 0.1f) << "warm white leans red";
        else
            EXPECT_GT(shifted[2], shifted[0] + 0.1f) << "cool white leans blue";
        EXPECT_EQ(shifted[3], 1.0f);
    }
}

TEST_F(EkTintTest, SemiTransparentPixelsShiftLikeOpaqueOnes)
{
    // The same straight colours opaque, at alpha 128/255 and at 0.
    IEkVideoEffect* tint = effect("tint");
    // 128/255 is the alpha an 8-bit picture would hold for one half.
    const float half = 128.0f / 255.0f;
    const EkRgbaImage straight = {0.8f, 0.5f, 0.3f, 0.2f, 0.4f, 0.9f};
    EkRgbaImage pixels;
    // This gives six pixels: 0 and 1 opaque, 2 and 3 at half alpha, 4 and 5 transparent, with the
    // same two colours in each pair. Colours are multiplied by alpha, so the last pair is all
    // zeros.
    for (const float alpha : {1.0f, half, 0.0f})
        for (size_t i = 0; i < straight.size(); i += 3)
            pixels.insert(pixels.end(), {straight[i] * alpha, straight[i + 1] * alpha,
                                         straight[i + 2] * alpha, alpha});
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {6, 1, 0, 0}, pixels, false);
    IEkEffectSettings* values = settings(tint);
    values->SetFloatVal(CEkTintDesc::ParamTemperature, 0.7);
    values->SetFloatVal(CEkTintDesc::ParamTint, -0.5);
    const EkRgbaImage result = picture(render(tint, {input}, values, {6, 1}));
    for (size_t pixel = 0; pixel < 2; ++pixel)
        for (size_t c = 0; c < 3; ++c) {
            // Dividing by alpha recovers the straight colour, so pixel 2 is compared with pixel 0
            // and pixel 3 with pixel 1. A matrix applied with an offset that ignored alpha would
            // make them differ.
            EXPECT_NEAR(result[(pixel + 2) * 4 + c] / result[(pixel + 2) * 4 + 3],
                        result[pixel * 4 + c], 2e-3f)
                << "pixel " << pixel << " channel " << c;
            EXPECT_EQ(result[(pixel + 4) * 4 + c], 0.0f) << "transparent stays empty";
        }
}

TEST_F(EkTintTest, NeutralSettingsPassTheFrameThrough)
{
    IEkVideoEffect* tint = effect("tint");
    // The frame gets no picture, because only its identity matters in this test.
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 6, 0, 0});
    IEkEffectSettings* values = settings(tint);
    // A tint of 0.00001 is not zero but must count as neutral, so the effect compares with a
    // threshold.
    values->SetFloatVal(CEkTintDesc::ParamTint, 1e-5);
    IEkVideoFrame* out = nullptr;
    const SEkEffectOutputSpec spec{8, 6};
    ASSERT_EQ(EkRenderVideoEffect(tint, &input, 1, values, nullptr, 0, &spec, &out), EkOk);
    keep(out);
    // The same pointer must come back, not just an equal picture: a neutral effect must not cost a
    // frame or a draw.
    EXPECT_EQ(out, input);
}

} // namespace
