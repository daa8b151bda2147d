// "bilateral filter" and "denoise": the tap weights and counts, pictures
// against numpy, the norm factor's extremes, uniform pictures, when the
// weights are written, and the denoise wrapper.
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkDenoise.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

namespace {

// Both halves go through static functions, so no device or picture is needed. The counts that the
// rounding can give, 3 to 11, are the ones whose weights are listed below.
TEST(EkBilateralWeightsTest, TapCountsAndWeights)
{
    // A requested count is held to 3 to 11 and an even one goes up to the next odd one, so that
    // one tap sits on the centre: 4 gives 5, 10 gives 11, 25 is cut to 11, and 0 and -7 are raised
    // to 3.
    const struct {
        int32_t sampleCount, taps;
    } counts[] = {{0, 3}, {3, 3}, {4, 5}, {5, 5}, {9, 9}, {10, 11}, {25, 11}, {-7, 3}};
    for (const auto& c : counts)
        EXPECT_EQ(CEkBilateralFilter::tapCount(c.sampleCount), c.taps) << c.sampleCount;
    // One row for each odd count from 3 to 11, symmetric about its largest weight. The outermost
    // weight is about 0.41 of the centre one in each row (0.2256 / 0.5488, 0.0509 / 0.1239), so
    // the curve widens with the tap count instead of being cut off earlier.
    const std::vector<std::vector<float>> listed = {
        {0.2256f, 0.5488f, 0.2256f},
        {0.1201f, 0.2339f, 0.2921f, 0.2339f, 0.1201f},
        {0.0825f, 0.1352f, 0.1819f, 0.2007f, 0.1819f, 0.1352f, 0.0825f},
        {0.0630f, 0.0929f, 0.1226f, 0.1449f, 0.1532f, 0.1449f, 0.1226f, 0.0929f, 0.0630f},
        {0.0509f, 0.0701f, 0.0900f, 0.1075f, 0.1196f, 0.1239f, 0.1196f, 0.1075f, 0.0900f, 0.0701f,
         0.0509f}};
    for (const auto& expected : listed) {
        const std::vector<float> weights =
            CEkBilateralFilter::gaussianWeights(int32_t(expected.size()));
        ASSERT_EQ(weights.size(), expected.size());
        float total = 0.0f;
        for (size_t i = 0; i < weights.size(); ++i) {
            // The tolerance is half a unit of the fourth decimal, which is as far as the listed
            // values are rounded.
            EXPECT_NEAR(weights[i], expected[i], 5e-5f) << expected.size() << " taps, " << i;
            total += weights[i];
        }
        // The sum is taken from the computed weights, as the rounded rows can miss 1: the five
        // listed ones add up to 1.0001. A sum other than 1 would brighten or darken a uniform
        // picture.
        EXPECT_NEAR(total, 1.0f, 1e-6f);
    }
}

class EkBilateralFilterTest : public EkCorrectionEffectTest {
protected:
    // The values are captured by copy, so the setter can be kept and called after this function
    // has returned.
    static SetValues filterValues(float intensity, float normFactor, int32_t sampleCount)
    {
        return [=](IEkEffectSettings* values) {
            values->SetFloatVal(CEkBilateralFilterDesc::ParamIntensity, intensity);
            values->SetFloatVal(CEkBilateralFilterDesc::ParamNormFactor, normFactor);
            values->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount, sampleCount);
        };
    }
    // "denoise" with its bilateral filter attached, as the streaming graph
    // attaches dependents.
    IEkVideoEffect* denoiseWithFilter()
    {
        IEkVideoEffect* denoise = effect("denoise");
        denoise->AddDependentEffect(CEkByteArray("bilateral filter"), effect("bilateral filter"));
        return denoise;
    }
    // The object is left open. MatchesNumpy passes this text on as it is for the parameters and
    // adds the brace itself for the last argument, so closing it here would give that one two
    // braces.
    static std::string json(float intensity, float normFactor, int32_t sampleCount)
    {
        return "{\"intensity\": " + std::to_string(intensity) +
               ", \"normFactor\": " + std::to_string(normFactor) +
               ", \"sampleCount\": " + std::to_string(sampleCount);
    }
};

TEST_F(EkBilateralFilterTest, MatchesNumpy)
{
    const int32_t width = 64, height = 36;
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", width, height);
    // Norm factor 0 is the separable Gaussian alone.
    const struct {
        // The counts 0, 10 and 25 are drawn with 3, 11 and 11 taps, so the reference has to round
        // them in the same way. Intensities below 1 bring in the mix with the source.
        float intensity, normFactor;
        int32_t sampleCount;
    } cases[] = {{0.8f, 4.5f, 5},  {1.0f, 0.0f, 3}, {1.0f, 0.0f, 10}, {0.6f, 2.0f, 7},
                 {1.0f, 10.0f, 9}, {1.0f, 4.5f, 0}, {1.0f, 4.5f, 25}};
    for (const auto& c : cases)
        expectMatchesNumpy("bilateral filter", "bilateral", source, width, height,
                           json(c.intensity, c.normFactor, c.sampleCount),
                           filterValues(c.intensity, c.normFactor, c.sampleCount), 2.0f,
                           json(c.intensity, c.normFactor, c.sampleCount) + "}");
}

TEST_F(EkBilateralFilterTest, NormFactorTenIgnoresDistantTapsAndUniformPicturesStay)
{
    IEkVideoEffect* filter = effect("bilateral filter");
    // Columns alternating between grey levels 0.1 apart: every other tap is
    // that far from the centre, so a norm factor of 10 keeps the picture.
    EkRgbaImage stripes;
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 24; ++x) {
            // Halving x makes the stripes two pixels wide: columns 0 and 1 are 0.5, columns 2 and
            // 3 are 0.6. A plain Gaussian would pull the two levels towards each other.
            const float v = (x / 2) % 2 ? 0.6f : 0.5f;
            stripes.insert(stripes.end(), {v, v, v, 1.0f});
        }
    // Half floats are needed here, since the tolerance of 0.002 is less than one 8-bit code (about
    // 0.0039).
    const EkRgbaImage kept = rendered(filter, stripes, 24, 12, EK_PIXFMT_TEXTURE_RGBA16F, true,
                                      filterValues(1.0f, 10.0f, 10));
    EkExpectPictureNear(kept, stripes, 2e-3f, false, "stripes 0.1 apart");
    for (const SEkTestFormat& format : kEkTestFormats) {
        // Alpha is 0.4 as well, so the colour does not exceed it, as premultiplied colour
        // requires. In 8 bits 0.4 is exactly code 102, so storing the source adds no rounding of
        // its own.
        const EkRgbaImage uniform(size_t(24) * 12 * 4, 0.4f);
        // The first pair is the plain Gaussian with 3 taps, the second weighs 11 taps by their
        // difference from the centre. Both must divide by the weights they really used, or the
        // level would drift.
        for (const auto& [normFactor, count] : {std::pair{0.0f, 3}, std::pair{4.5f, 10}}) {
            const EkRgbaImage result = rendered(filter, uniform, 24, 12, format.format, false,
                                                filterValues(1.0f, normFactor, count));
            EkExpectCodesWithin(result, uniform, 0.6f, 0.6f, true, format.name);
        }
    }
}

TEST_F(EkBilateralFilterTest, WeightsAreWrittenOnlyWhenTheSampleCountChanges)
{
    IEkVideoEffect* filter = effect("bilateral filter");
    // The byte counter belongs to the concrete class and not to the effect interface, hence the
    // cast.
    auto* bilateral = dynamic_cast<CEkBilateralFilter*>(filter);
    ASSERT_TRUE(bilateral);
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 16, 8);
    // The picture is dropped. Only the bytes that the render adds to the running counter matter,
    // so the order of the runs below is part of the test.
    const auto run = [&](int32_t count) {
        rendered(filter, source, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true,
                 filterValues(1, 4.5f, count));
    };
    // Five taps: weights and tail, then the tail of the vertical pass.
    const int64_t withWeights = 16 * 5 + 12 + 12;
    run(5);
    // 80 bytes of weights and two tails of 12 make 104. The counter then goes to 128, 232 and 336.
    EXPECT_EQ(bilateral->mappedUniformBytes(), withWeights);
    run(5);
    // The weights are still in place, so only the two 12-byte tails are written.
    EXPECT_EQ(bilateral->mappedUniformBytes(), withWeights + 24);
    // 4 draws with the same five taps, but it is another sample count.
    run(4);
    EXPECT_EQ(bilateral->mappedUniformBytes(), 2 * withWeights + 24);
    // Releasing the renderer gives up the written weights but not the counter. The same count must
    // therefore write them again, or the next draw would read weights that were not set.
    filter->ReleaseRenderer();
    run(4);
    EXPECT_EQ(bilateral->mappedUniformBytes(), 3 * withWeights + 24) << "weights again";
}

TEST_F(EkBilateralFilterTest, AnInputOfAnotherSizeFillsTheOutput)
{
    IEkVideoEffect* filter = effect("bilateral filter");
    // With a uniform input the expected output does not depend on how the four times larger
    // picture is sampled, so a wrong value means an area that was not covered.
    const EkRgbaImage small(size_t(8) * 4 * 4, 0.5f);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 4, 0, 0}, small, false);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 16, 0, 0});
    IEkEffectSettings* values = settings(filter);
    filterValues(1.0f, 4.5f, 5)(values);
    ASSERT_EQ(filter->Render(&input, 1, out, values, nullptr, 0), EkOk);
    // 0.5 lies between codes 127 and 128, so storing it is already half a code off. The tolerance
    // of 0.6 leaves little beyond that.
    EkExpectCodesWithin(picture(out), EkRgbaImage(size_t(32) * 16 * 4, 0.5f), 0.6f, 0.6f, true,
                        "stretched");
}

TEST_F(EkBilateralFilterTest, DenoiseIsTheFilterWithItsFixedValues)
{
    IEkVideoEffect* denoise = denoiseWithFilter();
    IEkVideoEffect* filter = effect("bilateral filter");
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 48, 24);
    for (const float intensity : {0.0f, 0.8f, 1.0f}) {
        // Only the intensity is set on denoise. The norm factor 4.5 and sample count 5 given to
        // the plain filter below are the values it must supply itself.
        const EkRgbaImage denoised = rendered(
            denoise, source, 48, 24, EK_PIXFMT_TEXTURE_RGBA16F, true, [&](IEkEffectSettings* v) {
                v->SetFloatVal(CEkDenoiseDesc::ParamIntensity, intensity);
            });
        const EkRgbaImage filtered = rendered(filter, source, 48, 24, EK_PIXFMT_TEXTURE_RGBA16F,
                                              true, filterValues(intensity, 4.5f, 5));
        // At intensity 0 the source itself is expected, so that case does not lean on the filter
        // being right.
        EkExpectPictureNear(denoised, intensity > 0 ? filtered : source, 1e-3f, false,
                            "intensity " + std::to_string(intensity));
    }
}

TEST_F(EkBilateralFilterTest, DenoisePassesTheFiltersFailureOn)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 32, 16);
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 16, 0, 0}, source, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 16, 0, 0});
    // Without its filter, the input is copied and the failure answered.
    IEkVideoEffect* alone = effect("denoise");
    // The capture has to exist before Render is called, as the message is logged during that call.
    EkLogCapture log;
    EXPECT_EQ(alone->Render(&input, 1, out, settings(alone), nullptr, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Denoise has no bilateral filter!")) << log.text();
    EkExpectPictureNear(picture(out), source, 1e-3f, true, "copied");
    IEkVideoEffect* denoise = denoiseWithFilter();
    IEkEffectSettings* values = settings(denoise);
    // Inside another command encoding the filter cannot draw: it copies the
    // input, and denoise answers its failure instead of success.
    expectFailureWithoutCommandBuffer(denoise, {input}, out, values,
                                      "Bilateral filter could not draw!");
}

} // namespace
