// "gpu_resizer" draws a GPU frame into another of any geometry; each case's
// output is compared with a CPU reference that places the picture by hand.
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/geometry/EkGpuFrameTestRig.h"
#include "tests/support/EkLogCapture.h"

#include <string>

namespace {

// Where the displayed picture lands in the output, in output pixels (y
// down), and how the stored picture is turned to get there: quarter turns
// clockwise, after a mirror image left to right.
struct SPlacement {
    // The edges may lie outside the output: pan-and-scan crops by letting the picture overhang, so
    // left can be negative or right can exceed the width. A pixel belongs to the picture when its
    // centre is at or after left and top and before right and bottom.
    float left, top, right, bottom;
    // Values 1 to 3 turn the picture; storedCoordinates() treats anything else as no turn.
    int32_t turns = 0;
    bool mirror = false;
};

// What is done to the values once the place is known. The defaults leave the picture as it is,
// with no background under it.
struct SLook {
    SEkColor background; // straight alpha
    float opacity = 1.0f;
    float gain = 1.0f;
};

// The stored picture's (u, v) shown at the displayed picture's (s, t).
std::array<float, 2> storedCoordinates(float s, float t, int32_t turns, bool mirror)
{
    // The mapping runs backwards, from where a point is shown to where it is stored. With one
    // clockwise turn the displayed top left (0, 0) gives u = 0, v = 1, the stored bottom left,
    // which is the corner such a turn brings to the top left.
    float u = s, v = t;
    switch (turns) {
    case 1:
        u = t, v = 1 - s;
        break;
    case 2:
        u = 1 - s, v = 1 - t;
        break;
    case 3:
        u = 1 - t, v = s;
        break;
    default:
        break;
    }
    // The mirror image comes before the turns on the way to the display, so on the way back it is
    // undone after them. Swapping the two would flip the wrong axis for one or three turns.
    return {mirror ? 1 - u : u, v};
}

// Builds the expected output pixel by pixel, as premultiplied RGBA with the top row first. It
// knows nothing of aspect modes, scale or pan: `place` must already hold their result.
EkRgbaImage reference(const SEkPicture& source, int32_t width, int32_t height,
                      const SPlacement& place, const SLook& look)
{
    const SEkColor& bg = look.background;
    // One non-zero component is enough to switch blending on; without it the area around the
    // picture stays at zero.
    const bool blend = bg.red != 0 || bg.green != 0 || bg.blue != 0 || bg.alpha != 0;
    // Premultiplied background. The gain brightens the three colours but not alpha, which is
    // coverage and not light.
    const float under[4] = {bg.red * bg.alpha * look.gain, bg.green * bg.alpha * look.gain,
                            bg.blue * bg.alpha * look.gain, bg.alpha};
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Tests and sampling use pixel centres, so a picture from 14 to 50 takes exactly rows
            // 14 to 49.
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            if (px < place.left || px >= place.right || py < place.top || py >= place.bottom) {
                pixels.insert(pixels.end(), std::begin(under), std::end(under));
                continue;
            }
            const auto [u, v] = storedCoordinates((px - place.left) / (place.right - place.left),
                                                  (py - place.top) / (place.bottom - place.top),
                                                  place.turns, place.mirror);
            std::array<float, 4> texel = source.sample(u, v);
            // The gain stops before alpha here too, so the blend below still uses the true
            // coverage.
            for (int c = 0; c < 3; ++c)
                texel[size_t(c)] *= look.gain;
            for (int c = 0; c < 4; ++c) {
                // Opacity scales all four channels because they are premultiplied; the background
                // then shows through what is left uncovered. An opaque texel at opacity 0.5 over a
                // background alpha of 0.5 gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
                const float drawn = texel[size_t(c)] * look.opacity;
                pixels.push_back(blend ? drawn + under[c] * (1 - texel[3] * look.opacity) : drawn);
            }
        }
    return pixels;
}

// Geometry of a frame as it is handed to the rig: the stored size in pixels, the display rotation
// in quarter turns, and two ratios that alter the size the frame stands for.
struct SFrameShape {
    int32_t width, height;
    int32_t rotation = 0;
    // Width to height of one pixel. At 4:3 a 48 x 36 frame is shown as 64 x 36, so it lands in the
    // same place as the square-pixel 64 x 36 source.
    SEkRational pixelAspectRatio = {1, 1};
    SEkRational proxyScale = {1, 1};
};

// The flags, scale, pan and mirror go to the effect only, and the placement to the reference only,
// so a new case must state the same geometry twice. The look is shared by both.
struct SCase {
    const char* name;
    SFrameShape source;
    SFrameShape output;
    int32_t flags;
    SPlacement placement;
    SLook look;
    float scale = 1.0f;
    float pan = 0.0f;
    // Switches the effect's mirror on; placement.mirror has to be set along with it, or the
    // reference stays unflipped.
    bool mirror = false;
    int32_t outputFormat = EK_PIXFMT_TEXTURE_RGBA8;
};

class EkGpuResizerTest : public EkGpuFrameTestRig {
protected:
    void SetUp() override
    {
        EkGpuFrameTestRig::SetUp();
        // A fatal failure here makes googletest skip the test body, so no test runs with a null
        // m_resizer.
        ASSERT_EQ(m_manager->GetGpuResizerEffect(&m_resizer), EkOk);
        keep(m_resizer);
    }

    // Makes a new settings object for each case, so no value carries over from the one before. The
    // creation is checked with EXPECT because ASSERT can't be used in a function that returns a
    // value.
    IEkEffectSettings* settingsFor(const SCase& c)
    {
        IEkEffectSettings* settings = nullptr;
        EXPECT_EQ(m_resizer->CreateSettings(&settings), EkOk);
        keep(settings);
        settings->SetFloatVal(EkGpuResizerParamScale, c.scale);
        settings->SetFloatVal(EkGpuResizerParamPan, c.pan);
        settings->SetColorVal(EkGpuResizerParamBackground, c.look.background);
        settings->SetFloatVal(EkGpuResizerParamOpacity, c.look.opacity);
        settings->SetBooleanVal(EkGpuResizerParamMirror, c.mirror);
        // The gain is set through its own call on the settings object, not as one of the effect's
        // parameters.
        settings->SetSdrToHdrGain(c.look.gain);
        return settings;
    }

    IEkVideoEffect* m_resizer = nullptr;
};

constexpr int32_t kAspect = EkGpuResizerAspectMode;
constexpr int32_t kPanAndScan = kAspect | EkGpuResizerPanAndScan;
// Keeps the aspect mode bit and adds the one under which the picture is expected to fill both
// axes, whatever its shape.
constexpr int32_t kStretch = kAspect | 0x200;
// The 16:9 picture scaled to fill a 32 x 32 output is 56.89 pixels wide.
constexpr float kFilledWidth = 64.0f * 32.0f / 36.0f;

TEST_F(EkGpuResizerTest, PlacesThePictureAsEachModeSays)
{
    // The rectangles are worked out by hand. Fitting 64 x 36 into 64 x 64 leaves 28 rows, 14 on
    // either side, hence 14 to 50. Filling 32 x 32 makes the picture 56.89 wide, 24.89 too many:
    // pan 0 puts its left edge at -12.44, pan 1 at -24.89 and pan -1 at 0. Scale 0.5 shrinks 64 x
    // 36 to 32 x 18 about the centre, hence 16 to 48 and 9 to 27.
    const SCase cases[] = {
        {"fit leaves bars above and below", {64, 36}, {64, 64}, kAspect, {0, 14, 64, 50}, {}},
        {"fit of non-square pixels", {48, 36, 0, {4, 3}}, {64, 64}, kAspect, {0, 14, 64, 50}, {}},
        {"pan-and-scan pan 0 crops both sides",
         {64, 36},
         {32, 32},
         kPanAndScan,
         {(32 - kFilledWidth) / 2, 0, (32 + kFilledWidth) / 2, 32},
         {}},
        {"pan-and-scan pan 1 shows the right edge",
         {64, 36},
         {32, 32},
         kPanAndScan,
         {32 - kFilledWidth, 0, 32, 32},
         {},
         1.0f,
         1.0f},
        {"pan-and-scan pan -1 shows the left edge",
         {64, 36},
         {32, 32},
         kPanAndScan,
         {0, 0, kFilledWidth, 32},
         {},
         1.0f,
         -1.0f},
        {"stretch fills both axes", {64, 36}, {48, 40}, kStretch, {0, 0, 48, 40}, {}},
        {"one quarter turn fills the portrait output",
         {64, 36, 1},
         {36, 64},
         kAspect,
         {0, 0, 36, 64, 1},
         {}},
        {"two quarter turns", {64, 36, 2}, {64, 36}, kAspect, {0, 0, 64, 36, 2}, {}},
        {"three quarter turns", {64, 36, 3}, {36, 64}, kAspect, {0, 0, 36, 64, 3}, {}},
        {"mirror flips about the centre",
         {64, 36},
         {64, 64},
         kAspect,
         {0, 14, 64, 50, 0, true},
         {},
         1.0f,
         0.0f,
         true},
        {"opacity 0.5 halves all four channels", {64, 36}, {64, 36}, 0, {0, 0, 64, 36}, {{}, 0.5f}},
        {"background fills the bars",
         {64, 36},
         {64, 64},
         kAspect,
         {0, 14, 64, 50},
         {{0.2f, 0.4f, 0.6f, 1.0f}}},
        {"translucent background under a faded picture",
         {64, 36},
         {64, 64},
         kAspect,
         {0, 14, 64, 50},
         {{0.8f, 0.4f, 0.2f, 0.5f}, 0.5f}},
        {"scale 0.5 about the centre", {64, 36}, {64, 36}, 0, {16, 9, 48, 27}, {}, 0.5f},
        {"fit scaled 0.5 about the centre",
         {64, 36},
         {64, 64},
         kAspect,
         {16, 23, 48, 41},
         {},
         0.5f},
        {"rectangles by proxy scale", {64, 36}, {32, 18, 0, {1, 1}, {1, 2}}, 0, {0, 0, 32, 18}, {}},
        {"same rotation on both sides turns nothing",
         {64, 36, 1},
         {32, 18, 1, {1, 1}, {1, 2}},
         0,
         {0, 0, 32, 18},
         {}},
        {"half-float output brightened by the gain",
         {64, 36},
         {64, 64},
         kAspect,
         {0, 14, 64, 50},
         {{0.1f, 0.1f, 0.1f, 1.0f}, 1.0f, 2.0f},
         1.0f,
         0.0f,
         false,
         EK_PIXFMT_TEXTURE_RGBA16F},
    };
    for (const SCase& c : cases) {
        const SEkPicture picture = EkTestPattern(c.source.width, c.source.height);
        IEkVideoFrame* source =
            gpuPicture(picture, c.source.pixelAspectRatio, c.source.proxyScale, c.source.rotation);
        IEkVideoFrame* output =
            gpuFrame(c.outputFormat, {c.output.width, c.output.height, 0, 0},
                     c.output.pixelAspectRatio, c.output.proxyScale, c.output.rotation);
        // A failed render ends the test, as there would be no output worth comparing; a poor match
        // below only marks its case and lets the others run.
        ASSERT_EQ(m_resizer->Render(&source, 1, output, settingsFor(c), nullptr, c.flags), EkOk)
            << c.name;
        const EkRgbaImage expected =
            reference(picture, c.output.width, c.output.height, c.placement, c.look);
        // For a peak of 1, 40 dB is a root mean square error of 0.01, about 2.5 steps of an 8-bit
        // channel. It is taken over the whole picture, so small differences in filtering at the
        // edges pass while a misplaced picture doesn't.
        EXPECT_GE(EkFramePsnr(readPicture(output).pixels, expected), 40.0) << c.name;
    }
}

// Covers the call with null settings, which this effect accepts. The odd size 21 x 13 has no
// whole-pixel centre line to hide a half-pixel shift.
TEST_F(EkGpuResizerTest, EqualFramesWithoutSettingsCopyExactly)
{
    const SEkPicture picture = EkTestPattern(21, 13);
    IEkVideoFrame* source = gpuPicture(picture);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {21, 13, 0, 0});
    ASSERT_EQ(m_resizer->Render(&source, 1, output, nullptr, nullptr, 0), EkOk);
    const SEkPicture copied = readPicture(output);
    // Both sides are rounded to 8-bit codes first, so the test demands equal codes without
    // tripping over float conversion.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        ASSERT_EQ(std::lround(copied.pixels[i] * 255.0f), std::lround(picture.pixels[i] * 255.0f))
            << "value " << i;
}

TEST_F(EkGpuResizerTest, MipmappedMinificationAveragesTheSource)
{
    // Fine stripes vanish into their mean through the mipmaps, where plain
    // bilinear sampling picks stripes.
    SEkPicture stripes{64, 64, {}};
    // Columns alternate between black and white at full alpha. Shrinking 64 to 8 puts four columns
    // of each under every output pixel, so the mean is 0.5.
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            for (float value : {float(x % 2), float(x % 2), float(x % 2), 1.0f})
                stripes.pixels.push_back(value);
    IEkVideoFrame* source = gpuPicture(stripes);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0});
    ASSERT_EQ(m_resizer->Render(&source, 1, output, nullptr, nullptr, kStretch | 0x2), EkOk);
    for (float value : readPicture(output).pixels)
        EXPECT_NEAR(value, value > 0.75f ? 1.0f : 0.5f, 2.0f / 255.0f);
}

TEST_F(EkGpuResizerTest, SourcesWithATransferCharacteristicAreNotBrightened)
{
    // Their values are not SDR: the gain meant for SDR content stays off.
    const SEkPicture picture = EkTestPattern(16, 8);
    IEkVideoFrame* source = gpuPicture(picture);
    source->SetAttribute(EkFrameAttrColorTransfer, CEkVariant(2));
    // A half-float output can hold values above 1, so a gain of 2 applied by mistake would show
    // instead of being cut off at 1.
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {16, 8, 0, 0});
    IEkEffectSettings* settings = nullptr;
    ASSERT_EQ(m_resizer->CreateSettings(&settings), EkOk);
    keep(settings)->SetSdrToHdrGain(2.0f);
    ASSERT_EQ(m_resizer->Render(&source, 1, output, settings, nullptr, 0), EkOk);
    // The expected values are the pattern rounded to 8-bit steps. Left unrounded, that loss alone
    // would eat into the 50 dB, which allows an error of only about 0.8 of a step.
    EkRgbaImage stored;
    for (float value : picture.pixels)
        stored.push_back(std::round(value * 255.0f) / 255.0f);
    EXPECT_GE(EkFramePsnr(readPicture(output).pixels, stored), 50.0);
}

TEST_F(EkGpuResizerTest, RotationFromZeroToNonZeroIsRefusedUntouched)
{
    const SEkPicture picture = EkTestPattern(8, 8);
    IEkVideoFrame* source = gpuPicture(picture);
    // The output starts with the same pattern as the source but with rotation 1, so if the refused
    // call cleared or turned it, the last comparison would fail.
    IEkVideoFrame* output = gpuPicture(EkTestPattern(8, 8), {1, 1}, {1, 1}, 1);
    EkLogCapture log;
    EXPECT_EQ(m_resizer->Render(&source, 1, output, nullptr, nullptr, kAspect), EkErrInvalidArg);
    EXPECT_TRUE(log.contains(
        "You can't change image's display rotaton to a from zero to a non-zero value!"));
    EXPECT_EQ(readPicture(output).pixels, readPicture(source).pixels);
}

} // namespace
