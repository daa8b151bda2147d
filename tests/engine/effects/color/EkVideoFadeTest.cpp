// "video fade" cross-fades two GPU frames; read-back pixels are checked
// against the fade computed on the CPU, in both targets and orientations.
#include "engine/effects/color/EkVideoFade.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"

namespace {

// Both sides are odd and they differ, so mixed-up rows and columns or an assumed even size would
// not match the reference.
constexpr int32_t kVideoFadeWidth = 37;
constexpr int32_t kVideoFadeHeight = 23;

// The fade of premultiplied pictures, each brightened by its gain.
EkRgbaImage fadeReference(const EkRgbaImage& a, const EkRgbaImage& b, float progress,
                          bool preMultiply, float gainA, float gainB)
{
    // The result takes its size from a, and b is read at the same indices, so b must hold at least
    // as many values. A pixel is four floats in a row with alpha last.
    EkRgbaImage out(a.size());
    for (size_t i = 0; i < a.size(); i += 4) {
        const float alphaA = a[i + 3];
        for (size_t c = 0; c < 4; ++c) {
            const float x = a[i + c] * (c < 3 ? gainA : 1.0f);
            const float y = b[i + c] * (c < 3 ? gainB : 1.0f);
            const float r = x + (y - x) * progress;
            // Premultiplying uses the first picture's alpha alone and scales all four channels,
            // alpha included. With x = 0.8, y = 0.4 and progress 0.25, r is 0.7; at alphaA = 0.5
            // the stored value is 0.35.
            out[i + c] = preMultiply ? r * alphaA : r;
        }
    }
    return out;
}

class EkVideoFadeTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        m_from = EkTestSourcePicture(kVideoFadeWidth, kVideoFadeHeight, 0.2f);
        // The second clip: the same source upside down and more opaque.
        m_to = EkFlipRows(EkTestSourcePicture(kVideoFadeWidth, kVideoFadeHeight, 0.6f),
                          kVideoFadeWidth);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to
        // compare empty pictures.
        ASSERT_FALSE(m_from.empty());
    }

    EkRgbaImage m_from, m_to;
};

struct SFadeCase {
    float progress;
    bool preMultiply;
    int32_t format;
    bool fromBottomUp;
    bool toBottomUp;
};

TEST_F(EkVideoFadeTest, MixesByProgressInBothTargetsAndOrientations)
{
    // The ends 0 and 1 must show one picture alone, and all four pairs of orientations occur.
    // Premultiplying is tried at 0.5 in both formats, where the two inputs weigh the same.
    const SFadeCase cases[] = {
        {0.0f, false, EK_PIXFMT_TEXTURE_RGBA8, true, false},
        {0.25f, false, EK_PIXFMT_TEXTURE_RGBA8, false, true},
        {0.5f, true, EK_PIXFMT_TEXTURE_RGBA8, true, true},
        {0.75f, false, EK_PIXFMT_TEXTURE_RGBA16F, false, false},
        {1.0f, false, EK_PIXFMT_TEXTURE_RGBA16F, true, false},
        {0.5f, true, EK_PIXFMT_TEXTURE_RGBA16F, false, true},
    };
    IEkVideoEffect* fade = effect("video fade");
    ASSERT_TRUE(fade);
    for (const SFadeCase& c : cases) {
        const std::string what = "progress " + std::to_string(c.progress) + " format " +
                                 std::to_string(c.format) + " orientations " +
                                 std::to_string(c.fromBottomUp) + std::to_string(c.toBottomUp);
        // The picture handed over is the same for either orientation and the reference ignores the
        // flags, so a fade that mixed rows of differently oriented inputs without turning one of
        // them would fail.
        IEkVideoFrame* from =
            gpuFrame(c.format, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_from, c.fromBottomUp);
        IEkVideoFrame* to =
            gpuFrame(c.format, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_to, c.toBottomUp);
        IEkEffectSettings* values = settings(fade);
        values->SetFloatVal(CEkVideoFadeDesc::ParamProgress, c.progress);
        values->SetBooleanVal(CEkVideoFadeDesc::ParamPreMultiply, c.preMultiply);
        IEkVideoFrame* out = render(fade, {from, to}, values, {kVideoFadeWidth, kVideoFadeHeight});
        ASSERT_TRUE(out) << what;
        const bool eightBit = c.format == EK_PIXFMT_TEXTURE_RGBA8;
        // An 8-bit result may be one step of 1/255 off through rounding, plus a little slack for
        // float error. Half float has finer steps, so its limit is the tighter 2e-3.
        EkExpectPictureNear(picture(out),
                            fadeReference(m_from, m_to, c.progress, c.preMultiply, 1.0f, 1.0f),
                            eightBit ? 1.0f / 255.0f + 1e-4f : 2e-3f, eightBit, what);
    }
}

TEST_F(EkVideoFadeTest, HalfFloatOutputBrightensOnlyTheEightBitInput)
{
    IEkVideoEffect* fade = effect("video fade");
    IEkVideoFrame* from =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_from, true);
    IEkVideoFrame* to =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_to, false);
    for (const bool preMultiply : {false, true}) {
        IEkEffectSettings* values = settings(fade);
        // The gain applies to the 8-bit first input and not to the half-float second one. A first
        // value of 0.4 becomes 0.8, and fading to 0.6 at progress 0.25 gives 0.75, where no gain
        // would give 0.45.
        values->SetSdrToHdrGain(2.0f);
        values->SetFloatVal(CEkVideoFadeDesc::ParamProgress, 0.25);
        values->SetBooleanVal(CEkVideoFadeDesc::ParamPreMultiply, preMultiply);
        IEkVideoFrame* out = render(fade, {from, to}, values, {kVideoFadeWidth, kVideoFadeHeight});
        ASSERT_TRUE(out);
        // Checked before the pixels, because a gain of 2 can lift colour above 1, which an 8-bit
        // target would clip.
        ASSERT_EQ(out->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA16F);
        EkExpectPictureNear(picture(out),
                            fadeReference(m_from, m_to, 0.25f, preMultiply, 2.0f, 1.0f), 4e-3f,
                            false, preMultiply ? "premultiplied" : "plain");
    }
}

TEST_F(EkVideoFadeTest, EdgeCases)
{
    IEkVideoEffect* fade = effect("video fade");
    // Over a fully transparent first input the premultiplied fade is empty.
    const EkRgbaImage clear(m_from.size(), 0.0f);
    IEkVideoFrame* from =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, clear, true);
    IEkVideoFrame* to =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_to, true);
    IEkEffectSettings* values = settings(fade);
    values->SetFloatVal(CEkVideoFadeDesc::ParamProgress, 0.5);
    values->SetBooleanVal(CEkVideoFadeDesc::ParamPreMultiply, true);
    // Every channel of the mix is multiplied by the first alpha, here 0, so the half of m_to that
    // is mixed in vanishes too.
    EkExpectPictureNear(
        picture(render(fade, {from, to}, values, {kVideoFadeWidth, kVideoFadeHeight})), clear,
        1e-4f, true, "transparent first input");

    // The fade never passes an input through as an identity.
    uint32_t index = 7;
    IEkVideoFrame* inputs[] = {from, to};
    EXPECT_FALSE(fade->IsIdentity(inputs, 2, values, nullptr, 0, &index));
}

TEST_F(EkVideoFadeTest, OneInputIsRefusedAndNothingIsDrawn)
{
    IEkVideoEffect* fade = effect("video fade");
    IEkVideoFrame* from =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_from, true);
    // The target starts with a known picture that differs from the input, so clearing it, drawing
    // on it or copying the input into it would show.
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_to, true);
    EkLogCapture log;
    // Render is called directly, not through the rig's helper, because the test needs the result
    // code and its own target. A negative code means failure.
    EXPECT_LT(fade->Render(&from, 1, out, settings(fade), nullptr, 0), 0);
    EXPECT_FALSE(log.text().empty());
    EkExpectPictureNear(picture(out), m_to, 1e-4f, true, "output untouched");
    EkExpectPictureNear(picture(from), m_from, 1e-4f, true, "input untouched");
}

} // namespace

namespace {

TEST_F(EkVideoFadeTest, MatchesFfmpegCrossFadeAtEqualProgress)
{
    // xfade's fade at a quarter-second frame rate over one second: frame k
    // shows progress k / 4. Both sides fade gbrp pictures of one still frame
    // and its upside-down copy.
    const std::vector<EkRgbaImage> frames = EkFfmpegPictures(
        "-f lavfi -i testsrc=size=64x36:rate=4:duration=0.25,loop=loop=8:size=1 -filter_complex "
        "\"[0]split[p][q];[q]vflip[r];[p]format=gbrp[a];[r]format=gbrp[b];"
        "[a][b]xfade=transition=fade:duration=1:offset=0,format=rgba\" -frames:v 4",
        64, 36);
    // Guards the indexing below, which reads frames 0 to 3.
    ASSERT_EQ(frames.size(), 4u);
    // Frame 0 is at progress 0, the first picture unmixed, so it can serve as the source for the
    // GPU side.
    const EkRgbaImage& from = frames[0];
    const EkRgbaImage to = EkFlipRows(from, 64);
    IEkVideoEffect* fade = effect("video fade");
    IEkVideoFrame* first = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, from, false);
    IEkVideoFrame* second = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, to, false);
    // The loop starts at 1 since frame 0 is the source itself. The gbrp pictures carry no alpha,
    // so the RGBA frames are opaque and alpha has no influence on the comparison.
    for (int32_t k = 1; k <= 3; ++k) {
        IEkEffectSettings* values = settings(fade);
        values->SetFloatVal(CEkVideoFadeDesc::ParamProgress, k / 4.0);
        EkExpectPictureNear(picture(render(fade, {first, second}, values, {64, 36})),
                            frames[size_t(k)], 1.0f / 255.0f + 1e-4f, true,
                            "progress " + std::to_string(k / 4.0));
    }
}

} // namespace

namespace {

TEST_F(EkVideoFadeTest, InputsOfAnotherGeometryAreRefused)
{
    IEkVideoEffect* fade = effect("video fade");
    IEkVideoFrame* from =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_from, true);
    // One column wider and otherwise like the first input, so the width alone must cause the
    // refusal. It needs no picture, as its pixels should never be drawn.
    IEkVideoFrame* to =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth + 1, kVideoFadeHeight, 0, 0});
    IEkVideoFrame* out =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kVideoFadeWidth, kVideoFadeHeight, 0, 0}, m_to, true);
    IEkVideoFrame* inputs[] = {from, to};
    EkLogCapture log;
    EXPECT_LT(fade->Render(inputs, 2, out, settings(fade), nullptr, 0), 0);
    EXPECT_FALSE(log.text().empty());
    EkExpectPictureNear(picture(out), m_to, 1e-4f, true, "output untouched");
}

} // namespace
