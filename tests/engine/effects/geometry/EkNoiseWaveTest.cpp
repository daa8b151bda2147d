// "noise wave": the sine shear against numpy, the jitter's direction, the
// repeated edge columns and a wave length of 0.
#include "engine/effects/geometry/EkNoiseWave.h"
#include "tests/engine/effects/geometry/EkPatternEffectRig.h"

namespace {

constexpr int32_t kNoiseWaveWidth = 96, kNoiseWaveHeight = 54;

// Tests go through wave() for the settings and waved() for the rendering, so they share the frame
// size and differ only in parameters, format and row order.
class EkNoiseWaveTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("noise wave");
        // A missing effect stops here, before a test body can hand a null pointer to settings() or
        // IsIdentity.
        ASSERT_TRUE(m_effect);
    }

    IEkEffectSettings* wave(float length, float amplify, float magnitude, float frequency,
                            int64_t timeUs)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetFloatVal(CEkNoiseWaveDesc::ParamWaveLength, length);
        values->SetFloatVal(CEkNoiseWaveDesc::ParamWaveAmplify, amplify);
        values->SetFloatVal(CEkNoiseWaveDesc::ParamNoiseMagnitude, magnitude);
        values->SetFloatVal(CEkNoiseWaveDesc::ParamWaveFrequency, frequency);
        // Only the first time varies between tests; the other two stay at 0 and 10 seconds in
        // microseconds.
        values->SetTimes(timeUs, 0, 10000000);
        return values;
    }
    EkRgbaImage waved(IEkEffectSettings* with, const EkRgbaImage& source, int32_t format,
                      bool bottomUp)
    {
        return renderPicture(m_effect, with, source, kNoiseWaveWidth, kNoiseWaveHeight, format,
                             bottomUp);
    }

    IEkVideoEffect* m_effect = nullptr;
};

TEST(EkNoiseWaveTimeTest, TimeRunsInUnitsOfOnePointTwoSecondsFromATenth)
{
    // The time is 0.1 + microseconds / 1200000, so the start gives 0.1 and 2.4 seconds give 2 +
    // 0.1 = 2.1. The numpy cases below take their time from this same function, so this test alone
    // pins the formula.
    EXPECT_FLOAT_EQ(CEkNoiseWave::animationTime(0), 0.1f);
    EXPECT_FLOAT_EQ(CEkNoiseWave::animationTime(2400000), 2.1f);
}

TEST_F(EkNoiseWaveTest, StillSettingsReturnTheInputThoughThePassRuns)
{
    const EkRgbaImage source = EkSmoothSourcePicture(kNoiseWaveWidth, kNoiseWaveHeight);
    uint32_t index = 0;
    IEkVideoFrame* probe = gpuFrame(kEkByteFrame, {4, 4, 0, 0});
    // Zero amplitude and zero magnitude move nothing, but IsIdentity still has to answer false.
    // The renders that follow therefore check that the pass itself reproduces the input, to a
    // quarter of a code.
    EXPECT_FALSE(m_effect->IsIdentity(&probe, 1, wave(0.05f, 0, 0, 1, 0), nullptr, 0, &index));
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        for (const bool bottomUp : {true, false})
            EkExpectCodesWithin(waved(wave(0.05f, 0, 0, 1, 700000), source, format, bottomUp),
                                stored(source, kNoiseWaveWidth, kNoiseWaveHeight, format), 0.25f,
                                0.25f, false, "amplitude and magnitude 0");
}

TEST_F(EkNoiseWaveTest, SineShearMatchesNumpyAndRepeatsForEqualTimes)
{
    const EkRgbaImage source = EkSmoothSourcePicture(kNoiseWaveWidth, kNoiseWaveHeight);
    ASSERT_FALSE(source.empty());
    struct SWave {
        float length, amplify, frequency;
        int64_t timeUs;
    };
    // The rows mix short and long waves, low and high frequencies and different times. The last
    // has length 0 with a large amplitude, so numpy and the effect must also agree on dropping the
    // wave there.
    const SWave waves[] = {{0.05f, 0.01f, 1.0f, 0},
                           {0.1f, 0.08f, 3.0f, 1500000},
                           {0.02f, 0.05f, 50.0f, 4321000},
                           {0.0f, 0.1f, 1.0f, 100000}};
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        std::vector<SEkNumpyCase> cases;
        // Each wave is listed in both row orders. The row order is spliced in at index 1 of the
        // JSON text, directly behind its opening brace, which is why the inserted piece ends with
        // a comma.
        for (const SWave& w : waves)
            for (const bool bottomUp : {true, false})
                cases.push_back(
                    {EkJson({{"waveLength", w.length},
                             {"waveAmplify", w.amplify},
                             {"waveFrequency", w.frequency},
                             {"magnitude", 0.0},
                             {"time", CEkNoiseWave::animationTime(w.timeUs)}})
                         .insert(1, std::string("\"bottomUp\": ") + EkJsonBool(bottomUp) + ", "),
                     "length " + std::to_string(w.length) + " format " + std::to_string(format) +
                         (bottomUp ? " bottom-up" : " top-down"),
                     [&, w, format, bottomUp] {
                         // This runs later, when the loops over waves and row orders have ended,
                         // so w, format and bottomUp are captured by value. The source is taken by
                         // reference because it outlives the cases.
                         const EkRgbaImage first =
                             waved(wave(w.length, w.amplify, 0, w.frequency, w.timeUs), source,
                                   format, bottomUp);
                         // A second render with equal settings must match the first with zero
                         // tolerance; state carried over from one render to the next would show
                         // here. The first picture is then the one compared with numpy.
                         EkExpectCodesWithin(
                             waved(wave(w.length, w.amplify, 0, w.frequency, w.timeUs), source,
                                   format, bottomUp),
                             first, 0.0f, 0.0f, false, "the same time again");
                         return first;
                     }});
        EkExpectPatternCasesAsNumpy("noisewave",
                                    stored(source, kNoiseWaveWidth, kNoiseWaveHeight, format),
                                    kNoiseWaveWidth, kNoiseWaveHeight, format, cases, 2.0f, 2.0f);
    }
}

TEST_F(EkNoiseWaveTest, JitterNeverMovesLeftAndEdgeColumnsRepeat)
{
    // The first channel of this picture tells which column a pixel came from, so reading it after
    // the effect shows where the pixel sampled.
    const EkRgbaImage coordinates = EkCoordinatePicture(kNoiseWaveWidth, kNoiseWaveHeight);
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        const EkRgbaImage input = stored(coordinates, kNoiseWaveWidth, kNoiseWaveHeight, format);
        // The edge values are read from the stored input, not from the ideal picture, so that they
        // carry the same rounding as the rendered frame.
        const float firstColumn = EkPixelAt(input, kNoiseWaveWidth, 0, 0)[0];
        const float lastColumn = EkPixelAt(input, kNoiseWaveWidth, kNoiseWaveWidth - 1, 0)[0];
        // Amplitude 0 switches the sine off, so any shift seen here comes from the noise magnitude
        // of 0.5.
        const EkRgbaImage jittered =
            waved(wave(0.05f, 0.0f, 0.5f, 1.0f, 333000), coordinates, format, true);
        bool moved = false;
        for (int32_t y = 0; y < kNoiseWaveHeight; ++y)
            for (int32_t x = 0; x < kNoiseWaveWidth; ++x) {
                const float sampled = EkPixelAt(jittered, kNoiseWaveWidth, x, y)[0];
                const float own = EkPixelAt(input, kNoiseWaveWidth, x, y)[0];
                // A value below the pixel's own would mean a sample from further left. The 1.5
                // codes of slack allow for rounding and filtering.
                ASSERT_GE(sampled, own - 1.5f / 255.0f) << "x " << x << " y " << y;
                ASSERT_LE(sampled, lastColumn + 1.5f / 255.0f) << "past the right edge";
                // The threshold of 2 codes lies above the 1.5 codes of slack, so rounding alone
                // cannot count as movement. Without this flag an effect that did nothing would
                // pass both checks above.
                moved = moved || sampled > own + 2.0f / 255.0f;
            }
        EXPECT_TRUE(moved);

        // Rows shifted either way show the edge column where they leave the frame.
        const EkRgbaImage sheared =
            waved(wave(0.05f, 0.1f, 0.0f, 1.0f, 0), coordinates, format, false);
        // These count rows, not pixels: each row is tested at one column near either edge.
        int32_t repeatedRight = 0, repeatedLeft = 0;
        for (int32_t y = 0; y < kNoiseWaveHeight; ++y) {
            // The last column shows its own value even in a row that did not move. Two columns
            // further in, that value appears only when the row samples at or beyond the right
            // edge.
            repeatedRight +=
                std::fabs(EkPixelAt(sheared, kNoiseWaveWidth, kNoiseWaveWidth - 3, y)[0] -
                          lastColumn) < 1e-3f;
            // Column 2 is the mirror image: it holds the first column's value only in a row
            // shifted far enough the other way.
            repeatedLeft +=
                std::fabs(EkPixelAt(sheared, kNoiseWaveWidth, 2, y)[0] - firstColumn) < 1e-3f;
        }
        // Both counts must be positive in one picture, which proves that the sine moves some rows
        // left and others right.
        EXPECT_GT(repeatedRight, 0);
        EXPECT_GT(repeatedLeft, 0);
    }
}

TEST_F(EkNoiseWaveTest, ZeroWaveLengthLeavesOnlyTheJitter)
{
    const EkRgbaImage source = EkSmoothSourcePicture(kNoiseWaveWidth, kNoiseWaveHeight);
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // The magnitude is 0 as well, so with the wave gone nothing is left to move a pixel, in
        // spite of the amplitude of 0.1.
        const EkRgbaImage result =
            waved(wave(0.0f, 0.1f, 0.0f, 1.0f, 500000), source, format, true);
        // Dividing by the length of 0 would show up as NaN or infinity, so this is tested on its
        // own before the comparison with the input.
        for (const float value : result)
            ASSERT_TRUE(std::isfinite(value));
        EkExpectCodesWithin(result, stored(source, kNoiseWaveWidth, kNoiseWaveHeight, format),
                            0.25f, 0.25f, false, "no wave term");
    }
}

} // namespace
