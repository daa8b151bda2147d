// "page curl": the curled sheet over black or over the second input, its
// shadow, the half-float pipelines and frames whose sheet is undefined.
#include "engine/effects/geometry/EkPageCurl.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

#include <limits>

namespace {

constexpr int32_t kPageCurlWidth = 96, kPageCurlHeight = 54;

// Exact comparison is fine here, since 0 and 1 are represented without rounding in both byte and
// half-float frames.
bool isOpaqueBlack(const float* pixel)
{
    return pixel[0] == 0.0f && pixel[1] == 0.0f && pixel[2] == 0.0f && pixel[3] == 1.0f;
}

EkRgbaImage solidRed(int32_t width, int32_t height)
{
    EkRgbaImage pixels;
    for (int32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {1.0f, 0.0f, 0.0f, 1.0f});
    return pixels;
}

// The fixture renders the effect on real frames. curl() sets the parameters and curled() renders
// with them and checks the inputs on the way, so each test of the picture also tests that nothing
// wrote to its sources.
class EkPageCurlTest : public EkWarpEffectTest {
protected:
    void SetUp() override
    {
        EkWarpEffectTest::SetUp();
        m_effect = effect("page curl");
        ASSERT_TRUE(m_effect);
        m_source = EkSmoothSourcePicture(kPageCurlWidth, kPageCurlHeight);
        ASSERT_FALSE(m_source.empty());
    }

    // Both progress values are always set, so a test can give them opposite values and see which
    // of the two the effect reads.
    IEkEffectSettings* curl(float progress, float transitionProgress, bool shadow = true,
                            float theta = 70.0f)
    {
        IEkEffectSettings* values = settings(m_effect);
        values->SetFloatVal(CEkPageCurlDesc::ParamProgress, progress);
        values->SetFloatVal(CEkPageCurlDesc::ParamTransitionProgress, transitionProgress);
        values->SetFloatVal(CEkPageCurlDesc::ParamCurlingAngle, theta);
        values->SetBooleanVal(CEkPageCurlDesc::ParamLightIsVisible, shadow);
        return values;
    }

    // The effect's picture of the source, over the red second input when
    // `twoInputs`; the inputs must come out as they went in.
    EkRgbaImage curled(IEkEffectSettings* with, bool twoInputs, int32_t format = kEkByteFrame,
                       bool bottomUp = true, int32_t width = kPageCurlWidth,
                       int32_t height = kPageCurlHeight)
    {
        // The width alone selects the picture, so a caller who passes the default width must pass
        // the default height too. Any other size gets a plain red source.
        const EkRgbaImage source = width == kPageCurlWidth ? m_source : solidRed(width, height);
        std::vector<IEkVideoFrame*> inputs{
            gpuFrame(format, {width, height, 0, 0}, source, bottomUp)};
        // The second input has the opposite row order to the first, so each render with two inputs
        // also covers mixed orders. Its own colour is uniform, so a wrong flip shows through the
        // sheet and the uncovered area, not in the red itself.
        if (twoInputs)
            inputs.push_back(
                gpuFrame(format, {width, height, 0, 0}, solidRed(width, height), !bottomUp));
        // The inputs are read back before rendering, so the later comparison starts from what the
        // frames held, after rounding to their format.
        std::vector<EkRgbaImage> before;
        for (IEkVideoFrame* input : inputs)
            before.push_back(picture(input));
        const EkRgbaImage result = picture(render(m_effect, inputs, with, {width, height}));
        for (size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(picture(inputs[i]), before[i]) << "input " << i << " was written";
        return result;
    }

    IEkVideoEffect* m_effect = nullptr;
    EkRgbaImage m_source;
};

TEST_F(EkPageCurlTest, ProgressZeroShowsTheFlatSheetOverTheWholeOutput)
{
    // With two inputs, red showing anywhere would exceed the one code of tolerance, so this also
    // proves that the flat sheet covers the whole output without a gap at its edges.
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame})
        for (const bool bottomUp : {true, false})
            for (const bool twoInputs : {false, true})
                EkExpectCodesWithin(
                    curled(curl(0.0f, 0.0f), twoInputs, format, bottomUp),
                    stored(m_source, kPageCurlWidth, kPageCurlHeight, format), 1.0f, 1.0f, false,
                    std::string("progress 0 format ") + std::to_string(format) +
                        (bottomUp ? " bottom-up" : " top-down") + (twoInputs ? " two inputs" : ""));
}

TEST_F(EkPageCurlTest, OneInputUncoversOpaqueBlack)
{
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // The shadow is off, so the count depends only on what the sheet uncovers.
        const EkRgbaImage result = curled(curl(1.0f, 0.0f, false), false, format);
        int32_t black = 0;
        for (size_t i = 0; i < result.size(); i += 4)
            black += isOpaqueBlack(&result[i]);
        // A quarter of the frame is 96 * 54 / 4 = 1296 pixels.
        EXPECT_GT(black, kPageCurlWidth * kPageCurlHeight / 4) << "format " << format;
        // The curl starts at the bottom-right corner, which is uncovered first.
        EXPECT_TRUE(isOpaqueBlack(
            EkPixelAt(result, kPageCurlWidth, kPageCurlWidth - 1, kPageCurlHeight - 1)));
        // Halfway through, two opposite corners are compared: the starting corner must be
        // uncovered already, while the far one still shows the sheet. Black everywhere would fail
        // the second check.
        const EkRgbaImage half = curled(curl(0.5f, 0.0f, false), false, format);
        EXPECT_TRUE(isOpaqueBlack(
            EkPixelAt(half, kPageCurlWidth, kPageCurlWidth - 1, kPageCurlHeight - 1)));
        EXPECT_FALSE(isOpaqueBlack(EkPixelAt(half, kPageCurlWidth, 0, 0)))
            << "the far corner still lies flat";
    }
}

TEST_F(EkPageCurlTest, TwoInputsUncoverTheSecondByTheTransitionProgress)
{
    int32_t red = 0;
    // The one-input progress is 0 here and the transition progress 1, so red can be uncovered only
    // if the second value is the one in use.
    const EkRgbaImage result = curled(curl(0.0f, 1.0f, false), true);
    // Only pure red counts, so pixels where the edge of the sheet is blended in are left out.
    for (size_t i = 0; i < result.size(); i += 4)
        red += result[i] == 1.0f && result[i + 1] == 0.0f && result[i + 2] == 0.0f;
    EXPECT_GT(red, kPageCurlWidth * kPageCurlHeight / 4);
    // Now the values are exchanged: with the transition progress at 0 the sheet must stay flat
    // although the other progress is at its end.
    EkExpectCodesWithin(curled(curl(1.0f, 0.0f), true),
                        stored(m_source, kPageCurlWidth, kPageCurlHeight, kEkByteFrame), 1.0f, 1.0f,
                        false, "the one-input progress is not read");
}

TEST_F(EkPageCurlTest, ShadowHalvesTheBackgroundAndLightRotationsChangeNothing)
{
    // The two pictures differ in the shadow switch alone, so any difference between them is the
    // shadow.
    const EkRgbaImage lit = curled(curl(0.0f, 0.4f, true), true);
    const EkRgbaImage unlit = curled(curl(0.0f, 0.4f, false), true);
    int32_t shaded = 0;
    // The unlit picture picks the pixels that show the bare second input. Of these, one counts as
    // shaded when its red went from 1 to 0.5, give or take two codes, which leaves room for a byte
    // frame that cannot store 0.5 exactly.
    for (size_t i = 0; i < lit.size(); i += 4)
        shaded += unlit[i] == 1.0f && unlit[i + 1] == 0.0f && unlit[i + 2] == 0.0f &&
                  std::fabs(lit[i] - 0.5f) < 2.0f / 255.0f;
    EXPECT_GT(shaded, 20) << "the shadow halves the uncovered second input";

    IEkEffectSettings* rotated = curl(0.0f, 0.4f, true);
    rotated->SetFloatVal(CEkPageCurlDesc::ParamLightRotationX, 90.0f);
    rotated->SetFloatVal(CEkPageCurlDesc::ParamLightRotationY, 180.0f);
    rotated->SetFloatVal(CEkPageCurlDesc::ParamLightRotationZ, 45.0f);
    // The three rotations are far from small, yet the picture must equal the first one bit for
    // bit.
    EXPECT_EQ(curled(rotated, true), lit);
}

TEST_F(EkPageCurlTest, HalfFloatOutputsDrawTheSameSheet)
{
    for (const bool twoInputs : {false, true}) {
        // Both progress values are 0.45, so the sheet curls equally far whether one input or two
        // are given.
        const EkRgbaImage bytes = curled(curl(0.45f, 0.45f), twoInputs, kEkByteFrame);
        EkRgbaImage halves = curled(curl(0.45f, 0.45f), twoInputs, kEkHalfFrame);
        // Highlights may pass 1 where half floats keep them.
        for (float& value : halves)
            value = std::clamp(value, 0.0f, 1.0f);
        // A high ratio means that the two formats draw the same picture up to rounding. The clamp
        // before it is needed because byte frames cannot hold values above 1.
        EXPECT_GT(EkPsnr(halves, bytes), 38.0) << (twoInputs ? "two inputs" : "one input");
        // Two flat sheets would agree perfectly, so the picture also has to be clearly unlike the
        // source.
        EXPECT_LT(EkPsnr(halves, stored(m_source, kPageCurlWidth, kPageCurlHeight, kEkHalfFrame)),
                  30.0)
            << "the sheet is curled";
    }
}

TEST_F(EkPageCurlTest, AnyAngleOrProgressAndTinyFramesDrawNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The list holds the axis angles, slanted ones in each quadrant, values outside 0 to 360 and
    // one that is no number. The progress values reach beyond both ends of the range as well.
    for (const float theta :
         {-30.0f, 0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f, 400.0f, nan})
        for (const float progress : {-1.0f, 0.3f, 2.0f})
            for (const int32_t size : {1, kPageCurlWidth}) {
                // Half-float frames are used because they can store NaN and infinity, which a byte
                // frame would hide. Size 1 gives a frame of 1 x 1.
                const EkRgbaImage result =
                    curled(curl(progress, 0.0f, true, theta), false, kEkHalfFrame, true, size,
                           size == 1 ? 1 : kPageCurlHeight);
                for (const float value : result)
                    ASSERT_TRUE(std::isfinite(value)) << "theta " << theta << " size " << size;
            }
    // An angle that is no number defines no sheet: the input shows flat.
    EkExpectCodesWithin(curled(curl(0.5f, 0.0f, true, nan), false),
                        stored(m_source, kPageCurlWidth, kPageCurlHeight, kEkByteFrame), 0.0f, 0.0f,
                        false, "no sheet");
}

} // namespace
