// "water ripple": the heart-river drops and the pattern's rings against
// numpy, their timing, and what the effect keeps on the GPU.
#include "engine/effects/geometry/EkWaterRipple.h"
#include "engine/render/api/XraContext.h"
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"
#include "tests/support/EkTestFolders.h"

namespace {

constexpr int32_t kWaterRippleWidth = 96, kWaterRippleHeight = 54;

// Pairs each rendered ripple with a numpy picture that is given the same time, row order and
// pattern. The helpers make the three things a case needs: the effect's settings, the pattern
// files and the time as the script expects it.
class EkWaterRippleTest : public EkWarpEffectTest {
protected:
    IEkEffectSettings* ripple(IEkVideoEffect* of, const std::string& pattern, double seconds)
    {
        IEkEffectSettings* values = settings(of);
        values->SetStringVal(CEkWaterRippleDesc::ParamPatternPath, CEkString(pattern.c_str()));
        // Rounding, not truncating, keeps a product just under a whole number from losing a
        // microsecond. The other two arguments stay fixed, so only the first varies between cases.
        values->SetTimes(int64_t(std::llround(seconds * 1e6)), 0, 10000000);
        return values;
    }

    // A pattern of the frame's size drawn by numpy: raw RGBA bytes beside
    // the PNG that ImageMagick makes of them. `kind`: "waves", "black" or a
    // grey level for red and green.
    std::string pattern(const std::string& kind)
    {
        // The files are named after the kind, so "waves" gives waves.rgba and waves.rgba.png, and
        // a second call with the same kind overwrites both. Callers get the raw path and add
        // ".png" themselves.
        const std::string raw = m_folder + "/" + kind + ".rgba";
        // The script repeats the frame size as 96 and 54, so it must change together with the
        // constants above. The waves stay between 0.1 and 0.9, which become bytes 26 to 230
        // without clipping; a level of 0.5 becomes floor(128.0) = 128.
        const char* script = R"(
import sys, numpy as np
kind, path = sys.argv[1], sys.argv[2]
w, h = 96, 54
x, y = np.meshgrid(np.arange(w), np.arange(h))
if kind == "waves":
    red = 0.5 + 0.4 * np.sin(x * 0.35) * np.cos(y * 0.2)
    green = 0.5 + 0.4 * np.cos(x * 0.15 + y * 0.3)
else:
    red = green = np.full((h, w), 0.0 if kind == "black" else float(kind))
picture = np.stack([red, green, np.zeros_like(red), np.ones_like(red)], -1)
np.floor(picture * 255 + 0.5).astype(np.uint8).tofile(path)
)";
        int status = 0;
        // The && runs convert only after the script succeeds, so the one status covers both steps.
        // Raw bytes carry no header, which is why the size and depth are spelled out.
        EkReadCommandOutput(EkPythonCommand(script, kind + " '" + raw + "'") +
                                " && convert -size " + std::to_string(kWaterRippleWidth) + "x" +
                                std::to_string(kWaterRippleHeight) + " -depth 8 'rgba:" + raw +
                                "' 'png:" + raw + ".png' 2>&1",
                            &status);
        // A fatal assertion cannot be used in a function that returns a value, so a failure is
        // recorded here and the path is still returned.
        EXPECT_EQ(status, 0) << kind;
        return raw;
    }

    // Gives numpy the time as the effect itself converts it, so the picture comparisons test the
    // drawing alone. For example 0.6 s becomes 0.6 / 1.2 + 0.1, written "0.600000".
    static std::string timeOf(double seconds)
    {
        return std::to_string(CEkWaterRipple::animationTime(std::llround(seconds * 1e6)));
    }

    std::string m_folder = EkFreshTestFolder();
};

// The three points lie on seconds / 1.2 + 0.1: 2.88 s gives 2.4 + 0.1 = 2.5, the time at which the
// next test expects the drops to be gone.
TEST(EkWaterRippleTimeTest, TimeRunsInUnitsOfOnePointTwoSecondsFromATenth)
{
    EXPECT_FLOAT_EQ(CEkWaterRipple::animationTime(0), 0.1f);
    EXPECT_FLOAT_EQ(CEkWaterRipple::animationTime(1200000), 1.1f);
    EXPECT_FLOAT_EQ(CEkWaterRipple::animationTime(2880000), 2.5f);
}

TEST_F(EkWaterRippleTest, HeartRiverDropsMatchNumpyUntilTheyEnd)
{
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    IEkVideoEffect* effect = this->effect("water ripple");
    const EkRgbaImage source = EkSmoothSourcePicture(kWaterRippleWidth, kWaterRippleHeight);
    ASSERT_FALSE(source.empty());
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        // Numpy starts from the picture read back from a texture of this format, so the format's
        // own rounding is in both sides of the comparison and does not count as a difference.
        const EkRgbaImage input = stored(source, kWaterRippleWidth, kWaterRippleHeight, format);
        std::vector<SEkNumpyCase> cases;
        for (const double seconds : {0.0, 1.2, 2.88})
            for (const bool bottomUp : {true, false})
                cases.push_back(
                    {"{\"time\": " + timeOf(seconds) + ", \"bottomUp\": " + EkJsonBool(bottomUp) +
                         "}",
                     std::to_string(seconds) + " s format " + std::to_string(format) +
                         (bottomUp ? " bottom-up" : ""),
                     [&, seconds, format, bottomUp] {
                         // The lambda runs only inside EkExpectCasesAsNumpy, after the loops have
                         // ended. The loop variables are therefore captured by value, while the
                         // effect, source and input outlive the call and are captured by
                         // reference.
                         const EkRgbaImage result =
                             renderPicture(effect, ripple(effect, "", seconds), source,
                                           kWaterRippleWidth, kWaterRippleHeight, format, bottomUp);
                         // From 2.88 s on the drops are gone.
                         if (seconds >= 2.88)
                             EkExpectCodesWithin(result, input, 1.0f, 1.0f, false, "the input");
                         return result;
                     }});
        EkExpectCasesAsNumpy("heartriver", input, kWaterRippleWidth, kWaterRippleHeight, format,
                             cases, 3.0f, 2.0f);
    }
}

TEST_F(EkWaterRippleTest, PatternRingsMatchNumpy)
{
    IEkVideoEffect* effect = this->effect("water ripple");
    const EkRgbaImage source = EkSmoothSourcePicture(kWaterRippleWidth, kWaterRippleHeight);
    for (const int32_t format : {kEkByteFrame, kEkHalfFrame}) {
        std::vector<SEkNumpyCase> cases;
        for (const std::string kind : {"waves", "0.5"}) {
            const std::string raw = pattern(kind);
            // The effect reads the PNG and numpy the raw bytes. The row order in which the loader
            // delivers an image is asked for, not assumed, because the script needs it to line the
            // pattern up with the frame.
            const bool patternBottomUp = EkImageFilesBottomUp(m_manager, raw + ".png");
            for (const double seconds : {0.0, 0.6})
                for (const bool bottomUp : {true, false})
                    cases.push_back(
                        {"{\"time\": " + timeOf(seconds) +
                             ", \"bottomUp\": " + EkJsonBool(bottomUp) + ", \"pattern\": \"" + raw +
                             "\", \"patternWidth\": 96, \"patternHeight\": 54, " +
                             "\"patternBottomUp\": " + EkJsonBool(patternBottomUp) + "}",
                         kind + " at " + std::to_string(seconds) + " s format " +
                             std::to_string(format) + (bottomUp ? " bottom-up" : ""),
                         [&, raw, seconds, format, bottomUp] {
                             // The raw path is a local of the enclosing loop body and is gone when
                             // this runs, so it is captured by value too.
                             return renderPicture(effect, ripple(effect, raw + ".png", seconds),
                                                  source, kWaterRippleWidth, kWaterRippleHeight,
                                                  format, bottomUp);
                         }});
        }
        // Two patterns, two times and two row orders make eight cases for each format, all
        // computed in one run of the script.
        EkExpectCasesAsNumpy("ripple",
                             stored(source, kWaterRippleWidth, kWaterRippleHeight, format),
                             kWaterRippleWidth, kWaterRippleHeight, format, cases, 2.0f, 2.0f);
    }
}

// 0.3 s and 1.5 s are one unit of 1.2 s apart, at animation times 0.35 and 1.35, so the rings must
// look the same.
TEST_F(EkWaterRippleTest, RingsRestartEveryOnePointTwoSecondsAndBlackStaysStill)
{
    IEkVideoEffect* effect = this->effect("water ripple");
    const EkRgbaImage source = EkSmoothSourcePicture(kWaterRippleWidth, kWaterRippleHeight);
    const std::string waves = pattern("waves") + ".png";
    const EkRgbaImage early =
        renderPicture(effect, ripple(effect, waves, 0.3), source, kWaterRippleWidth,
                      kWaterRippleHeight, kEkByteFrame, true);
    const EkRgbaImage later =
        renderPicture(effect, ripple(effect, waves, 1.5), source, kWaterRippleWidth,
                      kWaterRippleHeight, kEkByteFrame, true);
    // Without this check an effect that drew nothing would pass the comparison of the two times
    // below.
    EXPECT_LT(EkPsnr(early, stored(source, kWaterRippleWidth, kWaterRippleHeight, kEkByteFrame)),
              45.0)
        << "a ring shows";
    EkExpectCodesWithin(later, early, 1.0f, 1.0f, false, "1.2 s later");
    const EkRgbaImage still =
        renderPicture(effect, ripple(effect, pattern("black") + ".png", 0.3), source,
                      kWaterRippleWidth, kWaterRippleHeight, kEkByteFrame, true);
    EkExpectCodesWithin(still, stored(source, kWaterRippleWidth, kWaterRippleHeight, kEkByteFrame),
                        1.0f, 1.0f, false, "a black pattern");
}

TEST_F(EkWaterRippleTest, MissingPatternFallsBackToTheDrops)
{
    IEkVideoEffect* effect = this->effect("water ripple");
    const EkRgbaImage source = EkSmoothSourcePicture(kWaterRippleWidth, kWaterRippleHeight);
    const EkRgbaImage drops =
        renderPicture(effect, ripple(effect, "", 0.7), source, kWaterRippleWidth,
                      kWaterRippleHeight, kEkHalfFrame, true);
    // The first path does not exist; the second exists but is a folder, not an image. Both must
    // give exactly the picture drawn for the drops, with no tolerance, at a time before the drops
    // end.
    for (const std::string& path : {m_folder + "/missing.png", m_folder})
        EXPECT_EQ(renderPicture(effect, ripple(effect, path, 0.7), source, kWaterRippleWidth,
                                kWaterRippleHeight, kEkHalfFrame, true),
                  drops)
            << path;
}

TEST_F(EkWaterRippleTest, ReleasingTheRendererReleasesEveryGpuObject)
{
    IEkVideoEffect* effect = this->effect("water ripple");
    const EkRgbaImage source = EkSmoothSourcePicture(kWaterRippleWidth, kWaterRippleHeight);
    const std::string waves = pattern("waves") + ".png";
    IEkVideoFrame* input =
        gpuFrame(kEkByteFrame, {kWaterRippleWidth, kWaterRippleHeight, 0, 0}, source, true);
    IEkVideoFrame* output = gpuFrame(kEkByteFrame, {kWaterRippleWidth, kWaterRippleHeight, 0, 0});
    // Each round draws once without a pattern and once with one, so the GPU objects of both ways
    // of drawing exist when they are counted.
    const auto drawBoth = [&] {
        for (const std::string& path : {std::string(), waves})
            ASSERT_EQ(effect->Render(&input, 1, output, ripple(effect, path, 0.5), nullptr, 0), EkOk);
    };
    drawBoth();
    // Input and output were made before this count and stay alive, so they cancel out in the
    // comparisons below.
    const size_t drawing = m_context->GetLiveResourceCount();
    effect->ReleaseRenderer();
    // Both programs, both uniform buffers and the pattern's texture.
    EXPECT_LE(m_context->GetLiveResourceCount() + 5, drawing);
    // The effect must still draw after its renderer was released. An equal count then shows that
    // the objects were rebuilt without leaving extra ones behind.
    drawBoth();
    EXPECT_EQ(m_context->GetLiveResourceCount(), drawing) << "made again, nothing more";
}

} // namespace
