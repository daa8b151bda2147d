// "cartoon": half sizes, luma bands and grey levels, lines on dark areas,
// the line colour and its gain, the lines alone, alpha, a LUT it cannot use
// and a missing dependent effect.
#include "engine/effects/color/EkCartoon.h"
#include "tests/engine/effects/color/EkDetailReference.h"

namespace {

class EkCartoonTest : public EkDetailEffectTest {
protected:
    // The cartoon with its dependents attached, as the streaming graph does.
    IEkVideoEffect* cartoon()
    {
        IEkVideoEffect* made = effect("cartoon");
        made->AddDependentEffect(CEkByteArray("lut"), effect("lut"));
        made->AddDependentEffect(CEkByteArray("tangent field"), effect("tangent field"));
        return made;
    }
    // The setter keeps the pointer to the LUT path and not its text, so the string must live until
    // the setter has run. The gain goes in through its own call and not as a parameter of the
    // effect.
    static SetValues values(bool grayscale, bool strokeOnly, const char* lut = "",
                            float gain = 1.0f)
    {
        return [=](IEkEffectSettings* v) {
            v->SetBooleanVal(CEkCartoonDesc::ParamGrayscale, grayscale);
            v->SetBooleanVal(CEkCartoonDesc::ParamStrokeOnly, strokeOnly);
            v->SetStringVal(CEkCartoonDesc::ParamLutFile, CEkString(lut));
            v->SetSdrToHdrGain(gain);
        };
    }
    // The colour is stored premultiplied: grey 0.8 at alpha 0.5 becomes 0.4, 0.4, 0.4, 0.5.
    static EkRgbaImage filled(int32_t width, int32_t height, float grey, float alpha = 1.0f)
    {
        EkRgbaImage made;
        for (int32_t i = 0; i < width * height; ++i)
            made.insert(made.end(), {grey * alpha, grey * alpha, grey * alpha, alpha});
        return made;
    }
    // The one colour every pixel of a flat picture should have.
    static void expectAll(const EkRgbaImage& result, const float (&rgba)[4], float codes,
                          const std::string& what)
    {
        // The expected picture takes its size from the result, so an empty result would be
        // compared with an empty picture and pass. The assertion leaves only this helper, and the
        // calling test goes on.
        ASSERT_FALSE(result.empty()) << what;
        EkRgbaImage expected;
        for (size_t i = 0; i < result.size() / 4; ++i)
            expected.insert(expected.end(), rgba, rgba + 4);
        EkExpectCodesWithin(result, expected, codes, codes, true, what);
    }
};

TEST_F(EkCartoonTest, HalfSizes)
{
    // The half is rounded down but is at least 1, so that a stage at half size still has a pixel
    // to draw: 1281 gives 640, 3 gives 1, and 0 and 1 are raised to 1.
    const struct {
        int32_t size, half;
    } sizes[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {36, 18}, {1281, 640}};
    for (const auto& s : sizes)
        EXPECT_EQ(CEkCartoon::halfSize(s.size), s.half) << s.size;
}

TEST_F(EkCartoonTest, FlatPicturesAreBandedInColourAndGrey)
{
    // Flat greys bright enough to draw no line; the empty LUT path leaves
    // them ungraded, so their luma is the grey.
    const struct {
        // The greys 0.7 and 0.75 end in the same band, 0.692, which shows that the luma is stepped
        // and not just scaled. Grayscale has levels of its own: the same two greys become 0.86,
        // brighter than they went in, and 0.85 already reaches white.
        float grey, band, level;
    } cases[] = {{0.45f, 0.384f, 0.43f},
                 {0.7f, 0.692f, 0.86f},
                 {0.75f, 0.692f, 0.86f},
                 {0.85f, 0.846f, 1.0f},
                 {1.0f, 1.0f, 1.0f}};
    // One effect draws all the combinations, so nothing chosen for one format or mode may stay
    // behind for the next.
    IEkVideoEffect* made = cartoon();
    for (const auto& c : cases)
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool grayscale : {false, true}) {
                const std::string what = "grey " + std::to_string(c.grey) + " " + format.name +
                                         (grayscale ? " grayscale" : " colour");
                // The levels are neutral in both modes: a grey input has no hue for the banding to
                // keep, so one number serves all three channels.
                const float v = grayscale ? c.level : c.band;
                expectAll(rendered(made, filled(20, 12, c.grey), 20, 12, format.format, true,
                                   values(grayscale, false)),
                          {v, v, v, 1.0f}, 1.5f, what);
            }
}

// A black picture counts as line all over, so the flat result is the line colour itself, with no
// edge position to depend on.
TEST_F(EkCartoonTest, DarkAreasTakeTheLineColourScaledByTheGain)
{
    IEkVideoEffect* made = cartoon();
    // The gain of 2 is passed but must not reach an 8-bit output, which therefore shows the plain
    // line colour.
    expectAll(rendered(made, filled(16, 10, 0.0f), 16, 10, EK_PIXFMT_TEXTURE_RGBA8, false,
                       values(false, false, "", 2.0f)),
              {0.293f, 0.0742f, 0.2188f, 1.0f}, 1.0f, "8-bit: gain 1");
    // Each channel is doubled, for example 0.293 to 0.586 and 0.0742 to 0.1484.
    expectAll(rendered(made, filled(16, 10, 0.0f), 16, 10, EK_PIXFMT_TEXTURE_RGBA16F, true,
                       values(false, false, "", 2.0f)),
              {0.586f, 0.1484f, 0.4376f, 1.0f}, 0.5f, "half floats: gain 2");
    // In grayscale the line is black instead of coloured, so the gain has nothing to scale.
    expectAll(rendered(made, filled(16, 10, 0.0f), 16, 10, EK_PIXFMT_TEXTURE_RGBA16F, true,
                       values(true, false, "", 2.0f)),
              {0.0f, 0.0f, 0.0f, 1.0f}, 0.5f, "grayscale: black");
    // An 8-bit output after a half-float one uses gain 1 again.
    expectAll(rendered(made, filled(16, 10, 0.0f), 16, 10, EK_PIXFMT_TEXTURE_RGBA8, true,
                       values(false, false, "", 2.0f)),
              {0.293f, 0.0742f, 0.2188f, 1.0f}, 1.0f, "8-bit after half floats");
}

TEST_F(EkCartoonTest, StrokeOnlyIsWhiteWithDarkLinesAndAlphaIsKept)
{
    IEkVideoEffect* made = cartoon();
    for (const SEkTestFormat& format : kEkTestFormats) {
        // White has to be premultiplied by the alpha of the input: the source pixel is 0.4 at
        // alpha 0.5, and white at that alpha is 0.5 in each channel. A result of 1.0 would mean
        // that the alpha was left out.
        expectAll(rendered(made, filled(24, 12, 0.8f, 0.5f), 24, 12, format.format, true,
                           values(false, true)),
                  {0.5f, 0.5f, 0.5f, 0.5f}, 1.0f, std::string("bright ") + format.name);
        // The lines are black here and not in the line colour, although grayscale is off.
        expectAll(
            rendered(made, filled(24, 12, 0.0f), 24, 12, format.format, false, values(false, true)),
            {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, std::string("dark ") + format.name);
    }
    // A picture with edges: every output alpha is the input's.
    const EkRgbaImage source = EkBandedAlphaPicture("smptebars", 48, 24);
    for (const bool strokeOnly : {false, true}) {
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {48, 24, 0, 0}, source, true);
        // The frame is made by hand instead of through the usual helper, because it is compared
        // with the source again after the render.
        IEkEffectSettings* v = settings(made);
        values(false, strokeOnly, ":/videoeffect/assets/cartoon.xslut")(v);
        const EkRgbaImage result = picture(render(made, {input}, v, {48, 24}));
        // The loop below indexes the source by positions in the result, so the sizes have to agree
        // first.
        ASSERT_EQ(result.size(), source.size());
        for (size_t i = 3; i < result.size(); i += 4)
            ASSERT_NEAR(result[i], source[i], 1.0f / 255.0f) << "pixel " << i / 4;
        // The stages must work in frames of their own: drawing into the input would spoil it for
        // whoever reads it next.
        expectInputKept(input, source);
    }
}

TEST_F(EkCartoonTest, SmallAndOddSizes)
{
    IEkVideoEffect* made = cartoon();
    const struct {
        // The half sizes are 1x1, 1x4 and 640x1, so the sizes take in the lower limit of 1 and odd
        // sides that lose a pixel in the halving.
        int32_t width, height;
    } sizes[] = {{1, 1}, {1, 9}, {1281, 3}};
    for (const auto& s : sizes) {
        const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height);
        // A flat picture has the same answer at any size, so the band known for 0.7 can be
        // expected here too.
        expectAll(rendered(made, filled(s.width, s.height, 0.7f), s.width, s.height,
                           EK_PIXFMT_TEXTURE_RGBA8, true, values(false, false)),
                  {0.692f, 0.692f, 0.692f, 1.0f}, 1.5f, what);
        // No reference exists for these pictures, so the values are only required to be finite.
        // That needs half floats, as an 8-bit output cannot hold an infinity or a NaN.
        const EkRgbaImage result =
            rendered(made, EkBandedAlphaPicture("testsrc2", s.width, s.height), s.width, s.height,
                     EK_PIXFMT_TEXTURE_RGBA16F, false,
                     values(true, false, ":/videoeffect/assets/cartoon.xslut"));
        for (float value : result)
            ASSERT_TRUE(std::isfinite(value)) << what;
    }
}

TEST_F(EkCartoonTest, AnUnusableLutLeavesTheColoursUngraded)
{
    IEkVideoEffect* made = cartoon();
    const std::string bad = EkTestFolder() + "/not-a-lut.xslut";
    // The stream is a temporary and is closed at the end of this statement, so the text is in the
    // file before the effect opens it.
    std::ofstream(bad) << "no table here";
    const EkRgbaImage flat = filled(16, 8, 0.7f);
    // The three paths are an empty one, a file that holds no table and a file that does not exist.
    // All must end in the ungraded band, 0.692, and none may fail the render. The string lives as
    // long as the loop body, which the setter needs for its pointer.
    for (const std::string& lut : {std::string(), bad, EkTestFolder() + "/missing.xslut"})
        expectAll(rendered(made, flat, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true,
                           values(false, false, lut.c_str())),
                  {0.692f, 0.692f, 0.692f, 1.0f}, 1.5f, "LUT \"" + lut + "\"");
    // The default LUT grades: the band moves.
    const EkRgbaImage graded = rendered(made, flat, 16, 8, EK_PIXFMT_TEXTURE_RGBA8, true,
                                        values(false, false, ":/videoeffect/assets/cartoon.xslut"));
    ASSERT_FALSE(graded.empty());
}

TEST_F(EkCartoonTest, WithoutADependentEffectTheInputIsCopied)
{
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 24, 12);
    // The name is the dependent left out, and the empty string leaves out both. For "lut" only the
    // tangent field is attached.
    for (const char* missing : {"lut", "tangent field", ""}) {
        IEkVideoEffect* made = effect("cartoon");
        for (const char* name : {"lut", "tangent field"})
            if (std::string(name) != missing && *missing)
                made->AddDependentEffect(CEkByteArray(name), effect(name));
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {24, 12, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {24, 12, 0, 0});
        IEkEffectSettings* v = settings(made);
        EkLogCapture log;
        // The caller gets both an error and a usable picture: the status tells of the failure
        // while the output holds the input.
        EXPECT_EQ(made->Render(&input, 1, out, v, nullptr, 0), EkErrUnexpected) << missing;
        EkExpectPictureNear(picture(out), source, 1e-3f, true, std::string("without ") + missing);
    }
}

// A soft-edged disc over a ramp: smooth directions, so the line integral's
// sign alignment hangs on no code of rounding.
EkRgbaImage disc(int32_t width, int32_t height)
{
    EkRgbaImage made;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The disc is full up to 4 pixels from the centre and fades to nothing at 12. At 8
            // pixels v is 0.5 and red is 0.5, between 0.05 outside and 0.95 inside. Green is
            // constant, and blue rises from left to right from 0.3 to just under 0.8.
            const float distance = std::hypot(float(x) - width / 2.0f, float(y) - height / 2.0f);
            const float v = std::clamp((12.0f - distance) / 8.0f, 0.0f, 1.0f);
            made.insert(made.end(),
                        {0.9f * v + 0.05f, 0.6f, 0.3f + 0.5f * float(x) / float(width), 1.0f});
        }
    return made;
}

TEST_F(EkCartoonTest, MatchesNumpy)
{
    // Every stage at half size and the line integral at full size; the
    // tangent field takes its tensor path here. Half floats only: in 8 bits
    // the edge detector's difference of Gaussians spans about 4 codes, so a
    // code of rounding moves a line pixel by tens.
    EkRgbaImage stored = disc(64, 36);
    // Each value takes the rounding of a half float before numpy sees it, so that both sides start
    // from the same numbers and the storage does not count as a difference.
    for (float& value : stored)
        value = EkHalfToFloat(EkFloatToHalf(value));
    IEkVideoEffect* made = cartoon();
    for (const bool grayscale : {false, true}) {
        const std::string json = std::string("{\"grayscale\": ") + (grayscale ? "true" : "false") +
                                 ", \"eightBit\": false}";
        // The reference is made once for each mode and serves both orientations, so the stored row
        // order must not show in the result.
        const EkRgbaImage reference = numpyReference("cartoon", stored, 64, 36, json);
        for (const bool bottomUp : {false, true})
            EkExpectCodesWithin(rendered(made, stored, 64, 36, EK_PIXFMT_TEXTURE_RGBA16F, bottomUp,
                                         values(grayscale, false)),
                                reference, 3.0f, 3.0f, false,
                                json + (bottomUp ? " bottom-up" : " top-down"));
    }
}

} // namespace
