// The storyboard's frames against an independent CPU renderer
// (tests/support/python/ek_storyboard_reference.py): a catalogue of 160 x 90
// scenes whose track draws the engine records; the reference places,
// samples, masks and blends them itself and compares away from quad edges.
#include "tests/engine/storyboard/effects/effect/EkStoryboardFixture.h"

#include "engine/io/devices/EkIODevice.h"
#include "engine/io/files/EkFile.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/effect/EkStoryboardDrawRecord.h"
#include "tests/support/EkBuildPaths.h"

#include <cmath>
#include <sstream>

namespace {

constexpr int32_t kReferenceWidth = 160;
constexpr int32_t kReferenceHeight = 90;

class StoryboardReferenceTest : public StoryboardTest {
protected:
    void SetUp() override
    {
        StoryboardTest::SetUp();
        m_folder = EkTestFolder();
        m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(m_folder));
        m_settings->SetTimes(0, 0, 1000000);
        makePng("pic.png", 120, 70);
        // Patterns and alpha sources: grey ramps across and down, of the
        // picture's size, so that the aligned scenes sample texel centres.
        makeRamp("ramp-x.png", "format=gray,geq=lum='X*255/W'");
        makeRamp("ramp-y.png", "format=gray,geq=lum='Y*255/H'");
        m_storyboard->setDrawObserver([this](const SEkStoryboardDrawRecord& record) {
            m_draws.push_back(EkStoryboardDrawRecordToJson(record));
            m_records.push_back(record);
        });
    }
    void TearDown() override
    {
        checkWithReference();
        StoryboardTest::TearDown();
    }
    void makeRamp(const std::string& name, const std::string& filter)
    {
        EXPECT_TRUE(EkMakeFile("ffmpeg -v error -y -f lavfi -i color=c=black:size=120x70 "
                               "-frames:v 1 -vf \"" +
                               filter + "\" '" + m_folder + "/" + name + "'"));
    }
    // A gradient picture: red across, green down, blue half, opaque, in the
    // steps the frame's format keeps.
    static EkRgbaImage gradient(bool halfFloat)
    {
        EkRgbaImage pixels(size_t(kReferenceWidth) * kReferenceHeight * 4);
        for (int32_t y = 0; y < kReferenceHeight; ++y)
            for (int32_t x = 0; x < kReferenceWidth; ++x) {
                float* p = &pixels[(size_t(y) * kReferenceWidth + size_t(x)) * 4];
                p[0] = float(x) / float(kReferenceWidth - 1);
                p[1] = float(y) / float(kReferenceHeight - 1);
                p[2] = 0.5f;
                p[3] = 1.0f;
                for (int c = 0; c < 3 && !halfFloat; ++c)
                    p[c] = std::round(p[c] * 255.0f) / 255.0f;
            }
        return pixels;
    }
    void writeRaw(const std::string& path, const EkRgbaImage& pixels)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(pixels.data()),
                   std::streamsize(pixels.size() * sizeof(float)));
    }

    // Renders the description over the gradient input (the background when
    // `overInput`, else transparent black) and leaves the frame for the
    // reference to check when the test ends.
    void expectMatchesReference(const std::string& name, const std::string& description,
                                bool halfFloat = false, bool overInput = false,
                                int32_t fitMode = 0)
    {
        SCOPED_TRACE(name);
        m_draws.clear();
        m_records.clear();
        const int32_t format = halfFloat ? EK_PIXFMT_TEXTURE_RGBA16F : EK_PIXFMT_TEXTURE_RGBA8;
        const EkRgbaImage inputPicture = gradient(halfFloat);
        IEkVideoFrame* source =
            gpuFrame(format, {kReferenceWidth, kReferenceHeight, 0, 0}, inputPicture, true);
        IEkVideoFrame* output = gpuFrame(format, {kReferenceWidth, kReferenceHeight, 0, 0});
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(description));
        m_settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, !overInput);
        m_settings->SetMenuVal(CEkStoryboardDesc::ParamBackgroundKind, 0);
        m_settings->SetMenuVal(CEkStoryboardDesc::ParamFillMode, uint32_t(fitMode));
        ASSERT_EQ(renderInto(source, output), EkOk);
        ASSERT_TRUE(!m_draws.empty() || !m_requireDraws) << "nothing was drawn";
        ASSERT_TRUE(m_context->description());

        const std::string base = m_folder + "/" + std::to_string(m_checks++);
        writeRaw(base + "-input.f32", inputPicture);
        writeRaw(base + "-background.f32",
                 overInput ? inputPicture : EkRgbaImage(inputPicture.size(), 0.0f));
        m_lastPicture = picture(output);
        writeRaw(base + "-actual.f32", m_lastPicture);
        std::string draws;
        for (const std::string& draw : m_draws)
            draws += (draws.empty() ? "" : ",") + draw;
        const double sceneWidth = m_context->description()->sceneWidth;
        const double sceneHeight = m_context->description()->sceneHeight;
        std::ofstream(base + ".json")
            << "{\"width\":" << kReferenceWidth << ",\"height\":" << kReferenceHeight
            << ",\"halfFloat\":" << (halfFloat ? "true" : "false")
            << ",\"tolerance\":" << (halfFloat ? 2e-3 : 2.0 / 255.0)
            << ",\"sceneWidth\":" << sceneWidth << ",\"sceneHeight\":" << sceneHeight
            << ",\"fitMode\":" << fitMode << ",\"background\":\"" << base
            << "-background.f32\",\"actual\":\"" << base << "-actual.f32\""
            << ",\"inputs\":{\":1\":\"" << base << "-input.f32\"},\"inputSize\":["
            << kReferenceWidth << "," << kReferenceHeight << "],\"draws\":[" << draws << "]}";
        m_pending.push_back({name, base + ".json"});
    }

    // The reference checks every frame of the test in one run: starting
    // python with numpy and decoding the pictures for each frame would cost
    // far more than the checks themselves.
    void checkWithReference()
    {
        if (m_pending.empty())
            return;
        std::string frames;
        for (const PendingCheck& check : m_pending)
            frames += " '" + check.frame + "'";
        int status = 0;
        const std::string log = EkReadCommandOutput(
            EkTestPython() + " '" + std::string(EkBuildPath("EK_STORYBOARD_REFERENCE_SCRIPT")) +
                "'" + frames + " 2>&1",
            &status);
        EXPECT_EQ(status, 0) << log;
        for (const PendingCheck& check : m_pending)
            EXPECT_NE(log.find(check.frame + ": ok "), std::string::npos) << check.name;
        m_pending.clear();
    }

    static std::string scene(const std::string& body, int w = kReferenceWidth,
                             int h = kReferenceHeight)
    {
        return "<storyboard sceneWidth='" + std::to_string(w) + "' sceneHeight='" +
               std::to_string(h) + "' duration='1000'>" + body + "</storyboard>";
    }
    static std::string track(const std::string& source, const std::string& extra,
                             const std::string& body = "")
    {
        return "<track source='" + source + "' clipStart='0' clipDuration='1000' " + extra + ">" +
               body + "</track>";
    }
    static std::string transform(const std::string& params)
    {
        return "<effect name='transform'>" + params + "</effect>";
    }
    static std::string param(const std::string& name, const std::string& value)
    {
        return "<param name='" + name + "' value='" + value + "'/>";
    }

    std::string m_folder;
    std::vector<std::string> m_draws;
    std::vector<SEkStoryboardDrawRecord> m_records;
    EkRgbaImage m_lastPicture;
    struct PendingCheck {
        std::string name;
        std::string frame; // the description the reference reads
    };
    std::vector<PendingCheck> m_pending;
    // Whether a check without any track draw fails.
    bool m_requireDraws = true;
    int m_checks = 0;
};

// A track covering its picture's pixels one to one: every output pixel
// samples a texel centre, so thresholds and steep edges see exact values.
const std::string kAligned = "width='120' height='70'";
const std::string kTurned = "<effect name='transform'><param name='rotationZ' value='20'/>"
                            "<param name='scaleX' value='0.8'/></effect>";

} // namespace

// The scene fitted three ways into the output, with an image track and with
// the input video filling the scene.
TEST_F(StoryboardReferenceTest, FitModesOfImageTracksAndOfTheInputVideo)
{
    for (int32_t fit : {0, 1, 2}) {
        expectMatchesReference("image, fit " + std::to_string(fit),
                               scene(track("pic.png", "width='90' height='60'", kTurned), 120, 120),
                               false, false, fit);
        expectMatchesReference("input video, fit " + std::to_string(fit),
                               scene(track(":1", "", kTurned), 120, 120), false, false, fit);
    }
}

TEST_F(StoryboardReferenceTest, PlacementOpacityAndTiming)
{
    expectMatchesReference("width only", scene(track("pic.png", "width='70' centerX='20'")));
    const std::string move =
        "<effect name='transform'><animation paramName='transX'><key time='0' value='-40'/>"
        "<key time='1000' value='40'/></animation></effect>";
    m_settings->SetTimes(250000, 0, 1000000);
    expectMatchesReference("keyframed move", scene(track("pic.png", "width='60' height='40'",
                                                         move)));
    expectMatchesReference("opacity 0.5",
                           scene(track("pic.png", "width='100' height='60'",
                                       transform(param("opacity", "0.5")))),
                           false, true);
    // Repeat: the track's second round; stretch: half the clip's length.
    m_settings->SetTimes(1300000, 0, 2000000);
    expectMatchesReference("repeat", scene(track("pic.png",
                                                 "width='60' height='40' repeat='1' "
                                                 "repeatInterval='0'",
                                                 move)));
    m_settings->SetTimes(250000, 0, 500000);
    expectMatchesReference("stretch", scene(track("pic.png", "width='60' height='40' stretch='1'",
                                                  move)));
}

TEST_F(StoryboardReferenceTest, AlphaPatternsAndAlphaChannelSources)
{
    for (const char* progress : {"0", "0.5", "1"})
        for (const char* border : {"0", "0.5"}) {
            const std::string pattern =
                "<effect name='alphaPattern'>" + param("source", "ramp-x.png") +
                param("progress", progress) + param("border", border) +
                param("borderColorRed", "1") + param("borderColorAlpha", "1") +
                param("borderColorSoftness", "1") + "</effect>";
            expectMatchesReference(std::string("pattern ") + progress + " border " + border,
                                   scene(track("pic.png", kAligned, pattern)),
                                   false, true);
        }
    const std::string alphaChannel =
        "<effect name='alphaPattern'>" + param("alphaChannelSource", "ramp-y.png") + "</effect>";
    expectMatchesReference("alpha channel",
                           scene(track("pic.png", kAligned, alphaChannel)));
    const std::string both = "<effect name='alphaPattern'>" + param("source", "ramp-x.png") +
                             param("progress", "0.4") + param("border", "0.2") +
                             param("alphaChannelSource", "ramp-y.png") + "</effect>";
    expectMatchesReference("pattern and alpha channel",
                           scene(track("pic.png", kAligned, both)), false, true);
}

// Every blending mode over the gradient: the six fixed-function modes draw
// straight into an RGBA8 output, the rest (and "screen" and "exclusion" in
// half float) through the compositor.
TEST_F(StoryboardReferenceTest, EveryBlendingModeOverAGradient)
{
    static const char* const kModes[] = {
        "normal",     "multiply", "subtract",  "screen",    "add",        "exclusion", "darken",
        "burn",       "linearBurn", "lighten", "dodge",     "overlay",    "softLight", "hardLight",
        "vividLight", "pinLight", "linearLight", "hardMix", "difference"};
    for (const bool halfFloat : {false, true})
        for (const char* mode : kModes)
            expectMatchesReference(
                std::string(mode) + (halfFloat ? " RGBA16F" : " RGBA8"),
                scene(track("pic.png", kAligned + " blendingMode='" + mode + "'")),
                halfFloat, true);
}

TEST_F(StoryboardReferenceTest, CaptionStickerAndExternalImages)
{
    // Caption mode: an "in" animation fades the track during the first
    // 500 ms, an "out" one moves it during the last 500 ms.
    const std::string roles =
        "<effect name='transform' captionRole='in'>" + param("opacity", "0.3") + "</effect>" +
        "<effect name='transform' captionRole='out'>" + param("transX", "30") + "</effect>";
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsCaption, true);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamCaptionScaleX, 0.7);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamCaptionTransY, 10.0);
    const struct {
        int64_t time;
        float opacity;
        float shiftX; // of the out animation, scaled by the caption's 0.7
    } windows[] = {{100000, 0.3f, 0.0f}, {2000000, 1.0f, 0.0f}, {3800000, 1.0f, 21.0f}};
    for (const auto& w : windows) {
        m_settings->SetTimes(w.time, 0, 4000000);
        expectMatchesReference("caption at " + std::to_string(w.time),
                               scene("<track source='pic.png' clipStart='0' clipDuration='4000' "
                                     "width='100' height='60'>" +
                                     roles + "</track>"));
        ASSERT_EQ(m_records.size(), 1u);
        EXPECT_NEAR(m_records[0].opacity, w.opacity, 1e-5f) << w.time;
        EXPECT_NEAR(m_records[0].transform[6], w.shiftX, 1e-3f) << w.time;
        EXPECT_NEAR(m_records[0].transform[7], 10.0f, 1e-3f) << w.time;
    }
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsCaption, false);
    m_settings->SetTimes(0, 0, 1000000);

    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsAnimatedSticker, true);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamStickerScale, 0.6);
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamStickerFlipHoz, true);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamStickerRotZ, 15.0);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamStickerTransX, 20.0);
    expectMatchesReference("sticker", scene(track("pic.png", "width='100' height='60'")));
    m_settings->SetBooleanVal(CEkStoryboardDesc::ParamIsAnimatedSticker, false);

    m_settings->SetStringVal(CEkStoryboardDesc::ParamExtImage1, text(m_folder + "/pic.png"));
    expectMatchesReference("external image", scene(track(":$1", "height='50'", kTurned)));
}

// The theme ending: over one second the clip fades to black and the first
// external image, when given, fades in at the centre.
TEST_F(StoryboardReferenceTest, ThemeEndingFadesTheClipToBlackAndTheImageIn)
{
    CEkFile resource(CEkString(":/appfx/storyboard/theme-ending.xml"));
    ASSERT_TRUE(resource.open(CEkIODevice::ReadOnly));
    const CEkByteArray bytes = resource.readAll();
    const std::string ending(bytes.constData(), size_t(bytes.size()));
    const EkRgbaImage input = gradient(false);
    const size_t corner = size_t(2 * kReferenceWidth + 150) * 4;
    // Tracks at opacity 0 are not drawn at all.
    m_requireDraws = false;
    for (const bool withImage : {false, true}) {
        m_settings->SetStringVal(CEkStoryboardDesc::ParamExtImage1,
                                 text(withImage ? m_folder + "/pic.png" : ""));
        for (const int64_t ms : {0, 500, 999}) {
            m_settings->SetTimes(ms * 1000, 0, 1000000);
            const std::string name =
                std::to_string(ms) + " ms" + (withImage ? " with an image" : "");
            expectMatchesReference(name, ending, false, true);
            EXPECT_EQ(m_records.size(), ms == 0 ? 0u : withImage ? 2u : 1u) << name;
            // Away from the image the clip keeps 1 - t of its light.
            const float left = 1.0f - float(ms) / 1000.0f;
            for (size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(m_lastPicture[corner + c], input[corner + c] * left, 2.0f / 255.0f)
                    << name;
        }
    }
}

// Scenes from a generator of random descriptions (fixed seed) render
// without a crash and agree with the reference. They are drawn into RGBA8:
// llvmpipe filters 8-bit textures with 8-bit weights, which a turned track
// shows as steps of about 1/255, beyond the half-float tolerance; half
// floats are checked on the aligned scenes above.
TEST_F(StoryboardReferenceTest, RandomDescriptionsAgreeWithTheReference)
{
    int status = 0;
    const std::string scenes = EkReadCommandOutput(
        EkTestPython() + " '" + std::string(EkBuildPath("EK_STORYBOARD_RANDOM_SCENES_SCRIPT")) +
            "' 1111 12 pic.png",
        &status);
    ASSERT_EQ(status, 0) << scenes;
    std::istringstream lines(scenes);
    std::string description;
    int count = 0;
    for (; std::getline(lines, description); ++count)
        expectMatchesReference("random scene " + std::to_string(count) + ": " + description,
                               description, false, count % 2 == 0);
    EXPECT_EQ(count, 12);
}
