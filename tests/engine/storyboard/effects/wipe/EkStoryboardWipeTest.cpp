// The "storyboard wipe" on a llvmpipe render thread: the mask mixes the
// inputs, the wipe tracks move and fade them, the description's time
// follows the transition, descriptions are shared through the registry, and
// failures still produce a frame.
#include "tests/engine/storyboard/effects/wipe/EkStoryboardWipeFixture.h"

#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeFrameState.h"
#include "tests/support/EkLogCapture.h"

#include <fstream>
#include <functional>

namespace {

constexpr int32_t kWipeWidth = 64;
constexpr int32_t kWipeHeight = 36;
constexpr float kTolerance = 2.5f / 255.0f;

std::string scene(const std::string& body, int32_t duration = 1000)
{
    return "<storyboard sceneWidth='64' sceneHeight='36' duration='" + std::to_string(duration) +
           "'>" + body + "</storyboard>";
}

// A track of the PNG covering the scene, with its effects.
std::string maskTrack(const std::string& png, const std::string& effects = "",
                      int32_t duration = 1000)
{
    return "<track source='" + png + "' width='64' height='36' clipStart='0' clipDuration='" +
           std::to_string(duration) + "'>" + effects + "</track>";
}

std::string opacityRamp(int32_t duration)
{
    return "<effect name='transform'><animation paramName='opacity'><key time='0' value='0'/>"
           "<key time='" +
           std::to_string(duration) + "' value='1'/></animation></effect>";
}

class StoryboardWipeRenderTest : public StoryboardWipeTest {
protected:
    void SetUp() override
    {
        StoryboardWipeTest::SetUp();
        makeFrames(kWipeWidth, kWipeHeight);
        makeColorPng("white.png", "white");
        makeColorPng("grey.png", "0x808080");
    }
    // Every pixel whose x the predicate accepts is `expected` of the two
    // pictures mixed: 0 the source, 1 the destination.
    void expectMix(const EkRgbaImage& actual, float expected,
                   const std::function<bool(int32_t)>& columns, const std::string& what)
    {
        ASSERT_EQ(actual.size(), m_sourcePicture.size()) << what;
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x) {
                if (!columns(x))
                    continue;
                for (int32_t c = 0; c < 4; ++c) {
                    const float s = at(m_sourcePicture, x, y)[c];
                    const float d = at(m_destinationPicture, x, y)[c];
                    ASSERT_NEAR(at(actual, x, y)[c], s + (d - s) * expected, kTolerance)
                        << what << " at " << x << "," << y << " channel " << c;
                }
            }
    }
    static bool everywhere(int32_t) { return true; }
};

} // namespace

// The white rectangle grows from the left edge over the clip: the
// destination shows where it is and the source elsewhere.
TEST_F(StoryboardWipeRenderTest, GrowingRectangleShowsTheDestinationInsideIt)
{
    useMaskText(
        scene(maskTrack("white.png", "<effect name='transform'><param name='anchorX' value='-32'/>"
                                     "<animation paramName='scaleX'><key time='0' value='0'/>"
                                     "<key time='1000' value='1'/></animation></effect>")));
    // The clip ends at 1000 ms: its last frame is just before.
    for (const int64_t ms : {250, 500, 999}) {
        m_settings->SetTimes(ms * 1000, 0, 1000000);
        ASSERT_EQ(renderWipe(), EkOk);
        const int32_t edge = int32_t(kWipeWidth * ms / 1000);
        const EkRgbaImage out = picture(m_output);
        expectMix(
            out, 1.0f, [&](int32_t x) { return x < edge - 1; }, std::to_string(ms));
        expectMix(
            out, 0.0f, [&](int32_t x) { return x > edge; }, std::to_string(ms));
    }
}

TEST_F(StoryboardWipeRenderTest, MaskRedOfOneHalfAveragesTheInputs)
{
    useMaskText(scene(maskTrack("grey.png")));
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F}) {
        makeFrames(kWipeWidth, kWipeHeight, format);
        ASSERT_EQ(renderWipe(), EkOk);
        // The picture's grey is 128/255 in either format.
        expectMix(picture(m_output), 128.0f / 255.0f, everywhere,
                  "grey mask, format " + std::to_string(format));
    }
}

// Half-float output with an SDR-to-HDR gain: the overlay's SDR grey is
// scaled by it, the mix of the inputs is not.
TEST_F(StoryboardWipeRenderTest, OverlayOfAHalfFloatOutputTakesTheGain)
{
    const std::string overlay = m_folder + "/overlay.xml";
    std::ofstream(overlay) << scene(maskTrack("grey.png", "<effect name='transform'><param "
                                                          "name='opacity' value='0.5'/></effect>"));
    makeFrames(kWipeWidth, kWipeHeight, EK_PIXFMT_TEXTURE_RGBA16F);
    useMaskText(scene(""));
    m_settings->SetStringVal(Wipe::ParamOverlayDescriptionFile, CEkString(overlay.c_str()));
    m_settings->SetSdrToHdrGain(2.0f);
    ASSERT_EQ(renderWipe(), EkOk);
    const EkRgbaImage out = picture(m_output);
    for (size_t i = 0; i < out.size(); ++i) {
        const float expected =
            i % 4 == 3 ? 1.0f : m_sourcePicture[i] * 0.5f + 2.0f * 0.5f * 128.0f / 255.0f;
        ASSERT_NEAR(out[i], expected, 4e-3f) << "value " << i;
    }
}

// Without wipe tracks the inputs are mixed as they are: a full mask gives
// the destination exactly, an empty one the source.
TEST_F(StoryboardWipeRenderTest, WithoutWipeTracksTheInputsMixUntransformed)
{
    useMaskText(scene(maskTrack("white.png")));
    ASSERT_EQ(renderWipe(), EkOk);
    expectMix(picture(m_output), 1.0f, everywhere, "white mask");
    useMaskText(scene(""));
    ASSERT_EQ(renderWipe(), EkOk);
    expectMix(picture(m_output), 0.0f, everywhere, "no mask track");
}

TEST_F(StoryboardWipeRenderTest, SourceTrackAtOpacityOneHalfHalvesTheSource)
{
    useMaskText(scene("<wipeSrcTrack><effect name='transform'><param name='opacity' "
                      "value='0.5'/></effect></wipeSrcTrack>"));
    ASSERT_EQ(renderWipe(), EkOk);
    const EkRgbaImage out = picture(m_output);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], m_sourcePicture[i] * 0.5f, kTolerance) << "value " << i;
}

// The destination track moved right by a quarter of the scene: its picture
// shifts by a quarter of the output and transparent black comes in.
TEST_F(StoryboardWipeRenderTest, DestinationTrackMovesTheDestination)
{
    useMaskText(scene("<wipeDstTrack><effect name='transform'><param name='transX' "
                      "value='16'/></effect></wipeDstTrack>" +
                      maskTrack("white.png")));
    ASSERT_EQ(renderWipe(), EkOk);
    const EkRgbaImage out = picture(m_output);
    for (int32_t y = 0; y < kWipeHeight; ++y)
        for (int32_t x = 0; x < kWipeWidth; ++x)
            for (int32_t c = 0; c < 4; ++c) {
                const float expected = x < 16 ? 0.0f : at(m_destinationPicture, x - 16, y)[c];
                ASSERT_NEAR(at(out, x, y)[c], expected, kTolerance) << x << "," << y;
            }
}

// A 2000 ms description over a 4000 ms transition: stretched it plays at
// half speed, so at 1800 ms its mask is at 0.45; unstretched at 0.9.
// A transition without length plays the description at its own pace.
TEST_F(StoryboardWipeRenderTest, StretchingFollowsTheTransitionLength)
{
    useMaskText(scene(maskTrack("white.png", opacityRamp(2000), 2000), 2000));
    const struct {
        bool stretch;
        int64_t current, start, end;
        float expected;
    } cases[] = {{true, 1800000, 0, 4000000, 0.45f},
                 {false, 1800000, 0, 4000000, 0.9f},
                 {true, 1000000, 0, 0, 0.5f},
                 {true, 1500000, 500000, 200000, 0.5f}};
    for (const auto& c : cases) {
        const std::string what = "stretch " + std::to_string(c.stretch) + " at " +
                                 std::to_string(c.current) + " of " + std::to_string(c.start) +
                                 " to " + std::to_string(c.end);
        m_settings->SetBooleanVal(Wipe::ParamStretchTime, c.stretch);
        m_settings->SetTimes(c.current, c.start, c.end);
        ASSERT_EQ(renderWipe(), EkOk) << what;
        // The mask's opacity lands in eight bits.
        expectMix(picture(m_output), std::round(c.expected * 255.0f) / 255.0f, everywhere, what);
    }
}

// A mask text without its resource folder draws no mask: the mask frame is
// cleared, so the source shows even when the pooled frame last held a
// white mask. The text's wipe tracks still apply.
TEST_F(StoryboardWipeRenderTest, MaskThatIsNotDrawnShowsTheSource)
{
    useMaskText(scene(maskTrack("white.png")));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(renderWipe(), EkOk);
    expectMix(picture(m_output), 1.0f, everywhere, "white mask");
    m_settings->SetStringVal(Wipe::ParamMaskDescriptionString,
                             CEkString(scene("<wipeSrcTrack><effect name='transform'><param "
                                             "name='opacity' value='0.5'/></effect>"
                                             "</wipeSrcTrack>" +
                                             maskTrack("white.png"))
                                           .c_str()));
    m_settings->SetStringVal(Wipe::ParamMaskResourceDir, CEkString());
    ASSERT_EQ(renderWipe(), EkOk);
    const EkRgbaImage out = picture(m_output);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], m_sourcePicture[i] * 0.5f, kTolerance) << "value " << i;
}

// A mask file that is not there is logged; nothing moves or mixes the
// inputs, so the source shows.
TEST_F(StoryboardWipeRenderTest, MissingMaskFileIsLoggedAndShowsTheSource)
{
    const std::string missing = m_folder + "/no-such-mask.xml";
    m_settings->SetStringVal(Wipe::ParamMaskDescriptionFile, CEkString(missing.c_str()));
    EkLogCapture log;
    ASSERT_EQ(renderWipe(), EkOk);
    EXPECT_TRUE(log.contains("Description file " + missing + " doesn't exists!")) << log.text();
    EXPECT_FALSE(m_context->description());
    expectMix(picture(m_output), 0.0f, everywhere, "missing mask file");
}

TEST_F(StoryboardWipeRenderTest, OverlayIsDrawnOverTheMix)
{
    const std::string overlay = m_folder + "/overlay.xml";
    std::ofstream(overlay) << scene(maskTrack("grey.png"));
    useMaskText(scene(""));
    m_settings->SetStringVal(Wipe::ParamOverlayDescriptionFile, CEkString(overlay.c_str()));
    ASSERT_EQ(renderWipe(), EkOk);
    const EkRgbaImage out = picture(m_output);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], i % 4 == 3 ? 1.0f : 128.0f / 255.0f, kTolerance) << "value " << i;
}

// One file loaded twice is one registry entry used once by the wipe's
// context and once by its mask context; switching to a text and back
// finds the same description in the registry again.
TEST_F(StoryboardWipeRenderTest, FileTextAndBackReuseTheRegistry)
{
    const std::string path = m_folder + "/mask.xml";
    std::ofstream(path) << scene(maskTrack("white.png"));
    const CEkString key(path.c_str());
    m_settings->SetStringVal(Wipe::ParamMaskDescriptionFile, key);
    ASSERT_EQ(renderWipe(), EkOk);
    const SEkStoryboardDescription* first = m_context->description();
    ASSERT_TRUE(first);
    EXPECT_TRUE(m_context->isFromFile());
    EXPECT_EQ(m_context->folder(), CEkString(m_folder.c_str()));
    auto& registry = m_inner->parseContext()->descriptions;
    EXPECT_EQ(registry.useCount(key), 2);
    ASSERT_EQ(renderWipe(), EkOk);
    EXPECT_EQ(m_context->description(), first);
    EXPECT_EQ(registry.useCount(key), 2);

    // The text has no resource folder: the mask context is not used and
    // keeps the file.
    m_settings->SetStringVal(Wipe::ParamMaskDescriptionFile, CEkString());
    m_settings->SetStringVal(Wipe::ParamMaskDescriptionString, CEkString(scene("").c_str()));
    ASSERT_EQ(renderWipe(), EkOk);
    EXPECT_FALSE(m_context->isFromFile());
    EXPECT_NE(m_context->description(), first);
    EXPECT_EQ(registry.useCount(key), 1);

    m_settings->SetStringVal(Wipe::ParamMaskDescriptionFile, key);
    ASSERT_EQ(renderWipe(), EkOk);
    EXPECT_EQ(m_context->description(), first);
    EXPECT_EQ(registry.useCount(key), 2);
    expectMix(picture(m_output), 1.0f, everywhere, "back to the file");
}

TEST_F(StoryboardWipeRenderTest, PreloadingLoadsTheDescriptionAndMakesTheSubContexts)
{
    useMaskText(scene(maskTrack("white.png")));
    ASSERT_EQ(renderWipe(), EkOk);
    m_context->ReleaseResources();
    EXPECT_FALSE(m_context->description());
    IEkEffectContext* fresh = nullptr;
    ASSERT_EQ(m_effect->CreateContext(false, &fresh), EkOk);
    m_objects.push_back(fresh);
    auto* context = dynamic_cast<CEkStoryboardWipeEffectContext*>(fresh);
    ASSERT_TRUE(context);
    m_effect->PreloadResources(fresh, m_settings, nullptr, false);
    EXPECT_TRUE(context->description());
    EXPECT_TRUE(context->maskContext());
    EXPECT_TRUE(context->overlayContext());
    fresh->ReleaseResources();
}

// Unset times leave the inputs unmoved and are logged; the frame is still
// produced.
TEST_F(StoryboardWipeRenderTest, UnsetTimesAreLoggedAndLeaveTheInputsUnmoved)
{
    useMaskText(scene("<wipeSrcTrack><effect name='transform'><param name='opacity' "
                      "value='0.5'/></effect></wipeSrcTrack>"));
    m_settings->SetTimes(INT64_MIN, 0, 1000000);
    EkLogCapture log;
    ASSERT_EQ(renderWipe(), EkOk);
    EXPECT_TRUE(log.contains("Current time or start time is invalid!")) << log.text();
    expectMix(picture(m_output), 0.0f, everywhere, "unset time");
}

// A wipe whose pass program cannot be built.
class EkUnbuildableWipe : public CEkStoryboardWipe {
public:
    EkUnbuildableWipe() : CEkStoryboardWipe(EkGpuProgram("StoryboardWipe", "NoSuchProgram", 4)) {}
};

// Without its programs the wipe copies the source into the output and
// answers 0x86666fff.
TEST_F(StoryboardWipeTest, MissingProgramCopiesTheSource)
{
    IEkVideoEffect* made = nullptr;
    ASSERT_EQ((EkCreateBuiltinVideoEffect<EkUnbuildableWipe, CEkStoryboardWipeDesc>(
                  "storyboard wipe", m_manager, true, &made)),
              EkOk);
    m_objects.push_back(made);
    made->AddDependentEffect(CEkByteArray("storyboard"), m_inner);
    makeFrames(kWipeWidth, kWipeHeight);
    IEkVideoFrame* inputs[2] = {m_source, m_destination};
    EkLogCapture log;
    EXPECT_EQ(made->Render(inputs, 2, m_output, m_settings, m_context, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("Failed to build the wipe's programs!")) << log.text();
    EkExpectPictureNear(picture(m_output), m_sourcePicture, 1e-3f, true, "fallback copy");
}

// Without its inner storyboard the wipe cannot come up: the render answers
// 0x86666fff and says why.
TEST_F(StoryboardWipeTest, MissingInnerStoryboardFailsTheRenderer)
{
    IEkVideoEffect* lonely = effect("storyboard wipe");
    ASSERT_TRUE(lonely);
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(lonely->CreateContext(false, &context), EkOk);
    m_objects.push_back(context);
    makeFrames(kWipeWidth, kWipeHeight);
    IEkVideoFrame* inputs[2] = {m_source, m_destination};
    EkLogCapture log;
    EXPECT_EQ(lonely->Render(inputs, 2, m_output, m_settings, context, 0), EkErrUnexpected);
    EXPECT_TRUE(log.contains("no storyboard effect")) << log.text();
    context->ReleaseResources();
}

// While the context is already encoding the wipe gets no command buffer:
// it answers 0x86666fff and says why.
TEST_F(StoryboardWipeRenderTest, DrawingFailureAnswersUnexpected)
{
    useMaskText(scene(maskTrack("white.png")));
    ASSERT_EQ(renderWipe(), EkOk);
    EkLogCapture log;
    ASSERT_TRUE(EkGpuEffectTestRig::m_context->BeginCommandEncoding(0));
    EXPECT_EQ(renderWipe(), EkErrUnexpected);
    EkGpuEffectTestRig::m_context->EndCommandEncoding();
    EXPECT_TRUE(log.contains("The wipe could not draw!")) << log.text();
}

TEST(StoryboardWipeSceneWindowTest, FitModesPlaceTheSceneInTheBounds)
{
    const SEkRect bounds{-32.0f, 18.0f, 32.0f, -18.0f};
    struct {
        int32_t mode;
        SEkRect expected;
    } cases[] = {
        // Fill: a square scene is cropped top and bottom.
        {0, {-50.0f, 28.125f, 50.0f, -28.125f}},
        // Fit: the whole square shows, with room at the sides.
        {1, {-88.888885f, 50.0f, 88.888885f, -50.0f}},
        // Stretch: the bounds are the scene.
        {2, {-50.0f, 50.0f, 50.0f, -50.0f}},
        {7, {-50.0f, 28.125f, 50.0f, -28.125f}},
    };
    for (const auto& c : cases) {
        const SEkRect window = EkStoryboardWipeSceneWindow(bounds, 100.0, 100.0, c.mode);
        EXPECT_NEAR(window.left, c.expected.left, 1e-3f) << c.mode;
        EXPECT_NEAR(window.top, c.expected.top, 1e-3f) << c.mode;
        EXPECT_NEAR(window.right, c.expected.right, 1e-3f) << c.mode;
        EXPECT_NEAR(window.bottom, c.expected.bottom, 1e-3f) << c.mode;
    }
}

// The graph may drop a wipe, and the inner storyboard with it, while a
// context of it lives on: the context still holds its mask description and
// gives it back without complaint.
TEST_F(StoryboardWipeRenderTest, ContextsOutliveTheirWipe)
{
    const std::string path = m_folder + "/outliving.xml";
    std::ofstream(path) << scene(maskTrack("white.png"));
    m_settings->SetStringVal(Wipe::ParamMaskDescriptionFile, CEkString(path.c_str()));
    EkLogCapture log;
    IEkVideoEffect* wipe = nullptr;
    IEkVideoEffect* inner = nullptr;
    ASSERT_EQ(EkCreateVideoEffect("storyboard wipe", m_manager, true, &wipe), EkOk);
    ASSERT_EQ(EkCreateVideoEffect("storyboard", m_manager, true, &inner), EkOk);
    wipe->AddDependentEffect(CEkByteArray("storyboard"), inner);
    inner->Release();
    IEkEffectContext* made = nullptr;
    ASSERT_EQ(wipe->CreateContext(false, &made), EkOk);
    auto* kept = dynamic_cast<CEkStoryboardWipeEffectContext*>(made);
    IEkVideoFrame* inputs[2] = {m_source, m_destination};
    ASSERT_EQ(wipe->Render(inputs, 2, m_output, m_settings, kept, 0), EkOk);
    wipe->Release();
    ASSERT_TRUE(kept->description());
    EXPECT_EQ(kept->description()->entries.size(), 1u);
    kept->ReleaseResources();
    kept->Release();
    for (const char* complaint : {"have not been destroyed", "Invalid object"})
        EXPECT_FALSE(log.contains(complaint)) << log.text();
}
