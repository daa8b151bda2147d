// "texture style": a mid-grey image leaves the picture, an ImageMagick
// texture against numpy at scales 1, 0.5 and 2 in both formats and
// orientations, a new path reloads the image, a missing image copies the
// input, and the identity.
#include "engine/effects/color/EkTextureStyle.h"
#include "tests/engine/effects/color/EkLocalContrastReference.h"

namespace {

// Builds texture images on disk and the settings that point to them. The comparison with numpy
// comes from the base class.
class EkTextureStyleTest : public EkLocalContrastEffectTest {
protected:
    // An ImageMagick image and, in `raw`, its RGBA bytes for numpy.
    static std::string texture(const std::string& name, const std::string& drawing,
                               std::string* raw = nullptr)
    {
        // The name alone decides the path, so a second call with the same name overwrites the
        // file. The caching test relies on that to change an image behind an unchanged path.
        const std::string png = EkTestFolder() + "/" + name + ".png";
        const std::string bytes = EkTestFolder() + "/" + name + ".rgba";
        int status = 0;
        // The raw bytes are converted from the finished PNG and not from the drawing, so numpy
        // sees the pixels the effect loads. PNG32 forces four channels, and && makes a failure of
        // the first step show in the status.
        EkReadCommandOutput("convert " + drawing + " -depth 8 PNG32:" + png + " && convert " + png +
                                " -depth 8 rgba:" + bytes,
                            &status);
        EXPECT_EQ(status, 0) << drawing;
        // Callers that do not compare with numpy leave `raw` null. The byte file is written either
        // way.
        if (raw)
            *raw = bytes;
        return png;
    }

    static SetValues style(const std::string& path, double intensity, double scale = 1.0)
    {
        // Capturing by value gives the callback its own copy of the path, so it stays valid when
        // the argument was a temporary.
        return [=](IEkEffectSettings* v) {
            v->SetStringVal(CEkTextureStyleDesc::ParamTexFilePath, CEkString(path.c_str()));
            v->SetFloatVal(CEkTextureStyleDesc::ParamIntensity, intensity);
            v->SetFloatVal(CEkTextureStyleDesc::ParamTexScale, scale);
        };
    }
};

// Mid-grey is the neutral value of the texture: at full intensity it must neither lighten nor
// darken. No 8-bit code is exactly half, since 0.5 * 255 is 127.5, so the tolerance of one code is
// needed.
TEST_F(EkTextureStyleTest, MidGreyImageLeavesThePicture)
{
    const std::string grey = texture("mid-grey", "-size 16x8 xc:gray50");
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 32);
    for (const SEkTestFormat& format : kEkTestFormats)
        for (const bool bottomUp : {true, false})
            EkExpectCodesWithin(rendered(effect("texture style"), source, 64, 32, format.format,
                                         bottomUp, style(grey, 1.0)),
                                source, 1.0f, 1.0f, format.eightBit,
                                std::string("mid-grey ") + format.name);
}

TEST_F(EkTextureStyleTest, TextureMatchesNumpyAtItsScales)
{
    std::string raw;
    // The black rectangle covers 6 by 4 texels in the corner where the gradient is white. It
    // breaks the left-right symmetry, so a mirrored or shifted texture cannot pass. The 24 texels
    // do not divide the picture's width of 64 evenly either.
    const std::string png = texture(
        "gradient", "-size 24x16 gradient:white-black -fill black -draw 'rectangle 0,0 5,3'", &raw);
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 32);
    // The raw file has no header, so its size must travel in the options and match the drawing
    // above. The intensity appears twice, for numpy and for the effect, and the two must stay
    // equal.
    for (const double scale : {1.0, 0.5, 2.0})
        expectMatchesNumpy(
            "texture style", "texturestyle", source, 64, 32,
            "{\"texture\": \"" + raw +
                "\", \"texWidth\": 24, \"texHeight\": 16, \"intensity\": 0.75, \"texScale\": " +
                std::to_string(scale),
            style(png, 0.75, scale), 1.0f, "scale " + std::to_string(scale));
}

TEST_F(EkTextureStyleTest, ANewPathReloadsTheImage)
{
    const std::string grey = texture("reload-grey", "-size 8x8 xc:gray50");
    const std::string white = texture("reload-white", "-size 8x8 xc:white");
    const EkRgbaImage source = EkTestSourcePicture(32, 18);
    // One effect is used throughout, because a new one would load its image afresh and prove
    // nothing about a changed path.
    IEkVideoEffect* texturing = effect("texture style");
    // The second round returns to grey after white, so going back to an earlier path is tested as
    // well as going on to a new one.
    for (int round = 0; round < 2; ++round) {
        EkExpectCodesWithin(
            rendered(texturing, source, 32, 18, EK_PIXFMT_TEXTURE_RGBA8, true, style(grey, 1.0)),
            source, 1.0f, 1.0f, true, "grey, round " + std::to_string(round));
        // Half floats can hold sums above 1: a source value of 0.8 becomes 1.2 here, which an
        // 8-bit target would cut to 1.
        const EkRgbaImage brighter =
            rendered(texturing, source, 32, 18, EK_PIXFMT_TEXTURE_RGBA16F, true, style(white, 0.5));
        // White at intensity 0.5 adds 0.4 to each colour value. Every fourth value is alpha and
        // must stay as it was.
        for (size_t i = 0; i < source.size(); ++i)
            ASSERT_NEAR(brighter[i], i % 4 == 3 ? source[i] : source[i] + 0.4f, 2e-3f)
                << "white, round " << round << ", value " << i;
    }
}

// Caching goes by path and not by content. The file changes between renders while its path does
// not, so the result shows which image the effect is using.
TEST_F(EkTextureStyleTest, TheImageIsCachedUntilCachesAreReleased)
{
    const std::string path = texture("swapped", "-size 8x8 xc:gray50");
    const EkRgbaImage source = EkTestSourcePicture(32, 18);
    IEkVideoEffect* texturing = effect("texture style");
    // The path and the other settings are the same on each call, so a different result can only
    // come from the file or from the cache.
    const auto render = [&] {
        return rendered(texturing, source, 32, 18, EK_PIXFMT_TEXTURE_RGBA16F, true,
                        style(path, 0.5));
    };
    EkExpectPictureNear(render(), source, 4e-3f, false, "grey");
    // The same path keeps the texture it loaded, whatever the file holds now.
    texture("swapped", "-size 8x8 xc:white");
    EkExpectPictureNear(render(), source, 4e-3f, false, "grey, cached");
    // Dropping the cache is what makes the next render read the file again, which now holds white.
    texturing->ReleaseCachedResources();
    const EkRgbaImage brighter = render();
    // The loop below indexes both pictures by the size of the source, so a shorter result has to
    // stop the test here.
    ASSERT_EQ(brighter.size(), source.size());
    for (size_t i = 0; i < source.size(); ++i)
        ASSERT_NEAR(brighter[i], i % 4 == 3 ? source[i] : source[i] + 0.4f, 2e-3f) << "value " << i;
}

TEST_F(EkTextureStyleTest, AnUnreadableImageCopiesTheInputAndFails)
{
    const std::string broken = EkTestFolder() + "/broken.png";
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the effect opens it.
    std::ofstream(broken) << "not a picture";
    const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 32, 18);
    // The two paths fail in different places: the first has no file to open, the second opens but
    // cannot be decoded.
    for (const std::string& path : {std::string("/nonexistent/paper.png"), broken}) {
        IEkVideoEffect* texturing = effect("texture style");
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0});
        IEkEffectSettings* v = settings(texturing);
        style(path, 1.0)(v);
        // The capture has to exist before the render to catch its message. A new one for each path
        // keeps the first failure's message from satisfying the second check.
        EkLogCapture log;
        // The render reports an error and still fills the output. Both halves are part of the
        // contract, so the copied picture is checked below as well.
        EXPECT_EQ(texturing->Render(&input, 1, out, v, nullptr, 0), EkErrUnexpected) << path;
        EXPECT_TRUE(log.contains("The texture image cannot be loaded")) << log.text();
        EkExpectPictureNear(picture(out), source, 1e-3f, false, path);
    }
}

TEST_F(EkTextureStyleTest, NoIntensityOrNoPathIsTheIdentity)
{
    IEkVideoEffect* texturing = effect("texture style");
    IEkEffectSettings* v = settings(texturing);
    // Untouched settings carry no path, and that alone makes the effect an identity.
    EXPECT_TRUE(identity(texturing, v));
    v->SetStringVal(CEkTextureStyleDesc::ParamTexFilePath, CEkString("/some/paper.png"));
    // The file does not exist, yet the answer is no: the decision rests on the settings and does
    // not look at the disk. It also shows that the default intensity is not zero.
    EXPECT_FALSE(identity(texturing, v));
    // An intensity this small counts as none, so the comparison is with a threshold and not with
    // exact zero.
    v->SetFloatVal(CEkTextureStyleDesc::ParamIntensity, 1e-5);
    EXPECT_TRUE(identity(texturing, v));
}

} // namespace
