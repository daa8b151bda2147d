// "set alpha": the frame times the matte's red channel, against ffmpeg's
// alphamerge and premultiply, for mattes of either orientation and size, and
// the refusal of a missing matte.
#include "engine/effects/geometry/EkSetAlpha.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"

namespace {

// Both sides are even, and the matte of 128x72 below therefore halves exactly onto the frame.
constexpr int32_t kSetAlphaWidth = 64, kSetAlphaHeight = 36;

// Gives the "64x36" form that ffmpeg's size option takes; failure messages use it too.
std::string sizeText(int32_t width, int32_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

const std::string kColorSource =
    "-f lavfi -i testsrc2=size=" + sizeText(kSetAlphaWidth, kSetAlphaHeight);

// ffmpeg's frame of testsrc2 given the matte's red as alpha and premultiplied;
// `fitMatte` brings the matte to the frame's size first.
EkRgbaImage alphamergeReference(const std::string& matteSource, const std::string& fitMatte = "")
{
    // Input 0 is the colour and input 1 the matte. The matte's red plane becomes the alpha, then
    // premultiply scales the colours by it. fitMatte is pasted straight after "format=rgba", so it
    // must start with a comma; left empty, the matte must already be 64x36, since alphamerge takes
    // only inputs of equal size.
    const std::vector<EkRgbaImage> reference = EkFfmpegPictures(
        kColorSource + " -f lavfi -i " + matteSource +
            " -filter_complex \"[0]format=rgba[c];[1]format=rgba" + fitMatte +
            ",extractplanes=r[m];[c][m]alphamerge,premultiply=inplace=1,format=rgba\" -frames:v 1",
        kSetAlphaWidth, kSetAlphaHeight);
    EXPECT_EQ(reference.size(), 1u) << matteSource;
    // The check above does not stop the function, so an empty result is turned into an empty
    // picture instead of indexing a vector without elements.
    return reference.empty() ? EkRgbaImage() : reference[0];
}

// Decodes one frame of a lavfi source to RGBA. The source may carry its own filters after a comma,
// as the mirrored mattes do with ",vflip,hflip".
EkRgbaImage ffmpegPicture(const std::string& source, int32_t width, int32_t height)
{
    const std::vector<EkRgbaImage> pictures =
        EkFfmpegPictures("-f lavfi -i " + source + " -frames:v 1 -vf format=rgba", width, height);
    EXPECT_EQ(pictures.size(), 1u) << source;
    return pictures.empty() ? EkRgbaImage() : pictures[0];
}

class EkSetAlphaTest : public EkGpuEffectTestRig {
protected:
    // Renders with the frame as input 0 and the matte as input 1, then reads the result back. The
    // output takes the frame's pixel format and always has the frame's size, so a matte of another
    // size has to be fitted by the effect.
    EkRgbaImage matted(IEkVideoEffect* setAlpha, IEkVideoFrame* color, IEkVideoFrame* matte)
    {
        IEkVideoFrame* out =
            gpuFrame(color->GetPixelFormat(), {kSetAlphaWidth, kSetAlphaHeight, 0, 0});
        std::vector<IEkVideoFrame*> inputs = {color, matte};
        EXPECT_EQ(setAlpha->Render(inputs.data(), 2, out, nullptr, nullptr, 0), EkOk);
        return picture(out);
    }
};

TEST_F(EkSetAlphaTest, MatchesFfmpegAlphamerge)
{
    IEkVideoEffect* setAlpha = effect("set alpha");
    const std::string size = sizeText(kSetAlphaWidth, kSetAlphaHeight);
    const EkRgbaImage colors =
        ffmpegPicture("testsrc2=size=" + size, kSetAlphaWidth, kSetAlphaHeight);
    // White should keep the frame, black should empty it and grey should scale it evenly; testsrc2
    // varies from pixel to pixel, so it also shows a matte read at the wrong place.
    const struct {
        const char* name;
        std::string source;
    } mattes[] = {{"white", "color=white:size=" + size},
                  {"black", "color=black:size=" + size},
                  {"grey", "color=0x808080:size=" + size},
                  // Mirrored, so that an upside-down matte would show.
                  {"testsrc2", "testsrc2=size=" + size + ",vflip,hflip"}};
    for (const auto& m : mattes) {
        const EkRgbaImage matte = ffmpegPicture(m.source, kSetAlphaWidth, kSetAlphaHeight);
        // Only the matte's red counts: ffmpeg is given it as the grey plane.
        const EkRgbaImage reference = alphamergeReference(m.source);
        // Eight renders share one reference, as neither the frame's format nor the row order of
        // either input may change the picture. With four mattes that makes 32 comparisons.
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
            for (const bool colorUp : {true, false})
                for (const bool matteUp : {true, false}) {
                    IEkVideoFrame* color =
                        gpuFrame(format, {kSetAlphaWidth, kSetAlphaHeight, 0, 0}, colors, colorUp);
                    // The matte stays 8-bit even when the frame is half float, so the two inputs
                    // also differ in format in half of the renders.
                    IEkVideoFrame* alpha =
                        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kSetAlphaWidth, kSetAlphaHeight, 0, 0},
                                 matte, matteUp);
                    // The reference has 8 bits per channel, so one code of rounding is allowed
                    // plus a little slack: 1/255 + 0.001 is about 0.0049.
                    EkExpectPictureNear(matted(setAlpha, color, alpha), reference,
                                        1.0f / 255.0f + 1e-3f, true,
                                        std::string(m.name) + " format " + std::to_string(format) +
                                            (colorUp ? " colour bottom-up" : " colour top-down") +
                                            (matteUp ? ", matte bottom-up" : ", matte top-down"));
                }
    }
}

TEST_F(EkSetAlphaTest, AMatteOfAnotherSizeIsStretchedOverTheFrame)
{
    // The matte is sampled between its texels over the whole frame, whatever
    // its rectangle and pixel aspect ratio: ffmpeg's bilinear scaling where it
    // grows, the mean of each 2x2 block where it halves.
    IEkVideoEffect* setAlpha = effect("set alpha");
    const EkRgbaImage colors =
        ffmpegPicture("testsrc2=size=" + sizeText(kSetAlphaWidth, kSetAlphaHeight), kSetAlphaWidth,
                      kSetAlphaHeight);
    // 16x10 and 40x24 grow to 64x36, while 128x72 halves. The 4:3 pixel aspect ratio has no
    // counterpart in the reference, so an effect that took it into account would fail the second
    // case.
    const struct {
        int32_t width, height;
        const char* scaling;
        SEkRational pixelAspectRatio;
    } cases[] = {{16, 10, "bilinear", {1, 1}},
                 {40, 24, "bilinear", {4, 3}},
                 {2 * kSetAlphaWidth, 2 * kSetAlphaHeight, "area", {1, 1}}};
    for (const auto& c : cases) {
        // Mirrored, so that an upside-down matte would show.
        const std::string source = "testsrc2=size=" + sizeText(c.width, c.height) + ",vflip,hflip";
        const EkRgbaImage matte = ffmpegPicture(source, c.width, c.height);
        // For the first case the inserted text is ",scale=64:36:flags=bilinear,format=rgba". It
        // leads with a comma as alphamergeReference needs, and ends in RGBA so that the red plane
        // can be extracted after scaling.
        const EkRgbaImage reference = alphamergeReference(
            source, ",scale=" + std::to_string(kSetAlphaWidth) + ":" +
                        std::to_string(kSetAlphaHeight) + ":flags=" + c.scaling + ",format=rgba");
        for (const bool matteUp : {true, false}) {
            IEkVideoFrame* color = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                            {kSetAlphaWidth, kSetAlphaHeight, 0, 0}, colors, true);
            IEkVideoFrame* alpha = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {c.width, c.height, 0, 0},
                                            matte, matteUp, c.pixelAspectRatio);
            // One code more than for a matte of equal size, because the scaling rounds as well as
            // the multiplication.
            EkExpectPictureNear(
                matted(setAlpha, color, alpha), reference, 2.0f / 255.0f + 1e-3f, true,
                "matte " + sizeText(c.width, c.height) + (matteUp ? " bottom-up" : " top-down"));
        }
    }
}

TEST_F(EkSetAlphaTest, OnlyTheMattesRedCounts)
{
    IEkVideoEffect* setAlpha = effect("set alpha");
    const EkRgbaImage colors = EkTestSourcePicture(kSetAlphaWidth, kSetAlphaHeight);
    // Half float frames hold 0.5 exactly; in 8 bits it would fall between codes 127 and 128 and
    // blur the comparison.
    IEkVideoFrame* color =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSetAlphaWidth, kSetAlphaHeight, 0, 0}, colors, true);
    // Red 0.5 with other green, blue and alpha acts as grey 0.5.
    EkRgbaImage odd, grey;
    for (int32_t i = 0; i < kSetAlphaWidth * kSetAlphaHeight; ++i) {
        // A matte read from green would leave the frame whole, one read from blue would empty it,
        // and one weighted by its alpha would give 0.5 x 0.2 = 0.1.
        odd.insert(odd.end(), {0.5f, 1.0f, 0.0f, 0.2f});
        grey.insert(grey.end(), {0.5f, 0.5f, 0.5f, 1.0f});
    }
    // The two mattes are uploaded in opposite row orders, which makes no difference because each
    // is uniform.
    const EkRgbaImage fromOdd = matted(
        setAlpha, color,
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSetAlphaWidth, kSetAlphaHeight, 0, 0}, odd, false));
    const EkRgbaImage fromGrey = matted(
        setAlpha, color,
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kSetAlphaWidth, kSetAlphaHeight, 0, 0}, grey, true));
    EkExpectPictureNear(fromOdd, fromGrey, 1e-4f, false, "red only");
    // The first check would also pass if both mattes were wrong in the same way, so this one pins
    // the value itself: 0.8 must become 0.4. It runs over all four channels, the frame's alpha
    // included.
    for (size_t i = 0; i < colors.size(); ++i)
        ASSERT_NEAR(fromGrey[i], colors[i] * 0.5f, 2e-3f) << "halved, value " << i;
}

TEST_F(EkSetAlphaTest, NoMatteIsRefused)
{
    // The framework refuses and logs a missing matte before the effect draws.
    IEkVideoEffect* setAlpha = effect("set alpha");
    const EkRgbaImage colors = EkTestSourcePicture(kSetAlphaWidth, kSetAlphaHeight);
    IEkVideoFrame* color =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kSetAlphaWidth, kSetAlphaHeight, 0, 0}, colors, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kSetAlphaWidth, kSetAlphaHeight, 0, 0});
    // The count passed stays 2 and the frame and output are valid, so the null entry alone
    // accounts for the refusal.
    std::vector<IEkVideoFrame*> inputs = {color, nullptr};
    EkLogCapture log;
    EXPECT_EQ(setAlpha->Render(inputs.data(), 2, out, nullptr, nullptr, 0), EkErrInvalidArg);
    EXPECT_TRUE(log.contains("input frame is null!")) << log.text();
}

} // namespace
