// "emptiness": nine halving taps across then down, against numpy, with the
// tap spacing shown by a single dot on a full-HD frame.
#include "engine/effects/geometry/EkEmptiness.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

namespace {

// Tests the blur from its weights up to whole pictures. The weights get a check of their own
// because the full-HD test multiplies the same kWeights into its expected picture and could not
// notice wrong ones. Ordinary pictures are compared with numpy, where repeated edges matter, while
// a single lit pixel shows the place and strength of every tap. withLength() prepares the settings
// for the tests that use the effect.
class EkEmptinessTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* withLength(IEkVideoEffect* of, double length)
    {
        IEkEffectSettings* values = settings(of);
        values->SetFloatVal(CEkEmptinessDesc::ParamLength, length);
        return values;
    }
};

TEST(EkEmptinessWeightsTest, NineTapsHalveAndSumToOne)
{
    const std::array<float, 5>& w = CEkEmptiness::kWeights;
    EXPECT_NEAR(w[0], 0.347826f, 1e-6f);
    EXPECT_NEAR(w[4], 0.0217391f, 1e-6f);
    // The centre counts once and the other four twice, as they lie on both sides. In units of 1/23
    // the weights are 8, 4, 2, 1 and 0.5, so the sum is 8 + 2 x 7.5 = 23.
    float sum = w[0];
    for (size_t k = 1; k < w.size(); ++k) {
        EXPECT_FLOAT_EQ(w[k], w[k - 1] / 2) << k;
        sum += 2 * w[k];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

TEST_F(EkEmptinessTest, LengthsUpToAThousandthPassTheFrameThrough)
{
    IEkVideoEffect* effect = this->effect("emptiness");
    // The limit includes 0.001 itself.
    for (const auto& [length, passes] :
         {std::pair{0.0, true}, {0.001, true}, {0.002, false}, {40.0, false}})
        EXPECT_EQ(identity(effect, withLength(effect, length)), passes) << length;
}

TEST_F(EkEmptinessTest, PicturesMatchNumpyWithEdgesRepeated)
{
    IEkVideoEffect* effect = this->effect("emptiness");
    const int32_t width = 48, height = 36;
    const EkRgbaImage source = EkSmoothSourcePicture(width, height);
    ASSERT_FALSE(source.empty());
    // 40 reaches 20 pixels to either side: most taps leave the frame.
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // The reference is told whether frames hold 8 bits, since rounding between the passes
        // changes the result. It is not told the row order: the taps are symmetric, so both orders
        // expect the same picture.
        std::vector<SEkNumpyCase> cases;
        for (const double length : {0.002, 24.0, 40.0})
            for (const bool bottomUp : {true, false})
                cases.push_back({"{\"length\": " + std::to_string(length) + ", \"eightBit\": " +
                                     EkJsonBool(format == kEkByteFrame) + "}",
                                 "length " + std::to_string(length) + " format " +
                                     std::to_string(format) + (bottomUp ? " bottom-up" : ""),
                                 [&, length, format, bottomUp] {
                                     return renderPicture(effect, withLength(effect, length),
                                                          source, width, height, format, bottomUp);
                                 }});
        EkExpectCasesAsNumpy("emptiness", stored(source, width, height, format), width, height,
                             format, cases, 2.0f, 2.0f);
    }
}

TEST_F(EkEmptinessTest, TapsLieALengthEighthApartOnFullHd)
{
    IEkVideoEffect* effect = this->effect("emptiness");
    const int32_t width = 1920, height = 1080;
    const int32_t dotX = 960, dotY = 540;
    EkRgbaImage dot(size_t(width) * height * 4, 0.0f);
    for (int32_t c = 0; c < 4; ++c)
        dot[(size_t(dotY) * width + dotX) * 4 + size_t(c)] = 1.0f;
    const std::array<float, 5>& w = CEkEmptiness::kWeights;
    // 8 pixels: a small blur of taps one pixel apart; 400: nine copies 50 apart.
    for (const auto& [length, spacing] : {std::pair{8.0, 1}, {400.0, 50}}) {
        // The spacing is length / 8. At 400 the outermost taps lie 4 x 50 = 200 pixels from the
        // dot, still inside the frame, so edge handling plays no part.
        const EkRgbaImage result = renderPicture(effect, withLength(effect, length), dot, width,
                                                 height, kEkByteFrame, true);
        EkRgbaImage expected(result.size(), 0.0f);
        for (int32_t i = -4; i <= 4; ++i) {
            // The horizontal pass is stored in 8 bits before the vertical one.
            const float across = std::round(w[size_t(std::abs(i))] * 255.0f) / 255.0f;
            // Only the horizontal weight is rounded beforehand. For the centre that is
            // round(0.347826 x 255) = 89, and 89 / 255 x 0.347826 gives about 0.121.
            for (int32_t j = -4; j <= 4; ++j)
                for (int32_t c = 0; c < 4; ++c)
                    expected[(size_t(dotY + j * spacing) * width + size_t(dotX + i * spacing)) * 4 +
                             size_t(c)] = across * w[size_t(std::abs(j))];
        }
        EkExpectPictureNear(result, expected, 1.0f / 255.0f, false,
                            "length " + std::to_string(length));
    }
}

} // namespace
