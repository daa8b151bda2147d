// "beauty": the blur weights, the smoothing passes against numpy in both
// orientations and tap counts, skin smoothed while other colours pass,
// whitening with and without its table, the frames each set of stages
// takes, and a frame produced whatever fails.
#include "engine/effects/color/EkBeauty.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkLut.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"
#include "tests/engine/effects/color/EkSparkleReference.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"

namespace {

// The ffmpeg command in skinPicture() spells out the same 96x54, so the two have to change
// together.
constexpr int32_t kBeautyWidth = 96, kBeautyHeight = 54;

// ffmpeg's test pattern with a noisy skin-coloured patch over its left part.
EkRgbaImage skinPicture()
{
    // The box covers columns 4 to 43 and rows 6 to 45. Noise comes after it in the chain, so the
    // patch is noisy as well. Anything but exactly one frame gives an empty picture, which
    // SmoothingPassesMatchNumpy checks for.
    const std::vector<EkRgbaImage> frames = EkFfmpegPictures(
        "-f lavfi -i testsrc2=size=96x54 -frames:v 1 -vf "
        "drawbox=x=4:y=6:w=40:h=40:color=0xDEAA8C:t=fill,noise=alls=14:allf=u,format=rgba",
        kBeautyWidth, kBeautyHeight);
    return frames.size() == 1 ? frames[0] : EkRgbaImage();
}

// Three noisy patches side by side: skin, blue and green.
EkRgbaImage patchPicture(float alpha = 1.0f)
{
    const float colours[3][3] = {{0.87f, 0.67f, 0.55f}, {0.1f, 0.2f, 0.8f}, {0.2f, 0.7f, 0.2f}};
    EkRgbaImage pixels;
    // The fixed seed makes every call give the same noise, so separate calls with equal alpha
    // return identical pictures. Unsigned overflow wraps, which the generator relies on.
    uint32_t state = 12345;
    for (int32_t y = 0; y < kBeautyHeight; ++y)
        for (int32_t x = 0; x < kBeautyWidth; ++x) {
            // Each patch is 32 columns wide: x = 31 gives 31 * 3 / 96 = 0, x = 32 gives 1 and x =
            // 95 gives 2.
            const float* colour = colours[x * 3 / kBeautyWidth];
            for (int32_t c = 0; c < 3; ++c) {
                state = state * 1664525u + 1013904223u;
                // Takes the top byte, as the low bits of such a generator repeat after short
                // periods. The noise lies between -0.04 and 0.04, about ten codes either way.
                const float noise = (float(state >> 24) / 255.0f - 0.5f) * 0.08f;
                // Noise is added to the straight colour before alpha is applied, so it shrinks
                // with the colour on a half-transparent patch.
                pixels.push_back(std::round((colour[c] + noise) * alpha * 255.0f) / 255.0f);
            }
            pixels.push_back(alpha);
        }
    return pixels;
}

// The spread of the patch's red channel about its mean.
float spread(const EkRgbaImage& pixels, int32_t x0, int32_t x1)
{
    // Computes the standard deviation as the root of the mean square less the squared mean, in
    // doubles because the two are close together. Four rows at the top and bottom are left out,
    // away from the picture's edge, and x0 must be below x1 or the count would be 0.
    double sum = 0.0, squares = 0.0;
    int32_t count = 0;
    for (int32_t y = 4; y < kBeautyHeight - 4; ++y)
        for (int32_t x = x0; x < x1; ++x, ++count) {
            const double value = pixels[(size_t(y) * kBeautyWidth + size_t(x)) * 4];
            sum += value;
            squares += value * value;
        }
    const double mean = sum / count;
    return float(std::sqrt(squares / count - mean * mean));
}

// Only the two passes: no tables, no sharpening.
void passesOnly(IEkEffectSettings* values)
{
    // Both stages are switched off explicitly, since tests that leave these settings alone still
    // get the preprocessing table.
    values->SetBooleanVal(CEkBeautyDesc::ParamDefaultBeautyEnabled, false);
    values->SetBooleanVal(CEkBeautyDesc::ParamDefaultSharpenEnabled, false);
}

class EkBeautyTest : public EkCorrectionEffectTest {
protected:
    // The order runs from user to used: the effect, then its manager, then the allocator that the
    // manager draws from. Tests that never call countedBeauty() leave all three null and skip
    // straight to the base.
    void TearDown() override
    {
        // The effect goes before its manager, whose programs it uses.
        if (m_counted)
            m_counted->Release();
        if (m_countingManager) {
            m_countingManager->Shutdown();
            m_countingManager->Release();
        }
        if (m_counting)
            m_counting->Release();
        EkCorrectionEffectTest::TearDown();
    }

    // Renders into a new output of the same format and returns it even when a failure is expected,
    // so a caller can check what a failed render left behind.
    EkRgbaImage beautified(IEkVideoEffect* beauty, const EkRgbaImage& source, bool bottomUp,
                           const std::function<void(IEkEffectSettings*)>& set,
                           int32_t format = EK_PIXFMT_TEXTURE_RGBA8, EkResult expected = EkOk)
    {
        IEkVideoFrame* input =
            gpuFrame(format, {kBeautyWidth, kBeautyHeight, 0, 0}, source, bottomUp);
        IEkVideoFrame* out = gpuFrame(format, {kBeautyWidth, kBeautyHeight, 0, 0});
        IEkEffectSettings* values = settings(beauty);
        set(values);
        EXPECT_EQ(beauty->Render(&input, 1, out, values, nullptr, 0), expected);
        return picture(out);
    }

    // The effect with its "lut" and "sharpen", as the graph attaches them.
    IEkVideoEffect* beautyEffect(IEkVideoEffect* made)
    {
        // Both dependents are attached whether or not a test enables their stages.
        // AFailedLastTableOrMissingFramesLeaveTheInput shows what happens without them.
        for (const char* name : {"lut", "sharpen"})
            made->AddDependentEffect(CEkByteArray(name), effect(name));
        return made;
    }

    // The effect on a manager whose GPU frames are counted; its dependents
    // draw from the usual one.
    IEkVideoEffect* countedBeauty()
    {
        // Wraps the fixture's allocator, so frames are still really made while the requests are
        // counted. The effect is built on a manager of its own to keep the frames of its
        // dependents out of the count.
        m_counting = new EkCountingFrameAllocator(m_gpuAllocator);
        EXPECT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_counting, true, &m_countingManager),
            EkOk);
        EXPECT_EQ(EkCreateVideoEffect("beauty", m_countingManager, true, &m_counted), EkOk);
        // Gives null when the effect could not be created, so the caller has to check before
        // rendering.
        return m_counted ? beautyEffect(m_counted) : nullptr;
    }

    // These stay members and not locals because the effect must outlive countedBeauty() and be
    // taken down in a fixed order.
    IEkVideoEffect* m_counted = nullptr;
    EkCountingFrameAllocator* m_counting = nullptr;
    IEkVideoEffectResourceManager* m_countingManager = nullptr;
};

TEST(EkBeautyWeightsTest, SevenAndFiveTapGaussians)
{
    // The values are Gaussians of sigma 1.5 and 1: the first step from the centre is exp(-1 / 4.5)
    // = 0.80 of it, 0.2167 / 0.2707, and exp(-1 / 2) = 0.61, 0.2442 / 0.4026. Each set sums to 1
    // within rounding, so the blur keeps flat areas at their level.
    const float seven[] = {0.0366f, 0.1113f, 0.2167f, 0.2707f, 0.2167f, 0.1113f, 0.0366f};
    const float five[] = {0.0545f, 0.2442f, 0.4026f, 0.2442f, 0.0545f};
    const std::vector<float> w7 = CEkBeauty::blurWeights(7), w5 = CEkBeauty::blurWeights(5);
    // The lengths are asserted first, since the loops below index both vectors up to the expected
    // size.
    ASSERT_EQ(w7.size(), 7u);
    ASSERT_EQ(w5.size(), 5u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR(w7[i], seven[i], 1e-4f) << i;
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(w5[i], five[i], 1e-4f) << i;
}

TEST_F(EkBeautyTest, SmoothingPassesMatchNumpy)
{
    // A single effect runs all eight combinations, so switching the tap count on an effect already
    // in use is covered as well.
    IEkVideoEffect* beauty = beautyEffect(effect("beauty"));
    const EkRgbaImage source = skinPicture();
    ASSERT_FALSE(source.empty());
    for (const bool fast : {false, true})
        for (const float whiten : {0.0f, 0.4f})
            for (const bool bottomUp : {false, true}) {
                // The tap count is what fast mode comes down to: 5 with it and 7 without. The same
                // string also labels a mismatch.
                const std::string json = std::string("{\"strength\": 0.8, \"taps\": ") +
                                         (fast ? "5" : "7") +
                                         ", \"whiten\": " + std::to_string(whiten) + "}";
                const EkRgbaImage out =
                    beautified(beauty, source, bottomUp, [&](IEkEffectSettings* v) {
                        // Leaves the tables and the sharpening out, because the reference is given
                        // only strength, taps and whitening.
                        passesOnly(v);
                        v->SetFloatVal(CEkBeautyDesc::ParamStrength, 0.8);
                        v->SetFloatVal(CEkBeautyDesc::ParamWhitening, whiten);
                        v->SetBooleanVal(CEkBeautyDesc::ParamFastModeEnabled, fast);
                    });
                EkExpectCodesWithin(
                    out, EkSparkleReference("beauty", source, kBeautyWidth, kBeautyHeight, json),
                    3.0f, 2.0f, true, json + (bottomUp ? " bottom-up" : " top-down"));
            }
}

TEST_F(EkBeautyTest, SkinIsSmoothedWhileBlueAndGreenPass)
{
    IEkVideoEffect* beauty = beautyEffect(effect("beauty"));
    const EkRgbaImage source = patchPicture();
    for (const SEkTestFormat& format : kEkTestFormats) {
        const EkRgbaImage out = beautified(
            beauty, source, true,
            [](IEkEffectSettings* v) {
                passesOnly(v);
                v->SetFloatVal(CEkBeautyDesc::ParamStrength, 1.0);
            },
            format.format);
        // Measures columns 4 to 27, inside the skin patch and clear of the blue one that starts at
        // 32. The noise there must lose more than 30 percent of its spread.
        EXPECT_LT(spread(out, 4, kBeautyWidth / 3 - 4),
                  0.7f * spread(source, 4, kBeautyWidth / 3 - 4))
            << format.name;
        // The blue and green thirds, away from where they meet the skin.
        for (int32_t y = 0; y < kBeautyHeight; ++y)
            for (int32_t x = kBeautyWidth / 3 + 4; x < kBeautyWidth; ++x)
                for (int32_t c = 0; c < 4; ++c) {
                    // Checking starts at column 36, four past the border, while a seven-tap blur
                    // reaches three columns to each side. Half a code of tolerance means that an
                    // 8-bit pixel may not change at all.
                    const size_t i = (size_t(y) * kBeautyWidth + size_t(x)) * 4 + size_t(c);
                    ASSERT_NEAR(out[i], source[i], 0.5f / 255.0f) << format.name << " " << x;
                }
    }
}

TEST_F(EkBeautyTest, WhiteningBrightensByItsAlphaOrRunsItsTable)
{
    IEkVideoEffect* beauty = beautyEffect(effect("beauty"));
    // The half-transparent run shows whether the lift is scaled by alpha, as premultiplied colour
    // needs.
    for (const float alpha : {1.0f, 128.0f / 255.0f}) {
        const EkRgbaImage source = patchPicture(alpha);
        const EkRgbaImage out = beautified(beauty, source, false, [](IEkEffectSettings* v) {
            passesOnly(v);
            v->SetFloatVal(CEkBeautyDesc::ParamWhitening, 0.5);
        });
        // A whitening of 0.5 adds 0.075 to each opaque colour channel, and about 0.038 at alpha
        // 128/255. Alpha itself stays as it was.
        EkRgbaImage expected = source;
        for (size_t i = 0; i < expected.size(); ++i)
            if (i % 4 != 3)
                expected[i] = std::min(expected[i] + 0.075f * alpha, 1.0f);
        // Blue and green only: skin is also smoothed.
        for (int32_t y = 0; y < kBeautyHeight; ++y)
            for (int32_t x = kBeautyWidth / 3 + 4; x < kBeautyWidth; ++x)
                for (int32_t c = 0; c < 4; ++c) {
                    const size_t i = (size_t(y) * kBeautyWidth + size_t(x)) * 4 + size_t(c);
                    ASSERT_NEAR(out[i], expected[i], 1.0f / 255.0f) << alpha << " at " << x;
                }
    }

    // With the table the brightening is off and the table runs at the whitening's intensity.
    const EkRgbaImage source = patchPicture();
    // The picture to compare with comes from running the "lut" effect alone on the same source,
    // with the whitening value as its intensity. Blue and green are not smoothed, so the table
    // should be the sole difference there.
    const EkRgbaImage tabled = beautified(beauty, source, false, [](IEkEffectSettings* v) {
        passesOnly(v);
        v->SetFloatVal(CEkBeautyDesc::ParamWhitening, 0.5);
        v->SetBooleanVal(CEkBeautyDesc::ParamWhiteningLutEnabled, true);
    });
    IEkVideoEffect* lut = effect("lut");
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0}, source, false);
    IEkVideoFrame* graded = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0});
    IEkEffectSettings* lutValues = settings(lut);
    // This must be the table that the beauty effect loads for its whitening, or the comparison
    // would set two different gradings against each other.
    lutValues->SetStringVal(CEkLutDesc::ParamDataFilePath,
                            CEkString(":/videoeffect/assets/beauty_whiten.xslut"));
    lutValues->SetFloatVal(CEkLutDesc::ParamIntensity, 0.5);
    ASSERT_EQ(lut->Render(&input, 1, graded, lutValues, nullptr, 0), EkOk);
    const EkRgbaImage expected = picture(graded);
    // Sums the signed change over the compared area. Without this check, a table that did nothing
    // would match itself and pass.
    double lifted = 0.0;
    for (int32_t y = 0; y < kBeautyHeight; ++y)
        for (int32_t x = kBeautyWidth / 3 + 4; x < kBeautyWidth; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                const size_t i = (size_t(y) * kBeautyWidth + size_t(x)) * 4 + size_t(c);
                ASSERT_NEAR(tabled[i], expected[i], 1.0f / 255.0f) << x;
                lifted += tabled[i] - source[i];
            }
    EXPECT_GT(lifted, 0.0) << "the whitening table lifts the tones";
}

TEST_F(EkBeautyTest, EachStageSetTakesItsFrames)
{
    IEkVideoEffect* beauty = countedBeauty();
    ASSERT_TRUE(beauty);
    const EkRgbaImage source = patchPicture();
    // Frames are needed for every stage but the last, which draws the output. The third case has
    // two smoothing passes and three tables: five stages, four frames. Sharpening after them makes
    // it six stages and five frames.
    const struct {
        bool preprocess, whitenTable, sharpen;
        float reddening;
        int32_t frames;
    } cases[] = {
        // The first pass's frame; the second pass draws the output.
        {false, false, false, 0.0f, 1},
        // The blur frame too, and the last table draws the output.
        {true, false, false, 0.0f, 2},
        {true, true, false, 0.5f, 4},
        // A frame for every table when the sharpening comes last.
        {true, true, true, 0.5f, 5},
        {false, false, true, 0.0f, 2},
    };
    for (const auto& stages : cases) {
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0});
        IEkEffectSettings* values = settings(beauty);
        values->SetBooleanVal(CEkBeautyDesc::ParamDefaultBeautyEnabled, stages.preprocess);
        values->SetBooleanVal(CEkBeautyDesc::ParamWhiteningLutEnabled, stages.whitenTable);
        // Set in every case, also where the table is off, so it is the flag and not the amount
        // that decides whether whitening costs a frame.
        values->SetFloatVal(CEkBeautyDesc::ParamWhitening, 0.5);
        values->SetFloatVal(CEkBeautyDesc::ParamReddening, stages.reddening);
        values->SetBooleanVal(CEkBeautyDesc::ParamDefaultSharpenEnabled, stages.sharpen);
        // The counter runs on over all cases, so each one is measured as a difference. It is read
        // after the input and output frames are made, which keeps those out of the result.
        const int before = m_counting->allocations;
        ASSERT_EQ(beauty->Render(&input, 1, out, values, nullptr, 0), EkOk);
        // The message runs the settings together: "1100.5" stands for preprocessing and whitening
        // table on, sharpening off and reddening 0.5.
        EXPECT_EQ(m_counting->allocations - before, stages.frames)
            << stages.preprocess << stages.whitenTable << stages.sharpen << stages.reddening;
    }
}

TEST_F(EkBeautyTest, EveryStageInHalfFloatsStaysFinite)
{
    IEkVideoEffect* beauty = beautyEffect(effect("beauty"));
    const EkRgbaImage source = skinPicture();
    for (const bool fast : {false, true}) {
        const EkRgbaImage out = beautified(
            beauty, source, false,
            [&](IEkEffectSettings* v) {
                // Turns every stage up to 1 while the preprocessing table keeps its default, so
                // each stage feeds the next in half floats, where nothing clips a stray value on
                // the way.
                v->SetFloatVal(CEkBeautyDesc::ParamStrength, 1.0);
                v->SetFloatVal(CEkBeautyDesc::ParamWhitening, 1.0);
                v->SetFloatVal(CEkBeautyDesc::ParamReddening, 1.0);
                v->SetBooleanVal(CEkBeautyDesc::ParamWhiteningLutEnabled, true);
                v->SetBooleanVal(CEkBeautyDesc::ParamDefaultSharpenEnabled, true);
                v->SetBooleanVal(CEkBeautyDesc::ParamFastModeEnabled, fast);
            },
            EK_PIXFMT_TEXTURE_RGBA16F);
        ASSERT_EQ(out.size(), source.size());
        for (float value : out)
            ASSERT_TRUE(std::isfinite(value)) << fast;
        // A loose bound: with a peak of 1, 10 dB is a root mean square error of about 0.32. It
        // rules out a ruined picture without judging how strong the effect is.
        EXPECT_GT(EkPsnr(out, source), 10.0) << fast;
    }
}

TEST_F(EkBeautyTest, NeverAnIdentityAndTheDefaultTableStillApplies)
{
    IEkVideoEffect* beauty = beautyEffect(effect("beauty"));
    IEkEffectSettings* values = settings(beauty);
    // A strength of 0 alone does not make the effect neutral, since the preprocessing table is
    // left at its default.
    values->SetFloatVal(CEkBeautyDesc::ParamStrength, 0.0);
    const EkRgbaImage source = patchPicture();
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0}, source, true);
    uint32_t index = 7;
    // Claiming to be an identity would let a caller skip the render, and the table would then be
    // lost.
    EXPECT_FALSE(beauty->IsIdentity(&input, 1, values, nullptr, 0, &index));
    const EkRgbaImage out = beautified(beauty, source, true, [](IEkEffectSettings* v) {
        v->SetFloatVal(CEkBeautyDesc::ParamStrength, 0.0);
    });
    // Bounds the change on both sides: at a peak of 1, 20 dB is an average error near 0.1 and 60
    // dB one near 0.001, a quarter of a code. The picture must stay recognisable and still differ
    // from the source.
    EXPECT_GT(EkPsnr(out, source), 20.0);
    EXPECT_LT(EkPsnr(out, source), 60.0) << "the preprocessing table changes the picture";
}

TEST_F(EkBeautyTest, AFailedLastTableOrMissingFramesLeaveTheInput)
{
    // Without its "lut" the preprocessing table, the last stage, cannot draw.
    IEkVideoEffect* alone = effect("beauty");
    // Half-transparent, so a fallback that handled alpha differently from a plain copy would show.
    const EkRgbaImage source = patchPicture(128.0f / 255.0f);
    EkLogCapture log;
    // The empty callback keeps the default settings, and with them the table that has no "lut" to
    // draw it.
    const EkRgbaImage out = beautified(
        alone, source, true, [](IEkEffectSettings*) {}, EK_PIXFMT_TEXTURE_RGBA8, EkErrUnexpected);
    EkExpectPictureNear(out, source, 1e-3f, true, "no table");
    EXPECT_TRUE(log.contains("Beauty could not finish the picture!")) << log.text();

    // Here the dependents are attached, so the failure comes from the frames and not from a
    // missing table.
    IEkVideoEffect* starved = beautyEffect(effectWithoutFrames("beauty"));
    IEkVideoFrame* input =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0}, source, false);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kBeautyWidth, kBeautyHeight, 0, 0});
    IEkEffectSettings* values = settings(starved);
    const EkResult result = starved->Render(&input, 1, output, values, nullptr, 0);
    EXPECT_TRUE(EkFailed(result));
    // The failure has to come through as the allocator gave it; EkErrUnexpected is what the case
    // above returns for the undrawn table.
    EXPECT_NE(result, EkErrUnexpected) << "the allocator's own failure";
    // Even with no frame for the first pass, the output must hold the source picture and the input
    // must be left as it was.
    EkExpectPictureNear(picture(output), source, 1e-3f, true, "no frames");
    EkExpectPictureNear(picture(input), source, 1e-3f, true, "input kept");
}

} // namespace
