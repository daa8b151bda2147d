// The positioner's backgrounds: a premultiplied solid colour (with the gain
// of half-float outputs), a blurred copy of the clip (turned and covering
// with the clip when asked) and an image laid out as a storyboard scene.
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "tests/engine/effects/geometry/EkGpuPositionerRig.h"

#include <filesystem>

namespace {

using P = EkPositionerParam;

// Passes the length explicitly, so a zero byte inside the text does not cut it short. The byte
// array is a named local because its buffer must live until the copy is made.
std::string utf8(const CEkString& text)
{
    const CEkByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// Every element of the document, in order, with its attributes.
struct SElement {
    std::string name;
    std::map<std::string, std::string> attributes;
};
// Flattens the XML into a list in document order. Nesting is lost, so tests identify an element by
// its index.
std::vector<SElement> parseDescription(const CEkString& text)
{
    std::vector<SElement> elements;
    CEkXmlStreamReader reader(text);
    while (!reader.atEnd()) {
        // End tags, text and the XML declaration are skipped, so they do not shift the indices.
        if (reader.readNext() != CEkXmlStreamReader::StartElement)
            continue;
        SElement element{utf8(reader.name().toString()), {}};
        for (const CEkXmlStreamAttribute& attribute : reader.attributes())
            element.attributes[utf8(attribute.name().toString())] =
                utf8(attribute.value().toString());
        elements.push_back(element);
    }
    // A parse error is recorded, but the elements read up to then are still returned. Check the
    // size before indexing.
    EXPECT_EQ(reader.error(), CEkXmlStreamReader::ErrorNone) << utf8(reader.errorString());
    return elements;
}

// Draws the clip at half size so that the corners of the output show nothing but background. On a
// 96 x 54 output the clip covers 48 x 27 pixels in the middle, which leaves pixel (0, 0) well
// clear of it.
class EkGpuPositionerBackgroundTest : public EkGpuPositionerRig {
protected:
    // The clip at half size in the middle, over `mode`.
    IEkEffectSettings* halfSize(uint32_t mode, const SEkColor& color = {})
    {
        SEkPositionerCase c{"half size", {{P::ParamScaleX, 0.5}, {P::ParamScaleY, 0.5}}};
        // menuFill turns this into aspect fit before it reaches the menu.
        c.fill = EkPositionerFillNone;
        c.background = color;
        IEkEffectSettings* values = settingsOf(c);
        // settingsOf does not set the background mode, so it is added here. Mode 0 gives the solid
        // colour.
        values->SetMenuVal(P::ParamBackgroundMode, mode);
        return values;
    }
    IEkVideoFrame* clip(EkRgbaImage* pixels = nullptr)
    {
        // sourceFrame needs somewhere to write the pixels, so a local takes them even when the
        // caller passes no pointer. The frame is stored bottom-up.
        EkRgbaImage source;
        IEkVideoFrame* frame = sourceFrame(SEkPositionerCase{"clip", {}}, true, &source);
        if (pixels)
            *pixels = source;
        return frame;
    }
    // An ImageMagick picture in the test's folder.
    std::string image(const std::string& name, const std::string& size)
    {
        const std::string path = EkTestFolder() + "/" + name;
        // Starting at -1 makes the check below fail if the status is not filled in.
        int status = -1;
        EkReadCommandOutput(
            "convert -size " + size + " gradient:red-blue 'png32:" + path + "' 2>&1", &status);
        EXPECT_EQ(status, 0);
        return path;
    }
    // The corner pixel (0, 0), outside the half-size clip.
    static std::array<float, 4> corner(const EkRgbaImage& picture)
    {
        return {picture[0], picture[1], picture[2], picture[3]};
    }
};

// Red 1 and green 0.5 at alpha 0.5 premultiply to 0.5 and 0.25. In the half-float output a gain of
// 2 doubles these to 1 and 0.5, while alpha stays at 0.5 because the gain applies to colour alone.
TEST_F(EkGpuPositionerBackgroundTest, SolidColoursArePremultipliedAndGainedInHalfFloat)
{
    EkRgbaImage source;
    IEkVideoFrame* input = clip(&source);
    const SEkColor color{1.0f, 0.5f, 0.0f, 0.5f};
    const EkRgbaImage sdr = positioned(input, halfSize(0, color), 96, 54);
    EXPECT_NEAR(corner(sdr)[0], 0.5f, 1.0f / 255);
    EXPECT_NEAR(corner(sdr)[1], 0.25f, 1.0f / 255);
    EXPECT_NEAR(corner(sdr)[3], 0.5f, 1.0f / 255);
    IEkEffectSettings* values = halfSize(0, color);
    values->SetSdrToHdrGain(2.0f);
    const EkRgbaImage hdr = positioned(input, values, 96, 54, EK_PIXFMT_TEXTURE_RGBA16F);
    EXPECT_NEAR(corner(hdr)[0], 1.0f, 2e-3f);
    EXPECT_NEAR(corner(hdr)[1], 0.5f, 2e-3f);
    EXPECT_NEAR(corner(hdr)[3], 0.5f, 2e-3f);
    // A blur below one pixel is the solid colour.
    IEkEffectSettings* slight = halfSize(CEkGpuPositionerDesc::BackgroundBlur, color);
    // Radius 0.5 is under the limit, so the blur mode has to give exactly the same picture as mode
    // 0, not merely a close one.
    slight->SetFloatVal(P::ParamBackgroundBlurRadius, 0.5);
    EXPECT_EQ(positioned(input, slight, 96, 54), sdr);
    // The clip itself is never written.
    EXPECT_EQ(picture(input), source);
}

// Rebuilds the background from two separate effects, the resizer and the fast blur, and expects
// the positioner to show the same pixels around the clip.
TEST_F(EkGpuPositionerBackgroundTest, BlurEqualsTheFastBlurOfTheFilledFrame)
{
    IEkVideoFrame* input = clip();
    IEkEffectSettings* values = halfSize(CEkGpuPositionerDesc::BackgroundBlur);
    values->SetFloatVal(P::ParamBackgroundBlurRadius, 16);
    // The output is wider than the 96 x 54 clip, so a covering background has to be enlarged and
    // cropped: 128 / 96 = 4/3 makes it 72 rows tall, of which 54 fit.
    const EkRgbaImage actual = positioned(input, values, 128, 54);

    // The frame filled into the output by the resizer, then blurred.
    IEkVideoEffect* resizer = effect("gpu_resizer");
    IEkEffectSettings* fill = settings(resizer);
    fill->SetFloatVal(EkGpuResizerParamScan, 1.0);
    IEkVideoFrame* filled = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {128, 54, 0, 0});
    // Stops the test on failure, because the blur below reads this frame as its input.
    ASSERT_EQ(resizer->Render(&input, 1, filled, fill, nullptr,
                              EkGpuResizerAspectMode | EkGpuResizerPanAndScan),
              EkOk);
    IEkVideoEffect* blur = effect("fast blur");
    IEkEffectSettings* radius = settings(blur);
    radius->SetFloatVal(CEkFastBlurDesc::ParamRadius, 16);
    IEkVideoFrame* blurred = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {128, 54, 0, 0});
    ASSERT_EQ(blur->Render(&filled, 1, blurred, radius, nullptr, 0), EkOk);
    const EkRgbaImage expected = picture(blurred);
    // Outside the clip (x 40 to 88, y 13 to 41) and its ring.
    for (int32_t y = 0; y < 54; ++y)
        for (int32_t x = 0; x < 128; ++x) {
            // Fitted into 128 x 54 the clip stays 96 x 54, and half of that is 48 x 27, centred on
            // (64, 27). Two more pixels on each side leave out its blended edges.
            if (x >= 38 && x < 90 && y >= 11 && y < 43)
                continue;
            const size_t i = (size_t(y) * 128 + size_t(x)) * 4;
            for (size_t ch = 0; ch < 4; ++ch)
                ASSERT_NEAR(actual[i + ch], expected[i + ch], 1.0f / 255) << x << "," << y;
        }
}

TEST_F(EkGpuPositionerBackgroundTest, ATurnedBlurredBackgroundStillCoversTheCanvas)
{
    IEkVideoFrame* input = clip();
    // 37 is a general angle. 90.5 lies just past a quarter turn, where the cover scale is the one
    // for 90 degrees, so the corners have the least room to spare.
    for (const double degrees : {37.0, 90.5}) {
        IEkEffectSettings* values = halfSize(CEkGpuPositionerDesc::BackgroundBlur);
        values->SetFloatVal(P::ParamBackgroundBlurRadius, 2);
        values->SetFloatVal(P::ParamRotation, degrees);
        // Makes the background turn with the clip, which is what could pull its corners inside the
        // canvas.
        values->SetBooleanVal(P::ParamBackgroundRotation, true);
        const EkRgbaImage actual = positioned(input, values, 160, 90);
        // The source's alpha runs from 0.5 up: a covered canvas has no hole.
        for (size_t i = 3; i < actual.size(); i += 4)
            ASSERT_GT(actual[i], 0.45f) << degrees << " at pixel " << i / 4;
    }
}

TEST_F(EkGpuPositionerBackgroundTest, AnImageIsLaidOutAsAStillStoryboardScene)
{
    const std::string path = image("backdrop.png", "64x32");
    IEkVideoFrame* input = clip();
    IEkEffectSettings* values = halfSize(CEkGpuPositionerDesc::BackgroundImage);
    values->SetStringVal(P::ParamBackgroundImage, CEkString(path.c_str()));
    values->SetFloatVal(P::ParamBackgroundImagePan, 0.5);
    // The time is 3 s in an effect running from 1 s to 9 s. The in offset of 0.5 s moves the
    // window's start to 1.5 s, and with no out offset the window ends with the effect.
    values->SetTimes(3000000, 1000000, 9000000);
    values->SetFloatVal(P::ParamPackageEffectIn, 500000);
    const EkRgbaImage actual = positioned(input, values, 96, 54);

    ASSERT_EQ(EkPositionerStandIns().storyboards.size(), 1u);
    // Refers into the shared log, so it is valid only until the log is cleared or grows.
    const SEkStoryboardRender& render = EkPositionerStandIns().storyboards[0];
    EXPECT_EQ(render.effect, "storyboard");
    EXPECT_EQ(render.time, 1500000); // the window's start: a still scene
    EXPECT_EQ(render.start, 1500000);
    EXPECT_EQ(render.end, 9000000);
    EXPECT_EQ(utf8(render.resourceDir), EkTestFolder());
    EXPECT_TRUE(render.noBackground);
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_TRUE(utf8(render.text).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0) == 0);
    const std::vector<SElement> scene = parseDescription(render.text);
    // One storyboard, one track, one transform and its four parameters, which begin at index 3.
    ASSERT_EQ(scene.size(), 7u);
    EXPECT_EQ(scene[0].name, "storyboard");
    EXPECT_EQ(scene[0].attributes.at("sceneWidth"), "96");
    EXPECT_EQ(scene[0].attributes.at("sceneHeight"), "54");
    EXPECT_EQ(scene[1].name, "track");
    // Comparing whole maps also catches an extra attribute. The source is the bare file name, as
    // the folder travels separately in resourceDir.
    const std::map<std::string, std::string> track = {
        {"source", "backdrop.png"}, {"width", "64"},          {"height", "32"},
        {"clipStart", "0"},         {"clipDuration", "1000"}, {"repeat", "true"}};
    EXPECT_EQ(scene[1].attributes, track);
    EXPECT_EQ(scene[2].attributes.at("name"), "transform");
    // Covering 96 x 54 takes max(96/64, 54/32) = 1.6875; the pan moves the
    // picture along its overflow (108 - 96 across, none up).
    const std::pair<std::string, double> params[] = {
        {"scaleX", 1.6875}, {"scaleY", 1.6875}, {"transX", -3.0}, {"transY", 0.0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(scene[3 + i].attributes.at("name"), params[i].first);
        EXPECT_EQ(std::stod(scene[3 + i].attributes.at("value")), params[i].second);
    }
    // The scene's mark shows beside the clip.
    EXPECT_NEAR(corner(actual)[2], kEkStoryboardMark.blue, 1.0f / 255);
}

TEST_F(EkGpuPositionerBackgroundTest, AnImageNameIsEscapedNotSubstituted)
{
    // The quote, ampersand and less-than sign have a special meaning in XML, and %5 and %9 have
    // the shape of numbered placeholders. All of them must come back from the parser unchanged.
    const std::string name = "a\"b&c<d%5e%9.png";
    const std::string path = image("plain.png", "48x24");
    // The awkward name is created by a file copy, so it does not pass through the shell command in
    // image().
    std::filesystem::copy_file(path, EkTestFolder() + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    IEkVideoFrame* input = clip();
    IEkEffectSettings* values = halfSize(CEkGpuPositionerDesc::BackgroundImage);
    values->SetStringVal(P::ParamBackgroundImage, CEkString((EkTestFolder() + "/" + name).c_str()));
    positioned(input, values, 96, 54);
    ASSERT_EQ(EkPositionerStandIns().storyboards.size(), 1u);
    const std::vector<SElement> scene =
        parseDescription(EkPositionerStandIns().storyboards[0].text);
    ASSERT_EQ(scene.size(), 7u);
    EXPECT_EQ(scene[1].attributes.at("source"), name);
    EXPECT_EQ(scene[1].attributes.at("width"), "48");
    // Element 3 is scaleX. Covering 96 x 54 with 48 x 24 takes max(96/48, 54/24) = max(2, 2.25).
    EXPECT_EQ(scene[3].attributes.at("value"), "2.25");
}

// Follows what the positioner remembers about an image by changing the file behind a known path.
// The renders share one positioner, since the memory would not carry over to a new one.
TEST_F(EkGpuPositionerBackgroundTest, AnImageIsProbedOncePerPath)
{
    const std::string first = image("first.png", "64x32");
    const std::string second = image("second.png", "40x40");
    IEkVideoFrame* input = clip();
    const auto widthSeen = [&](const std::string& path) {
        // Empties the log so that entry 0 belongs to the render below and not to an earlier call.
        EkPositionerStandIns().storyboards.clear();
        IEkEffectSettings* values = halfSize(CEkGpuPositionerDesc::BackgroundImage);
        values->SetStringVal(P::ParamBackgroundImage, CEkString(path.c_str()));
        positioned(input, values, 96, 54);
        return parseDescription(EkPositionerStandIns().storyboards.at(0).text)[1].attributes.at(
            "width");
    };
    EXPECT_EQ(widthSeen(first), "64");
    // The same path again is not probed again, whatever the file holds now.
    std::filesystem::copy_file(second, first, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(widthSeen(first), "64");
    EXPECT_EQ(widthSeen(second), "40");
    // After another path has been used, the first one is probed again and its new 40 x 40 content
    // is seen. The remembered size therefore does not outlast a change of path.
    EXPECT_EQ(widthSeen(first), "40");
}

// A background image that cannot be used must not fail the render: the result is still EkOk, the
// reason is logged and the solid colour shows instead.
TEST_F(EkGpuPositionerBackgroundTest, AMissingOrUnreadableImageLeavesTheColour)
{
    const std::string text = EkTestFolder() + "/notes.png";
    // The temporary stream is destroyed at the end of this statement, so the text is on disk
    // before the positioner opens the file.
    std::ofstream(text) << "not a picture";
    IEkVideoFrame* input = clip();
    const SEkColor color{0.0f, 1.0f, 0.0f, 1.0f};
    const struct {
        std::string path;
        const char* line;
    } cases[] = {{"", "RenderStoryBoard input image path is empty!"},
                 {text, "EkGetAVFileInfo failed or the file type is not image!"}};
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged by the first cannot satisfy the second.
        EkLogCapture log;
        IEkEffectSettings* values = halfSize(CEkGpuPositionerDesc::BackgroundImage, color);
        values->SetStringVal(P::ParamBackgroundImage, CEkString(c.path.c_str()));
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {96, 54, 0, 0});
        EXPECT_EQ(renderInto(input, output, values), EkOk) << c.line;
        EXPECT_TRUE(log.contains(c.line)) << log.text();
        EXPECT_TRUE(log.contains("Render background image failed!")) << log.text();
        // Opaque green is unchanged by premultiplying, and 0 and 1 are exact in 8 bits, so no
        // tolerance is needed.
        EXPECT_EQ(corner(picture(output)), (std::array<float, 4>{0, 1, 0, 1})) << c.line;
    }
}

} // namespace
