// The positioner's placement against numpy: fill modes, transforms about an
// anchor, opacity, regions, wraps and multisampling, from sources stored
// either way round.
#include "tests/engine/effects/geometry/EkGpuPositionerRig.h"

namespace {

using P = EkPositionerParam;

// Two ways of checking are used below. expectMatchesReference() compares a whole case with the
// numpy picture, and positioned() returns the pixels for tests that work out the expected values
// themselves.
class EkGpuPositionerTest : public EkGpuPositionerRig {};

TEST_F(EkGpuPositionerTest, FillModesMatchNumpy)
{
    constexpr int32_t kW = 160, kH = 90;
    // After the name come the float settings, fill mode, wrap, background, source size, pixel
    // aspect and display rotation. Worked on the 160 x 90 output: a 64 x 64 source fits as 90 x
    // 90. A 96 x 56 source has the shape 1.714 against 1.778, a ratio of 0.964, near enough to 1
    // to fill. With pixels of 2:1, 48 x 64 is shown as 96 x 64 and fits as 135 x 90. At scan 1 the
    // 128 x 40 source covers as 288 x 90, leaving 128 columns over for pan to choose from.
    const SEkPositionerCase cases[] = {
        {"aspect fit, taller source", {}, EkPositionerFillAspectFit, 0, {}, 64, 64},
        {"stretch", {}, EkPositionerFillStretch, 0, {}, 64, 64},
        {"aspect fit within 0.05 fills", {}, EkPositionerFillAspectFit, 0, {}, 96, 56},
        {"pan and scan at scan 0",
         {{P::ParamScanValue, 0}},
         EkPositionerFillPanAndScan,
         0,
         {},
         64,
         64},
        {"pan and scan at scan 0.5, pan -1",
         {{P::ParamScanValue, 0.5}, {P::ParamPanValue, -1}},
         EkPositionerFillPanAndScan,
         0,
         {},
         64,
         64},
        {"pan and scan at scan 1, pan 0",
         {{P::ParamScanValue, 1}},
         EkPositionerFillPanAndScan,
         0,
         {},
         64,
         64},
        {"pan and scan at scan 1, pan 1, wide source",
         {{P::ParamScanValue, 1}, {P::ParamPanValue, 1}},
         EkPositionerFillPanAndScan,
         0,
         {},
         128,
         40},
        {"pan and scan at scan 1, pan -1, wide source",
         {{P::ParamScanValue, 1}, {P::ParamPanValue, -1}},
         EkPositionerFillPanAndScan,
         0,
         {},
         128,
         40},
        {"pixel aspect 2:1", {}, EkPositionerFillAspectFit, 0, {}, 48, 64, {2, 1}},
        {"display rotation 1, turned back",
         {{P::ParamRotation, -90}},
         EkPositionerFillAspectFit,
         0,
         {},
         64,
         96,
         {1, 1},
         1},
        {"display rotation 3, turned back, stretched",
         {{P::ParamRotation, 90}},
         EkPositionerFillStretch,
         0,
         {},
         64,
         96,
         {1, 1},
         3},
    };
    for (const SEkPositionerCase& c : cases)
        expectMatchesReference(c, kW, kH);
}

// Covering 160 x 90 with a square of 120 x 120 makes it 160 x 160, and the centre crop removes 35
// rows above and 35 below. No pan is set, so the positioner has to be centred by default to agree.
TEST_F(EkGpuPositionerTest, PanAndScanAtScan1MatchesFfmpegCover)
{
    constexpr int32_t kW = 160, kH = 90;
    const SEkPositionerCase c{
        "cover", {{P::ParamScanValue, 1}}, EkPositionerFillPanAndScan, 0, {}, 120, 120};
    // ffmpeg scales the same opaque picture to cover the output, then crops the centre.
    const std::vector<EkRgbaImage> expected = EkFfmpegPictures(
        "-f lavfi -i testsrc2=size=120x120 -frames:v 1 -vf format=rgba,"
        "scale=160:90:force_original_aspect_ratio=increase:flags=bilinear,crop=160:90",
        kW, kH);
    // Stops here if ffmpeg gave no picture, since expected[0] is read below.
    ASSERT_EQ(expected.size(), 1u);
    // The frame is built by hand instead of with sourceFrame(), so that its pixels are the opaque
    // picture that ffmpeg scales.
    IEkVideoFrame* opaque = nullptr;
    ASSERT_EQ(m_gpuAllocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {120, 120, 0, 0}, {1, 1},
                                                 {1, 1}, 0, &opaque),
              EkOk);
    keep(opaque);
    write(opaque, EkTestSourcePicture(120, 120), false);
    const EkRgbaImage actual = positioned(opaque, settingsOf(c), kW, kH);
    // Interiors only: the two scalers differ along sharp edges of the pattern.
    size_t differing = 0, compared = 0;
    // A border of 8 pixels is left out, so 144 x 74 pixels with 3 colour channels give 31968
    // values. Alpha is skipped because both pictures are opaque.
    for (int32_t y = 8; y < kH - 8; ++y)
        for (int32_t x = 8; x < kW - 8; ++x)
            for (int32_t ch = 0; ch < 3; ++ch) {
                const size_t i = (size_t(y) * kW + size_t(x)) * 4 + size_t(ch);
                ++compared;
                // Two steps of an 8 bit channel, with a little added for float rounding.
                if (std::fabs(actual[i] - expected[0][i]) > 2.0f / 255.0f + 1e-4f)
                    ++differing;
            }
    // Up to a tenth of the values may be off, for the sharp edges. This check counts misses but
    // not their size, which the PSNR below keeps in bounds.
    EXPECT_LT(double(differing) / double(compared), 0.1) << differing << " of " << compared;
    EXPECT_GT(EkPsnr(actual, expected[0], false), 28.0);
}

TEST_F(EkGpuPositionerTest, TransformsAboutTheAnchorMatchNumpy)
{
    constexpr int32_t kW = 96, kH = 54;
    // The source has the output's size, so without a fill mode an untouched clip would cover it
    // exactly and what differs comes from the transform. The case with rotation 30 and scales 0.7
    // and 0.6 is sensitive to order: uneven scaling before a turn gives another picture than after
    // it. A scale of -1 reverses the winding of the drawn shape, so it would vanish if back faces
    // were culled.
    const SEkPositionerCase cases[] = {
        {"translation", {{P::ParamTransX, 10}, {P::ParamTransY, -6}}, EkPositionerFillNone},
        {"scale 0.5 about (10, 5)",
         {{P::ParamScaleX, 0.5},
          {P::ParamScaleY, 0.5},
          {P::ParamAnchorX, 10},
          {P::ParamAnchorY, 5}},
         EkPositionerFillNone},
        {"rotation 90 about (8, 4)",
         {{P::ParamRotation, 90}, {P::ParamAnchorX, 8}, {P::ParamAnchorY, 4}},
         EkPositionerFillNone},
        {"rotation 30 about (-12, 6), scaled, moved",
         {{P::ParamRotation, 30},
          {P::ParamAnchorX, -12},
          {P::ParamAnchorY, 6},
          {P::ParamScaleX, 0.7},
          {P::ParamScaleY, 0.6},
          {P::ParamTransX, 5}},
         EkPositionerFillNone},
        {"opacity 0.6 over a colour",
         {{P::ParamOpacity, 0.6}, {P::ParamScaleX, 0.5}, {P::ParamScaleY, 0.5}},
         EkPositionerFillNone,
         0,
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"mirrored by a negative scale", {{P::ParamScaleX, -1}}, EkPositionerFillNone},
    };
    for (const SEkPositionerCase& c : cases)
        expectMatchesReference(c, kW, kH);
}

// An edge a quarter pixel short of a pixel centre: the ring half a pixel
// wide fades it to half its coverage.
TEST_F(EkGpuPositionerTest, EdgesFadeOverAHalfPixelRing)
{
    // Half of 96 columns is 48, from -24 to 24 about the centre, and the shift of 0.25 puts the
    // right edge at 24.25. Height is left alone, so output rows and source rows correspond.
    SEkPositionerCase c{"ring", {{P::ParamScaleX, 0.5}, {P::ParamTransX, 0.25}}};
    c.fill = EkPositionerFillNone;
    EkRgbaImage source;
    IEkVideoFrame* input = sourceFrame(c, true, &source);
    const EkRgbaImage actual = positioned(input, settingsOf(c), 96, 54);
    // The frame spans canvas x -23.75 to 24.25: pixel 72 (centre 24.5) is a
    // quarter pixel outside, pixel 71 inside, pixel 73 beyond the ring.
    for (int32_t y = 10; y < 44; ++y) {
        // Alpha of the last source column, 95, which the ring continues outwards.
        const float edgeAlpha = source[(size_t(y) * 96 + 95) * 4 + 3];
        // The centre of pixel 72 is 0.25 outside an edge that fades over 0.5, which gives 1 - 0.25
        // / 0.5 = 0.5 of the coverage.
        EXPECT_NEAR(actual[(size_t(y) * 96 + 72) * 4 + 3], 0.5f * edgeAlpha, 3.0f / 255) << y;
        // Fully covered. Its centre, 23.5, maps back to (23.5 - 0.25) / 0.5 + 48 = 94.5, the
        // middle of column 94, so the tolerance also takes up the change of alpha from there to
        // column 95.
        EXPECT_NEAR(actual[(size_t(y) * 96 + 71) * 4 + 3], edgeAlpha, 3.0f / 255) << y;
        // The centre is 1.25 outside, past the ring, so exactly nothing may be drawn.
        EXPECT_EQ(actual[(size_t(y) * 96 + 73) * 4 + 3], 0.0f) << y;
    }
}

TEST_F(EkGpuPositionerTest, RegionsClipToTheirScissor)
{
    struct SRegionCase {
        const char* name;
        std::array<float, 4> region; // left, top, right, bottom
        int32_t x0, y0, x1, y1;      // drawn pixels, rows from the top
    };
    // Region values run from -1 to 1, with y pointing up. For the centre half, left -0.5 gives (1
    // - 0.5) / 2 * 96 = 24 and right 0.5 gives 72; top 0.5 gives 13.5 rows from the top, expected
    // as 13. With the sides swapped, drawing starts at column 72 and is cut off by the output at
    // 96. With top below bottom, the bottom value 0.5 ends the drawing 13.5 rows from the top,
    // expected as 14, so these numbers also pin the rounding.
    const SRegionCase cases[] = {
        {"zeros draw everything", {0, 0, 0, 0}, 0, 0, 96, 54},
        {"centre half", {-0.5f, 0.5f, 0.5f, -0.5f}, 24, 13, 72, 40},
        {"right left of left spans the width", {0.5f, 0.5f, -0.5f, -0.5f}, 72, 13, 96, 40},
        {"top below bottom takes the height from the bottom value",
         {-1.0f, -0.5f, 0.0f, 0.5f},
         0,
         0,
         48,
         14},
    };
    for (const SRegionCase& r : cases) {
        SEkPositionerCase c{r.name, {}};
        // The clip then covers the whole output, so what is missing from it was cut by the region.
        c.fill = EkPositionerFillNone;
        c.background = {0.0f, 1.0f, 0.0f, 1.0f};
        c.floats = {{P::ParamRegionLeft, r.region[0]},
                    {P::ParamRegionTop, r.region[1]},
                    {P::ParamRegionRight, r.region[2]},
                    {P::ParamRegionBottom, r.region[3]}};
        EkRgbaImage source;
        IEkVideoFrame* input = sourceFrame(c, false, &source);
        const EkRgbaImage actual = positioned(input, settingsOf(c), 96, 54);
        for (int32_t y = 0; y < 54; ++y)
            for (int32_t x = 0; x < 96; ++x) {
                // The source colour is already multiplied by its alpha, so over pure green the
                // result is source green + (1 - alpha). With green 0.3 and alpha 0.5 that is 0.8;
                // inside the region this is expected, outside it the full 1.
                const size_t i = (size_t(y) * 96 + size_t(x)) * 4;
                const bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
                // Outside the region the colour the target was cleared to shows.
                const float g = 1.0f - source[i + 3] + source[i + 1];
                ASSERT_NEAR(actual[i + 1], inside ? std::min(g, 1.0f) : 1.0f, 2.0f / 255)
                    << r.name << " at " << x << "," << y;
            }
    }
}

TEST_F(EkGpuPositionerTest, WrapsMirrorAndRepeatAndClampWithoutFullNpotSupport)
{
    // Small, turned and shifted, the picture leaves most of the output to its wrapped copies, so
    // an error in the phase or direction of the repeats shows up.
    const std::map<int32_t, double> shrunk = {
        {P::ParamScaleX, 0.4}, {P::ParamScaleY, 0.45}, {P::ParamRotation, 20}, {P::ParamTransX, 7}};
    const SEkPositionerCase cases[] = {
        {"mirrored repeat", shrunk, EkPositionerFillAspectFit, 1, {}, 96, 54},
        {"repeat", shrunk, EkPositionerFillAspectFit, 2, {}, 96, 54},
        {"repeat over a colour at opacity 0.6",
         {{P::ParamScaleX, 0.5}, {P::ParamScaleY, 0.5}, {P::ParamOpacity, 0.6}},
         EkPositionerFillAspectFit,
         2,
         {1.0f, 0.0f, 0.0f, 1.0f},
         96,
         54},
    };
    for (const SEkPositionerCase& c : cases)
        expectMatchesReference(c, 96, 54);
}

TEST_F(EkGpuPositionerTest, WrapsClampWhereTexturesOfAnySizeCannotRepeat)
{
    // Must be masked before the draw. Neither 96 nor 54 is a power of two, so the repeat that the
    // case asks for, wrap 2, is not available and the edge pixels are carried outwards instead.
    oglContext()->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, true);
    const SEkPositionerCase c{"repeat, clamped",
                              {{P::ParamScaleX, 0.4}, {P::ParamScaleY, 0.4}},
                              EkPositionerFillAspectFit,
                              2,
                              {},
                              96,
                              54};
    expectMatchesReference(c, 96, 54, 2.0f, false);
}

TEST_F(EkGpuPositionerTest, AWrappedPictureScaledToNothingLeavesTheBackground)
{
    // Wrapping needs the way back from output to picture, which means dividing by the scale. Zero
    // has no such inverse, and 1e-6 would magnify positions a million times, so both have to count
    // as nothing.
    for (const double scale : {0.0, 1e-6}) {
        SEkPositionerCase c{"scale 0",
                            {{P::ParamScaleX, scale}},
                            EkPositionerFillAspectFit,
                            1,
                            {0.5f, 0.25f, 1.0f, 0.5f}};
        EkRgbaImage source;
        IEkVideoFrame* input = sourceFrame(c, false, &source);
        const EkRgbaImage actual = positioned(input, settingsOf(c), 96, 54);
        for (size_t i = 0; i < actual.size(); i += 4) {
            // The output is multiplied by alpha: the background's red 0.5 and green 0.25 at alpha
            // 0.5 become 0.25 and 0.125.
            ASSERT_NEAR(actual[i], 0.25f, 1.0f / 255) << scale;
            ASSERT_NEAR(actual[i + 1], 0.125f, 1.0f / 255) << scale;
            ASSERT_NEAR(actual[i + 3], 0.5f, 1.0f / 255) << scale;
        }
    }
}

// Unlike the wrapped case, the frame here is a shape squeezed to a line and turned by 30 degrees.
// Edge or texture positions worked out from a width of zero could become infinite or not a number,
// and the target must show none of that.
TEST_F(EkGpuPositionerTest, AFrameScaledToNothingDrawsOnlyFiniteColour)
{
    SEkPositionerCase c{"scale 0", {{P::ParamScaleX, 0.0}, {P::ParamRotation, 30}}};
    c.background = {0.0f, 0.0f, 1.0f, 1.0f};
    EkRgbaImage source;
    IEkVideoFrame* input = sourceFrame(c, false, &source);
    IEkEffectSettings* values = settingsOf(c);
    values->SetSdrToHdrGain(2.0f);
    // A half-float target can hold non-finite values and values above 1. An 8 bit target would
    // clamp them and hide the very thing looked for.
    const EkRgbaImage actual = positioned(input, values, 96, 54, EK_PIXFMT_TEXTURE_RGBA16F);
    for (size_t i = 0; i < actual.size(); i += 4) {
        ASSERT_TRUE(std::isfinite(actual[i]) && std::isfinite(actual[i + 3])) << i / 4;
        // Background blue 1 times the gain of 2, at every pixel: the squeezed frame adds nothing
        // visible.
        ASSERT_NEAR(actual[i + 2], 2.0f, 2e-3f) << i / 4;
    }
}

TEST_F(EkGpuPositionerTest, MultisamplingMatchesInteriorsAndReusesItsBuffer)
{
    const SEkPositionerCase c{"rotation 30, multisampled",
                              {{P::ParamRotation, 30},
                               {P::ParamScaleX, 0.6},
                               {P::ParamScaleY, 0.6},
                               {P::ParamMultiSample, 1}},
                              EkPositionerFillNone,
                              0,
                              {0.0f, 0.0f, 0.0f, 1.0f}};
    // A device with a single sample would take the ordinary path, and the comparison would say
    // nothing about multisampling.
    EXPECT_GT(m_context->GetLimit(XraLimitMaxSamples), 1);
    expectMatchesReference(c, 96, 54);
    // Off, and on without the device's multisampling: the same interiors.
    SEkPositionerCase off = c;
    // The copy carries over the rest of the case, so the sample setting is the one difference.
    off.floats[P::ParamMultiSample] = 0;
    expectMatchesReference(off, 96, 54);
    oglContext()->SetFeatureMaskedForTesting(XraFeatureMultisampling, true);
    // Made anew after the feature has been masked, so that nothing the earlier positioner set up
    // for multisampling is carried into this draw.
    m_positioner = positioner();
    expectMatchesReference(c, 96, 54);
}

TEST_F(EkGpuPositionerTest, AMultisampledDrawOverABlurredBackgroundKeepsIt)
{
    // The second, smaller target resolves from the buffer the first one left.
    SEkPositionerCase c{"blend over",
                        {{P::ParamScaleX, 0.5},
                         {P::ParamScaleY, 0.5},
                         {P::ParamRotation, 30},
                         {P::ParamBackgroundBlurRadius, 8}}};
    c.fill = EkPositionerFillNone;
    EkRgbaImage source;
    IEkVideoFrame* input = sourceFrame(c, false, &source);
    // The order matters: 128 comes first and leaves a multisample buffer wider than the 96 columns
    // drawn next. Resolving must then copy the target's own area and not the whole buffer.
    for (const int32_t width : {128, 96}) {
        EkRgbaImage pictures[2];
        // The flag doubles as the index: pictures[0] is drawn without multisampling, pictures[1]
        // with it.
        for (const bool multisample : {false, true}) {
            IEkEffectSettings* values = settingsOf(c);
            values->SetMenuVal(P::ParamBackgroundMode, CEkGpuPositionerDesc::BackgroundBlur);
            values->SetBooleanVal(P::ParamMultiSample, multisample);
            pictures[multisample] = positioned(input, values, width, 54);
        }
        // The corners show the blurred background in both.
        EXPECT_GT(pictures[1][3], 0.3f) << width;
        EXPECT_NEAR(pictures[1][3], pictures[0][3], 2.0f / 255) << width;
        // Away from the clip's edges the two agree.
        size_t differing = 0;
        for (size_t i = 0; i < pictures[0].size(); ++i)
            differing += std::fabs(pictures[0][i] - pictures[1][i]) > 2.0f / 255 ? 1 : 0;
        // At most a twentieth of the channel values may differ, which leaves room for the clip's
        // edges: fewer than 1382 of 27648 at width 128, and fewer than 1036 of 20736 at width 96.
        EXPECT_LT(differing, pictures[0].size() / 20) << width;
    }
}

TEST_F(EkGpuPositionerTest, AFrameOfTheOutputsPixelSizeAtAnotherProxyScaleIsStillFitted)
{
    // An export at 1.5 times its timeline's size: the output holds a 64 x
    // 48 canvas in 96 x 72 pixels, and a full-scale picture of 96 x 72
    // pixels (a photograph read at the export's size) fits into it whole.
    SEkPositionerCase c{"aspect fit", {}, EkPositionerFillAspectFit, 0, {}, 96, 72};
    EkRgbaImage source;
    IEkVideoFrame* input = sourceFrame(c, false, &source);
    IEkVideoFrame* output = nullptr;
    // Allocated by hand because the output needs the proxy scale 3/2, which positioned() has no
    // argument for.
    ASSERT_EQ(m_gpuAllocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {96, 72, 0, 0}, {1, 1},
                                                 {3, 2}, 0, &output),
              EkOk);
    keep(output);
    ASSERT_EQ(renderInto(input, output, settingsOf(c)), EkOk);
    const EkRgbaImage actual = picture(output);
    ASSERT_EQ(actual.size(), source.size());
    double largest = 0.0;
    // Fitting 96 x 72 into the 64 x 48 canvas scales by 2/3 and the proxy scale brings it back by
    // 3/2. The product is 1, so each source pixel lands on its own output pixel and the two
    // pictures can be compared directly. Taking equal pixel sizes to mean that no fitting is
    // needed would enlarge the picture by half.
    for (size_t i = 0; i < actual.size(); ++i)
        largest = std::max(largest, double(std::fabs(actual[i] - source[i])));
    EXPECT_LE(largest, 2.0 / 255 + 1e-4);
}

} // namespace
