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
    const std::string colorSource = "-f lavfi -i testsrc2=size=" + size + " -frames:v 1";
    const std::vector<EkRgbaImage> colors =
        EkFfmpegPictures(colorSource + " -vf format=rgba", kWidth, kHeight);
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
        const std::string matteInput = " -f lavfi -i " + m.source + " -frames:v 1";
        const std::vector<EkRgbaImage> matte =
            EkFfmpegPictures(matteInput.substr(1) + " -vf format=rgba", kWidth, kHeight);
        ASSERT_EQ(matte.size(), 1u) << m.name;
        // Only the matte's red counts: ffmpeg is given it as the grey plane.
        const std::vector<EkRgbaImage> reference = EkFfmpegPictures(
            colorSource + matteInput +
                " -filter_complex \"[0]format=rgba[c];[1]format=rgba,extractplanes=r[m];"
                "[c][m]alphamerge,premultiply=inplace=1,format=rgba\"",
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
    // A quarter-size matte, white on the left half and black on the right,
    // covers the whole frame.
    EkRgbaImage half;
    for (int32_t y = 0; y < kHeight / 4; ++y)
        for (int32_t x = 0; x < kWidth / 4; ++x) {
            const float v = x < kWidth / 8 ? 1.0f : 0.0f;
            half.insert(half.end(), {v, v, v, 1.0f});
        }
    const EkRgbaImage stretched =
        matted(setAlpha, color,
               gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth / 4, kHeight / 4, 0, 0}, half, false));
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                const size_t i = (size_t(y) * kWidth + size_t(x)) * 4 + size_t(c);
                ASSERT_NEAR(stretched[i], x < kWidth / 2 ? colors[i] : 0.0f, 2e-3f)
                    << x << "," << y;
            }
}

TEST_F(EkSetAlphaTest, WithoutAMatteTheFrameIsCopied)
{
    IEkVideoEffect* setAlpha = effect("set alpha");
    const EkRgbaImage colors = EkTestSourcePicture(kWidth, kHeight);
    IEkVideoFrame* color = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, colors, true);
    IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
    std::vector<IEkVideoFrame*> inputs = {color, nullptr};
    EkLogCapture log;
    EXPECT_EQ(setAlpha->Render(inputs.data(), 2, out, nullptr, nullptr, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Set alpha has no matte!")) << log.text();
    EkExpectPictureNear(picture(out), colors, 1e-3f, true, "copied");
}

} // namespace
