// The hue colour correction's passes against a numpy reference of the
// selection and correction formulas (EkHueColorCorrectionReference.py), in
// both formats and orientations, and the pictures users expect of it.
#include "engine/storyboard/effects/filters/EkHueColorCorrectionPasses.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

#include <array>
#include <fstream>

namespace {

// Renders pictures through the hue correction passes and checks them against a Python script's
// answer and against a few results worked out by hand. The parameters travel to the script as JSON
// and the pixels as raw float files, while the same values go through the GPU passes of the
// fixture and are read back as float RGBA. Pictures are premultiplied throughout, so full white at
// half opacity is 0.5 in all four channels. The small builder functions change a few parameters
// and leave the others at their defaults, which must leave a picture as it is.
std::string paramsJson(const SEkHueColorCorrectionParams& p, bool eightBit)
{
    std::ostringstream json;
    json << "{\"hueGain\": " << p.hueGain << ", \"saturationGain\": " << p.saturationGain
         << ", \"valueGain\": " << p.valueGain;
    const char* channels = "rgb";
    for (int c = 0; c < 3; ++c)
        json << ", \"" << channels[c] << "Gain\": " << p.channelGain[c] << ", \"" << channels[c]
             << "Offset\": " << p.channelOffset[c];
    const char* hues[] = {"softLeft", "hardLeft", "hardRight", "softRight"};
    const char* saturations[] = {"satSoftLeft", "satHardLeft", "satHardRight", "satSoftRight"};
    for (int i = 0; i < 4; ++i)
        json << ", \"" << hues[i] << "\": " << p.hueRegion[i] << ", \"" << saturations[i]
             << "\": " << p.saturationRegion[i];
    json << ", \"eightBit\": " << (eightBit ? "true" : "false") << "}";
    return json.str();
}

// Writes the picture, runs the script on it and reads its answer back as a picture of the same
// size. The two file names are fixed, so a call overwrites the files of the one before and two
// calls must not overlap in one folder.
EkRgbaImage numpyReference(const EkRgbaImage& picture, int32_t width, int32_t height,
                           const SEkHueColorCorrectionParams& params, bool eightBit)
{
    const std::string folder = EkTestFolder();
    const std::string input = folder + "/hcc-in.f32";
    const std::string output = folder + "/hcc-out.f32";
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file. Kept as a named variable it could still hold unwritten data when the script
    // starts reading.
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()),
               std::streamsize(picture.size() * sizeof(float)));
    int status = 0;
    const std::string log =
        EkRunPythonScript(EkBuildPath("EK_HCC_REFERENCE_SCRIPT"),
                          {input, output, std::to_string(width), std::to_string(height),
                           paramsJson(params, eightBit)},
                          &status);
    // A failed script is recorded with its output but does not stop here: the function returns a
    // value, and the fatal ASSERT macros work only in functions that return void.
    EXPECT_EQ(status, 0) << log;
    // Starts as zeros, so a missing or short output file leaves zeros for the comparison to meet.
    EkRgbaImage result(picture.size());
    std::ifstream(output, std::ios::binary)
        .read(reinterpret_cast<char*>(result.data()),
              std::streamsize(result.size() * sizeof(float)));
    return result;
}

class EkHueColorCorrectionPassesTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        // The rig comes up first, because the passes are initialised on what it provides; TearDown
        // runs in the opposite order.
        EkGpuEffectTestRig::SetUp();
        ASSERT_TRUE(m_passes.init());
    }
    void TearDown() override
    {
        // Released while the rig still stands, since the base TearDown takes down what the passes
        // were built on.
        m_passes.release();
        EkGpuEffectTestRig::TearDown();
    }

    // Input and output share format and size. The orientation applies to the input frame, and the
    // caller gets the pixels back in the same layout as those it passed in, so results for both
    // orientations can be compared with one reference.
    EkRgbaImage corrected(const SEkHueColorCorrectionParams& params, int32_t format, int32_t width,
                          int32_t height, const EkRgbaImage& pixels, bool bottomUp)
    {
        IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, pixels, bottomUp);
        IEkVideoFrame* output = gpuFrame(format, {width, height, 0, 0});
        m_passes.render(params, input, output, m_manager);
        return picture(output);
    }

    CEkHueColorCorrectionPasses m_passes;
};

SEkHueColorCorrectionParams withHueGain(float gain)
{
    SEkHueColorCorrectionParams p;
    p.hueGain = gain;
    return p;
}

SEkHueColorCorrectionParams withValueGain(float gain)
{
    SEkHueColorCorrectionParams p;
    p.valueGain = gain;
    return p;
}

// With all four bounds at 30 the soft edges and the core of the hue selection have zero width, the
// case where a ramp divided by its own width would divide by zero.
SEkHueColorCorrectionParams equalHueBounds()
{
    SEkHueColorCorrectionParams p;
    p.hueGain = 90.0f;
    p.saturationGain = 40.0f;
    for (float& bound : p.hueRegion)
        bound = 30.0f;
    return p;
}

// Hue is fully selected from 0 to 60 and fades out towards -30 and 120; saturation is full from 30
// to 80 and fades towards 10 and 95. The bounds must stay in ascending order. Gain and offset
// touch different channels, so mixing up channels would show.
SEkHueColorCorrectionParams partialSelection(float valueGain)
{
    SEkHueColorCorrectionParams p;
    p.hueGain = -60.0f;
    p.saturationGain = 50.0f;
    p.valueGain = valueGain;
    p.channelGain[0] = 1.2f;
    p.channelOffset[2] = -0.1f;
    const float hues[] = {-30.0f, 0.0f, 60.0f, 120.0f};
    const float saturations[] = {10.0f, 30.0f, 80.0f, 95.0f};
    std::copy(std::begin(hues), std::end(hues), p.hueRegion);
    std::copy(std::begin(saturations), std::end(saturations), p.saturationRegion);
    return p;
}

// Seven parameter sets, two pictures and two formats make 28 runs of the script and 56 renders, as
// both orientations share one reference.
TEST_F(EkHueColorCorrectionPassesTest, PicturesMatchNumpy)
{
    const int32_t width = 96, height = 54;
    const struct {
        const char* what;
        SEkHueColorCorrectionParams params;
    } cases[] = {
        {"defaults", {}},
        {"hue gain 180", withHueGain(180.0f)},
        {"value gain 100", withValueGain(100.0f)},
        {"value gain -100", withValueGain(-100.0f)},
        {"four equal hue bounds", equalHueBounds()},
        {"partial selection", partialSelection(30.0f)},
        {"partial selection darkened", partialSelection(-40.0f)},
    };
    for (const char* source : {"testsrc2", "smptebars"}) {
        const EkRgbaImage pixels = EkBandedAlphaPicture(source, width, height);
        ASSERT_FALSE(pixels.empty());
        for (const auto& c : cases)
            for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
                // The flag goes to the script and to the comparison alike, so both treat the
                // numbers according to the format rendered.
                const bool eightBit = format == EK_PIXFMT_TEXTURE_RGBA8;
                const EkRgbaImage reference =
                    numpyReference(pixels, width, height, c.params, eightBit);
                for (const bool bottomUp : {true, false}) {
                    const std::string what = std::string(c.what) + ", " + source + ", format " +
                                             std::to_string(format) +
                                             (bottomUp ? ", bottom-up" : ", top-down");
                    const EkRgbaImage result =
                        corrected(c.params, format, width, height, pixels, bottomUp);
                    EkExpectCodesWithin(result, reference, 2.0f, 2.0f, eightBit, what);
                    for (size_t i = 0; i < result.size(); i += 4) {
                        // Chosen by the input's alpha: where nothing was visible the result must
                        // be exactly zero, without the tolerance used above, because an offset
                        // must not put colour into empty pixels.
                        if (pixels[i + 3] == 0.0f) {
                            ASSERT_EQ(result[i] + result[i + 1] + result[i + 2] + result[i + 3],
                                      0.0f)
                                << what << ": transparent pixel " << i / 4;
                        }
                    }
                }
            }
    }
}

// Compares with the source picture itself and not with the script, so an error shared by shader
// and reference would still be found.
TEST_F(EkHueColorCorrectionPassesTest, DefaultsKeepThePicture)
{
    const EkRgbaImage pixels = EkBandedAlphaPicture("testsrc2", 64, 36);
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        const EkRgbaImage result = corrected({}, format, 64, 36, pixels, true);
        EkExpectCodesWithin(result, pixels, 2.0f, 1.0f, true, "format " + std::to_string(format));
    }
}

TEST_F(EkHueColorCorrectionPassesTest, HalfTurnGivesRedItsOppositeAndLeavesGrey)
{
    // Pure red, mid grey and a transparent pixel.
    const EkRgbaImage pixels = {1, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 0};
    // A half-float target is needed here because an 8-bit one would clamp the negative red that
    // the next check looks for.
    const EkRgbaImage result =
        corrected(withHueGain(180.0f), EK_PIXFMT_TEXTURE_RGBA16F, 3, 1, pixels, true);
    EXPECT_LT(result[0], -0.5f) << "red goes negative before a target clamps it";
    // 0.4252 is twice 0.2126, the Rec. 709 luma weight of red, which fits a half turn that maps a
    // channel c to 2 x luma - c. Red then becomes 0.4252 - 1 = -0.5748, and grey stays at 1 - 0.5
    // = 0.5.
    EXPECT_NEAR(result[1], 0.4252f, 2e-3f);
    EXPECT_NEAR(result[2], 0.4252f, 2e-3f);
    for (int c = 4; c < 8; ++c)
        EXPECT_NEAR(result[size_t(c)], pixels[size_t(c)], 1e-3f) << "grey, channel " << c - 4;
    for (int c = 8; c < 12; ++c)
        EXPECT_EQ(result[size_t(c)], 0.0f) << "transparent, channel " << c - 8;
}

TEST_F(EkHueColorCorrectionPassesTest, ValueGainsTurnTheSelectionWhiteOrBlack)
{
    // Saturated red, mid grey, and the same red at half opacity.
    const EkRgbaImage pixels = {1, 0, 0, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0, 0, 0.5f};
    const EkRgbaImage white =
        corrected(withValueGain(100.0f), EK_PIXFMT_TEXTURE_RGBA16F, 3, 1, pixels, false);
    // White means that each colour channel equals the pixel's alpha: 1 for the two opaque pixels
    // and 0.5 for the half-transparent red.
    for (size_t pixel = 0; pixel < 3; ++pixel)
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(white[pixel * 4 + c], pixels[pixel * 4 + 3], 1e-3f)
                << "pixel " << pixel << " channel " << c;
    // Darkening smooths the weights, so a uniform picture shows the plain
    // weights: saturated pixels go black, grey ones only halfway.
    for (const float level : {1.0f, 0.5f}) {
        // Level 1 builds opaque red (1, 0, 0) and level 0.5 opaque grey (0.5, 0.5, 0.5). The exact
        // comparison works because the value is copied unchanged from the list.
        const bool grey = level == 0.5f;
        EkRgbaImage uniform;
        for (int i = 0; i < 24 * 16; ++i)
            uniform.insert(uniform.end(), {level, grey ? level : 0.0f, grey ? level : 0.0f, 1});
        const EkRgbaImage dark =
            corrected(withValueGain(-100.0f), EK_PIXFMT_TEXTURE_RGBA16F, 24, 16, uniform, true);
        // One pixel speaks for the uniform picture. Grey is darkened by half, from 0.5 to 0.25,
        // while red goes all the way to 0; alpha must stay at 1 in both.
        EXPECT_NEAR(dark[0], grey ? 0.25f : 0.0f, 2e-3f);
        EXPECT_NEAR(dark[3], 1.0f, 1e-3f);
    }
}

} // namespace
