// "line color" on llvmpipe: line art drawn by ImageMagick, recoloured with a
// colour or a gradient, over white or nothing, with or without glow, against
// a numpy port of the per-pixel formula; and the frames it still produces when
// it cannot draw.
#include "engine/face/effects/EkLineColorEffect.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"
#include "tests/engine/face/effects/EkFaceEffectTestRig.h"

namespace {

constexpr int32_t kLineColorWidth = 96;
constexpr int32_t kLineColorHeight = 64;
// Red at the frame's left edge to blue at its right edge (frames centred on the origin).
const char kGradient[] = "(-48,0);(48,0);(1,0,0,1|0|0,0,1,1|1)";

// Antialiased black strokes on white, top row first.
EkRgbaImage lineArt()
{
    const std::string bytes = EkReadCommandOutput(
        "convert -size " + std::to_string(kLineColorWidth) + "x" +
        std::to_string(kLineColorHeight) +
        " xc:white -stroke black -strokewidth 3 -fill none -draw 'circle 48,32 48,12'"
        " -strokewidth 1.5 -draw 'line 4,60 92,4' -depth 8 rgba:-");
    EkRgbaImage pixels;
    for (char byte : bytes)
        pixels.push_back(uint8_t(byte) / 255.0f);
    return pixels;
}

struct SLineCase {
    const char* name;
    bool gradient;
    bool transparent;
    bool glow;
};

const SLineCase kCases[] = {
    {"colour over white", false, false, false},
    {"gradient over white", true, false, false},
    {"colour over nothing", false, true, false},
    {"gradient glowing over nothing", true, true, true},
    {"colour glowing over white", false, false, true},
};

class EkLineColorTest : public EkFaceEffectTestRig {
protected:
    IEkVideoEffect* lineColor(bool withShape = true)
    {
        IEkVideoEffect* made = effect("line color");
        if (made && withShape)
            made->AddDependentEffect(CEkByteArray("shape"), effect("shape"));
        return made;
    }
    IEkEffectSettings* lineSettings(IEkVideoEffect* of, const SLineCase& c)
    {
        IEkEffectSettings* values = settings(of);
        values->SetMenuVal(CEkLineColorEffectDesc::ParamFillMode, c.gradient ? 1 : 0);
        values->SetColorVal(CEkLineColorEffectDesc::ParamColor, {0.8f, 0.2f, 0.1f, 0.5f});
        // Set in colour mode too, where it must make no difference.
        values->SetStringVal(CEkLineColorEffectDesc::ParamGradientDesc, kGradient);
        values->SetBooleanVal(CEkLineColorEffectDesc::ParamTransparentBackground, c.transparent);
        values->SetMenuVal(CEkLineColorEffectDesc::ParamPostprocessType, c.glow ? 1 : 0);
        return values;
    }
};

TEST_F(EkLineColorTest, RecoloursLineArtAsTheFormulaSays)
{
    const EkRgbaImage art = lineArt();
    ASSERT_EQ(art.size(), size_t(kLineColorWidth * kLineColorHeight * 4));
    const std::string script =
        std::string(EkBuildPath("EK_FACE_EFFECT_SCRIPTS")) + "/EkLineColorReference.py";
    for (int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
        for (const SLineCase& c : kCases) {
            const bool eightBit = format == EK_PIXFMT_TEXTURE_RGBA8;
            const EkRgbaImage expected = EkNumpyPictureReference(
                script, "line", art, kLineColorWidth, kLineColorHeight,
                std::string("{\"color\": [0.8, 0.2, 0.1], \"gradient\": ") +
                    (c.gradient ? "true" : "false") +
                    ", \"transparent\": " + (c.transparent ? "true" : "false") +
                    ", \"glow\": " + (c.glow ? "true" : "false") +
                    ", \"eightBit\": " + (eightBit ? "true" : "false") + "}");
            // Both ways up: the gradient stays where the picture is.
            for (bool bottomUp : {true, false}) {
                IEkVideoEffect* effect = lineColor();
                IEkVideoFrame* input = gpuFrame(
                    format, EkCentredRect(kLineColorWidth, kLineColorHeight), art, bottomUp);
                const EkRgbaImage out =
                    picture(renderOver(effect, input, lineSettings(effect, c), context(effect)));
                EkExpectPictureNear(out, expected, 2.0f / 255.0f, true,
                                    std::string(c.name) + " format " + std::to_string(format) +
                                        (bottomUp ? " bottom-up" : " top-down"));
            }
        }
}

TEST_F(EkLineColorTest, CopiesTheInputAndFailsWhenItCannotDrawTheGradient)
{
    // A manager without a GPU frame allocator, and an effect without its shape.
    IEkVideoEffectResourceManager* bare = nullptr;
    ASSERT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, nullptr, true, &bare), EkOk);
    IEkVideoEffect* noAllocator = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("line color", bare, true, &noAllocator), EkOk);
    noAllocator->AddDependentEffect(CEkByteArray("shape"), effect("shape"));
    const struct {
        const char* name;
        IEkVideoEffect* effect;
    } cases[] = {{"no frame allocator", noAllocator}, {"no shape", lineColor(false)}};
    const EkRgbaImage art = lineArt();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                    EkCentredRect(kLineColorWidth, kLineColorHeight), art, true);
    for (const auto& c : cases) {
        IEkVideoFrame* output =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(kLineColorWidth, kLineColorHeight),
                     EkUniformPicture(kLineColorWidth, kLineColorHeight, 0, 1, 0, 1), true);
        EkLogCapture log;
        EXPECT_EQ(c.effect->Render(&input, 1, output, lineSettings(c.effect, kCases[1]),
                                   context(c.effect), 0),
                  EkErrUnexpected)
            << c.name;
        EkExpectPictureNear(picture(output), art, 0.5f / 255.0f, true, c.name);
    }
    noAllocator->Release();
    bare->Shutdown();
    bare->Release();
}

TEST_F(EkLineColorTest, OnePixelFrameRenders)
{
    IEkVideoEffect* effect = lineColor();
    IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, EkCentredRect(1, 1),
                                    EkUniformPicture(1, 1, 0, 0, 0, 1), true);
    const EkRgbaImage out =
        picture(renderOver(effect, input, lineSettings(effect, kCases[1]), context(effect)));
    // A black pixel takes the gradient's middle: half red, half blue.
    EXPECT_NEAR(out[0], 0.5f, 0.02f);
    EXPECT_NEAR(out[2], 0.5f, 0.02f);
    EXPECT_EQ(out[3], 1.0f);
}

} // namespace
