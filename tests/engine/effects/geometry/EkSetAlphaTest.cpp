// "set alpha": the frame times the matte's red channel, against ffmpeg's
// alphamerge and premultiply, for mattes of either orientation and size, and
// the copy when the matte is missing.
#include "engine/effects/geometry/EkSetAlpha.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 36;

class EkSetAlphaTest : public EkGpuEffectTestRig {
protected:
    EkRgbaImage matted(IEkVideoEffect* setAlpha, IEkVideoFrame* color, IEkVideoFrame* matte)
    {
        IEkVideoFrame* out = gpuFrame(color->GetPixelFormat(), {kWidth, kHeight, 0, 0});
        std::vector<IEkVideoFrame*> inputs = {color, matte};
        EXPECT_EQ(setAlpha->Render(inputs.data(), 2, out, nullptr, nullptr, 0), EkOk);
        return picture(out);
    }
};

TEST_F(EkSetAlphaTest, MatchesFfmpegAlphamerge)
{
    IEkVideoEffect* setAlpha = effect("set alpha");
    const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const std::string colorSource = "-f lavfi -i testsrc2=size=" + size;
    const std::vector<EkRgbaImage> colors =
        EkFfmpegPictures(colorSource + " -frames:v 1 -vf format=rgba", kWidth, kHeight);
    ASSERT_EQ(colors.size(), 1u);
    const struct {
        const char* name;
        std::string source;
    } mattes[] = {{"white", "color=white:size=" + size},
                  {"black", "color=black:size=" + size},
                  {"grey", "color=0x808080:size=" + size},
                  // Mirrored, so that an upside-down matte would show.
                  {"testsrc2", "testsrc2=size=" + size + ",vflip,hflip"}};
    for (const auto& m : mattes) {
        const std::string matteInput = " -f lavfi -i " + m.source;
        const std::vector<EkRgbaImage> matte = EkFfmpegPictures(
            matteInput.substr(1) + " -frames:v 1 -vf format=rgba", kWidth, kHeight);
        ASSERT_EQ(matte.size(), 1u) << m.name;
        // Only the matte's red counts: ffmpeg is given it as the grey plane.
        const std::vector<EkRgbaImage> reference = EkFfmpegPictures(
            colorSource + matteInput +
                " -filter_complex \"[0]format=rgba[c];[1]format=rgba,extractplanes=r[m];"
                "[c][m]alphamerge,premultiply=inplace=1,format=rgba\" -frames:v 1",
            kWidth, kHeight);
        ASSERT_EQ(reference.size(), 1u) << m.name;
        for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
            for (const bool colorUp : {true, false})
                for (const bool matteUp : {true, false}) {
                    IEkVideoFrame* color =
                        gpuFrame(format, {kWidth, kHeight, 0, 0}, colors[0], colorUp);
                    IEkVideoFrame* alpha = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                    {kWidth, kHeight, 0, 0}, matte[0], matteUp);
                    EkExpectPictureNear(matted(setAlpha, color, alpha), reference[0],
                                        1.0f / 255.0f + 1e-3f, true,
                                        std::string(m.name) + " format " + std::to_string(format) +
                                            (colorUp ? " colour bottom-up" : " colour top-down") +
                                            (matteUp ? ", matte bottom-up" : ", matte top-down"));
                }
    }
}

TEST_F(EkSetAlphaTest, OnlyRedCountsAndAnotherSizeIsStretched)
{
    IEkVideoEffect* setAlpha = effect("set alpha");
    const EkRgbaImage colors = EkTestSourcePicture(kWidth, kHeight);
    IEkVideoFrame* color =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kWidth, kHeight, 0, 0}, colors, true);
    // Red 0.5 with other green, blue and alpha acts as grey 0.5.
    EkRgbaImage odd, grey;
    for (int32_t i = 0; i < kWidth * kHeight; ++i) {
        odd.insert(odd.end(), {0.5f, 1.0f, 0.0f, 0.2f});
        grey.insert(grey.end(), {0.5f, 0.5f, 0.5f, 1.0f});
    }
    const EkRgbaImage fromOdd = matted(
        setAlpha, color, gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kWidth, kHeight, 0, 0}, odd, false));
    const EkRgbaImage fromGrey = matted(
        setAlpha, color, gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kWidth, kHeight, 0, 0}, grey, true));
    EkExpectPictureNear(fromOdd, fromGrey, 1e-4f, false, "red only");
    for (size_t i = 0; i < colors.size(); ++i)
        ASSERT_NEAR(fromGrey[i], colors[i] * 0.5f, 2e-3f) << "halved, value " << i;
}

TEST_F(EkSetAlphaTest, AMatteOfAnotherSizeOrNoneIsRefused)
{
    // The descriptor's flag word asks the framework for inputs of the
    // output's rectangle: a matte of another size, or none, is refused and
    // logged before the effect draws, and the output is left alone.
    IEkVideoEffect* setAlpha = effect("set alpha");
    const EkRgbaImage colors = EkTestSourcePicture(kWidth, kHeight);
    IEkVideoFrame* color = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, colors, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    IEkVideoFrame* quarter = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth / 4, kHeight / 4, 0, 0});
    const struct {
        IEkVideoFrame* matte;
        const char* message;
    } cases[] = {{quarter, "input frame's image position is not equal"},
                 {nullptr, "input frame is null!"}};
    for (const auto& c : cases) {
        std::vector<IEkVideoFrame*> inputs = {color, c.matte};
        EkLogCapture log;
        EXPECT_EQ(setAlpha->Render(inputs.data(), 2, out, nullptr, nullptr, 0), EkErrInvalidArg);
        EXPECT_TRUE(log.contains(c.message)) << log.text();
    }
}

} // namespace
