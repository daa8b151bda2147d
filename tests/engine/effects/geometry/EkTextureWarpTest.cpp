// The texture warp on llvmpipe: the colour dodge, the luma-driven shift,
// still and sequence overlays made by ImageMagick and caftool.
#include "engine/effects/geometry/EkTextureWarp.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkTestFolders.h"

#include <filesystem>
#include <thread>

namespace {

// Draws the "texture warp" effect onto small GPU frames and compares the pixels read back with a
// dodge formula computed on the CPU. A test writes its overlay into the fixture's folder with a
// command line tool, uploads a video frame, sets the path, shift vector and time, then renders and
// reads back, usually through warped(). The overlay file has to exist before the render, which is
// handed only its path. The last two tests look at renders that must not draw: an overlay that is
// missing and a thread without a context.
constexpr int32_t kHalf = EK_PIXFMT_TEXTURE_RGBA16F;
constexpr int32_t kByte = EK_PIXFMT_TEXTURE_RGBA8;

bool runWarp(const std::string& command)
{
    // Starting from -1 makes the answer false unless the call stores a zero status.
    int status = -1;
    EkReadCommandOutput(command + " 2>&1", &status);
    return status == 0;
}

// A picture of one premultiplied colour.
EkRgbaImage solid(int32_t width, int32_t height, std::array<float, 4> colour)
{
    EkRgbaImage pixels;
    for (int32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    return pixels;
}

// The closed-form dodge of a video channel by an overlay channel.
float dodge(float video, float overlay, float alpha)
{
    // Without the floor this is video / (1 - overlay): 0.25 under an overlay of 0.5 gives 0.5. At
    // an overlay of 1 the divisor stays at 1/1024, so 0.25 becomes 0.25 + 256 = 256.25 instead of
    // infinity.
    const float dodged = video + overlay * video / std::max(1.0f - overlay, 1.0f / 1024.0f);
    // 65504 is the largest finite half float. A video level of 100 under white would reach 102500
    // and is cut to it. Alpha then mixes from the untouched video, at 0, to the full dodge, at 1.
    return video + (std::min(dodged, 65504.0f) - video) * alpha;
}

class EkTextureWarpTest : public EkGpuEffectTestRig {
protected:
    // GoogleTest builds a new fixture object for each test, so this initialiser runs once per
    // test.
    std::string m_folder = EkFreshTestFolder();

    // A PNG of one colour, written by ImageMagick.
    std::string solidPng(const std::string& name, int r, int g, int b)
    {
        const std::string path = m_folder + "/" + name;
        // The "png:" prefix fixes the file format whatever the extension says, which is how a test
        // below gets PNG data under a .CAF name. The check is an EXPECT because a fatal ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(runWarp("convert -size 16x16 'xc:rgb(" + std::to_string(r) + "," +
                            std::to_string(g) + "," + std::to_string(b) + ")' 'png:" + path + "'"));
        return path;
    }

    IEkEffectSettings* warpSettings(IEkVideoEffect* warp, const std::string& path, float shiftX,
                                    float shiftY, int64_t time = 0)
    {
        IEkEffectSettings* values = settings(warp);
        values->SetStringVal(CEkTextureWarpDesc::ParamTexFilePath, CEkString(path.c_str()));
        values->SetPosition2DVal(CEkTextureWarpDesc::ParamShiftVectorByLuma, shiftX, shiftY);
        values->SetTimes(time, 0, 10000000);
        return values;
    }

    // The warp of `video` into a new frame of its format.
    EkRgbaImage warped(IEkVideoEffect* warp, IEkVideoFrame* video, IEkEffectSettings* values,
                       EkResult expected = EkOk)
    {
        SEkImagePosition rect;
        video->GetImagePosition(&rect);
        // The output copies the video's format and rectangle, so both pictures have the same
        // number of pixels and can be compared index by index.
        IEkVideoFrame* output = gpuFrame(video->GetPixelFormat(), rect);
        EXPECT_EQ(warp->Render(&video, 1, output, values, nullptr, 0), expected);
        return picture(output);
    }
};

TEST_F(EkTextureWarpTest, ConstantColoursDodgeInClosedForm)
{
    const std::string overlay = solidPng("overlay.png", 77, 128, 204);
    // The opaque dodge factors are 1 / (1 - o): about 1.43 for 77, 2.01 for 128 and 5 for 204. The
    // largest result is red, 0.4 * 1.43 = 0.57, so no channel here reaches the clamp at one.
    const float o[3] = {77 / 255.0f, 128 / 255.0f, 204 / 255.0f};
    IEkVideoEffect* warp = effect("texture warp");
    for (const int32_t format : {kByte, kHalf})
        for (const std::array<float, 4>& colour : {std::array<float, 4>{0.4f, 0.2f, 0.1f, 1.0f},
                                                   std::array<float, 4>{0.2f, 0.1f, 0.05f, 0.5f}}) {
            const EkRgbaImage input = solid(24, 16, colour);
            // The last argument is the row order: half-float frames are bottom-up and byte frames
            // top-down, so both orders are met without another loop.
            IEkVideoFrame* video = gpuFrame(format, {24, 16, 0, 0}, input, format == kHalf);
            // The video as the frame stores it.
            const EkRgbaImage stored = picture(video);
            // The expected values start from the stored picture because byte frames round: half a
            // code lost in blue would grow fivefold to 2.5 codes, more than the tolerance of 2.
            // The shift must not show, as the overlay is the same colour everywhere.
            const EkRgbaImage actual = warped(warp, video, warpSettings(warp, overlay, 0.05f, 0));
            for (size_t pixel = 0; pixel < actual.size() / 4; ++pixel) {
                for (size_t c = 0; c < 3; ++c) {
                    const float expected = dodge(stored[c], o[c], stored[3]);
                    ASSERT_NEAR(actual[pixel * 4 + c],
                                format == kHalf ? expected : std::min(expected, 1.0f),
                                2.0f / 255.0f)
                        << "format " << format << " channel " << c;
                }
                ASSERT_NEAR(actual[pixel * 4 + 3], colour[3], 1.0f / 255.0f);
            }
        }
}

TEST_F(EkTextureWarpTest, WhiteOverlayStaysFiniteInHalfFloat)
{
    const std::string overlay = solidPng("white.png", 255, 255, 255);
    IEkVideoEffect* warp = effect("texture warp");
    // White puts the divisor on its floor. Level 0 must stay 0, 0.25 must reach 256.25 and 100
    // must stop at 65504.
    for (const float level : {0.0f, 0.25f, 100.0f}) {
        IEkVideoFrame* video =
            gpuFrame(kHalf, {8, 8, 0, 0}, solid(8, 8, {level, level, level, 1.0f}), true);
        const EkRgbaImage actual = warped(warp, video, warpSettings(warp, overlay, 0, 0));
        for (size_t c = 0; c < 3; ++c) {
            ASSERT_TRUE(std::isfinite(actual[c])) << level;
            // Both large results, 256.25 and 65504, are exact half floats, so the tolerance can
            // follow the small input level instead of the output.
            EXPECT_NEAR(actual[c], dodge(level, 1.0f, 1.0f), std::max(0.01f, level * 0.01f))
                << level;
        }
    }
}

TEST_F(EkTextureWarpTest, LumaShiftsTheOverlayAlongTheVector)
{
    // A ramp from black on the left to white on the right, in steps of 8
    // texels: averaged over whole steps the shift shows whatever the filter.
    const std::string ramp = m_folder + "/ramp.png";
    // Rotating by -90 carries the black top edge to the left, leaving a picture 2048 wide and 32
    // high.
    ASSERT_TRUE(
        runWarp("convert -size 32x2048 gradient:black-white -rotate -90 'png24:" + ramp + "'"));
    constexpr int32_t kWidth = 128, kHeight = 8;
    // Luma 1/2 in the top rows, 1/4 in the bottom ones.
    EkRgbaImage input = solid(kWidth, kHeight / 2, {0.5f, 0.5f, 0.5f, 1.0f});
    const EkRgbaImage bottom = solid(kWidth, kHeight / 2, {0.25f, 0.25f, 0.25f, 1.0f});
    input.insert(input.end(), bottom.begin(), bottom.end());
    IEkVideoEffect* warp = effect("texture warp");
    for (const bool bottomUp : {false, true}) {
        // Half float is needed because the dodge passes one: luma 0.5 over a ramp value of 0.75
        // gives 2.0, and a clamped result could not be inverted.
        IEkVideoFrame* video = gpuFrame(kHalf, {kWidth, kHeight, 0, 0}, input, bottomUp);
        const EkRgbaImage still = warped(warp, video, warpSettings(warp, ramp, 0, 0));
        const EkRgbaImage shifted = warped(warp, video, warpSettings(warp, ramp, 0.05f, 0));
        // The overlay's value back from the dodge: f = s / (1 - o).
        const auto overlayAt = [&](const EkRgbaImage& picture, int32_t x, int32_t y) {
            const size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
            // For example, s = 0.5 and f = 1.0 give o = 0.5. This holds for opaque video and for
            // overlays dark enough to stay off the divisor's floor.
            return 1.0f - input[i] / picture[i];
        };
        // Rows 1 and 6 lie inside the two luma bands, away from their join between rows 3 and 4.
        for (const auto& [row, luma] : {std::pair{1, 0.5f}, std::pair{kHeight - 2, 0.25f}}) {
            // Undisplaced, the ramp is sampled at the pixel's own place.
            EXPECT_NEAR(overlayAt(still, 64, row), 64.5f / kWidth, 3.0f / 255.0f);
            double sum = 0.0;
            // A column covers 16 ramp texels, so these 64 columns span 128 whole steps. Starting
            // at 32 keeps the shifted samples inside the ramp: 32.5 / 128 - 0.025 is about 0.23.
            for (int32_t x = 32; x < 96; ++x)
                sum += overlayAt(still, x, row) - overlayAt(shifted, x, row);
            // The ramp climbs from 0 to 1 over 2047 intervals, so its slope per width is 2048 /
            // 2047. Luma 0.5 should move it by about 0.025 and luma 0.25 by 0.0125; still minus
            // shifted is positive because the shift samples further left.
            EXPECT_NEAR(sum / 64.0, 0.05 * luma * 2048.0 / 2047.0, 1e-3)
                << "row " << row << (bottomUp ? " bottom-up" : " top-down");
        }
    }
}

TEST_F(EkTextureWarpTest, TransparentPixelsAreKept)
{
    const std::string overlay = solidPng("overlay.png", 200, 100, 50);
    IEkVideoEffect* warp = effect("texture warp");
    IEkVideoFrame* video = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0},
                                    solid(8, 8, {0.0f, 0.0f, 0.0f, 0.0f}), false);
    // With zero alpha and zero colour the dodge adds nothing, so the comparison can be exact.
    for (float value : warped(warp, video, warpSettings(warp, overlay, 0.05f, 0)))
        ASSERT_EQ(value, 0.0f);
}

TEST_F(EkTextureWarpTest, SequenceFramesFollowTheEffectTime)
{
    // Three frames of dark red, green and blue; caftool plays 15 a second.
    // The palette is made undithered before the GIF writer, which would
    // otherwise dither each frame through a table of over 100 MB.
    const std::string gif = m_folder + "/source.gif";
    ASSERT_TRUE(runWarp("convert -size 16x16 -delay 7 'xc:rgb(128,0,0)' 'xc:rgb(0,128,0)' "
                        "'xc:rgb(0,0,128)' +dither -colors 256 'gif:" +
                        gif + "'"));
    ASSERT_TRUE(
        runWarp(std::string(EkBuildPath("EK_CAFTOOL")) + " '" + gif + "' '" + m_folder + "'"));
    // The file name is not passed to caftool, so the check below confirms that it wrote under this
    // one.
    const std::string sequence = m_folder + "/customimage.caf";
    ASSERT_TRUE(std::filesystem::exists(sequence));

    IEkVideoEffect* warp = effect("texture warp");
    IEkVideoFrame* video = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0},
                                    solid(8, 8, {0.25f, 0.25f, 0.25f, 1.0f}), false);
    // About 0.502. Each frame has one channel at 128 and the others at 0, which leave 0.25
    // unchanged, so the lit channel tells which frame was drawn.
    const float lit = dodge(0.25f, 128 / 255.0f, 1.0f);
    for (int32_t frame = 0; frame < 3; ++frame) {
        // Times are in microseconds. Frames begin at 0, 66666 and 133333; adding 30000 lands near
        // the middle of each, where rounding cannot pick a neighbour.
        const int64_t time = frame * 1000000 / 15 + 30000;
        const EkRgbaImage actual = warped(warp, video, warpSettings(warp, sequence, 0, 0, time));
        for (int32_t c = 0; c < 3; ++c)
            EXPECT_NEAR(actual[size_t(c)], c == frame ? lit : 0.25f, 2.0f / 255.0f)
                << "frame " << frame << " channel " << c;
    }
}

TEST_F(EkTextureWarpTest, UpperCaseCafIsAnImage)
{
    // PNG data under a .CAF name: only green may rise, to about 0.502, which shows that the file
    // was read as a still picture.
    const std::string overlay = solidPng("overlay.CAF", 0, 128, 0);
    IEkVideoEffect* warp = effect("texture warp");
    IEkVideoFrame* video = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0},
                                    solid(8, 8, {0.25f, 0.25f, 0.25f, 1.0f}), false);
    const EkRgbaImage actual = warped(warp, video, warpSettings(warp, overlay, 0, 0));
    EXPECT_NEAR(actual[0], 0.25f, 2.0f / 255.0f);
    EXPECT_NEAR(actual[1], dodge(0.25f, 128 / 255.0f, 1.0f), 2.0f / 255.0f);
}

TEST_F(EkTextureWarpTest, EmptyPathIsIdentityAndAMissingOverlayLeavesTheOutput)
{
    IEkVideoEffect* warp = effect("texture warp");
    IEkVideoFrame* video = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0},
                                    solid(8, 8, {0.25f, 0.25f, 0.25f, 1.0f}), false);
    // Starting at 5 makes the zero below prove that the call wrote the index.
    uint32_t index = 5;
    EXPECT_TRUE(warp->IsIdentity(&video, 1, warpSettings(warp, "", 0, 0), nullptr, 0, &index));
    EXPECT_EQ(index, 0u);

    // The output is filled with a colour unlike the video's, so a copied or cleared frame would
    // show in the final comparison.
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0},
                                     solid(8, 8, {0.5f, 0.0f, 0.5f, 1.0f}), false);
    const EkRgbaImage before = picture(output);
    IEkEffectSettings* missing = warpSettings(warp, m_folder + "/missing.png", 0.05f, 0);
    // A path that is set but leads nowhere is not identity: the failure belongs to Render, which
    // must report it and draw nothing.
    EXPECT_FALSE(warp->IsIdentity(&video, 1, missing, nullptr, 0, &index));
    EkLogCapture log;
    EXPECT_EQ(warp->Render(&video, 1, output, missing, nullptr, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Texture warp has no overlay")) << log.text();
    EXPECT_EQ(picture(output), before);
}

TEST_F(EkTextureWarpTest, NoRenderContextIsRefused)
{
    // Made without the thread check, then rendered on a thread of no context.
    IEkVideoEffect* warp = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("texture warp", m_manager, false, &warp), EkOk);
    // This effect does not come from the effect() helper, so it is added to the rig's list by
    // hand.
    m_objects.push_back(warp);
    IEkVideoFrame* video = gpuFrame(kByte, {8, 8, 0, 0});
    IEkVideoFrame* output = gpuFrame(kByte, {8, 8, 0, 0});
    // The overlay is a real file, so a missing picture cannot be the reason for the refusal.
    IEkEffectSettings* values = warpSettings(warp, solidPng("overlay.png", 9, 9, 9), 0, 0);
    EkLogCapture log;
    EkResult result = EkOk;
    // join() returns only after the lambda has ended, so result can be read here without a lock.
    std::thread([&] { result = warp->Render(&video, 1, output, values, nullptr, 0); }).join();
    EXPECT_EQ(result, EkErrUnexpected);
    EXPECT_TRUE(log.contains("Current xra context is nullptr in texture warp effect!"))
        << log.text();
}

} // namespace
