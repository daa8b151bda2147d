// Frames of storyboard scenes drawn on llvmpipe: image tracks, the scene
// overrides, groups, source groups, bad times and in-place rendering.
#include "tests/engine/storyboard/effects/effect/EkStoryboardFixture.h"

#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard/effects/effect/EkStoryboardPipelines.h"

namespace {

class StoryboardTrackRenderingTest : public StoryboardTest {
protected:
    void SetUp() override
    {
        StoryboardTest::SetUp();
        m_settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, true);
        m_settings->SetTimes(0, 0, 1000000);
        m_folder = EkTestFolder();
        m_settings->SetStringVal(CEkStoryboardDesc::ParamResourceDir, text(m_folder));
        makePng("pic.png", 64, 32);
    }
    // The frame drawn from a description into a fresh output of w x h.
    EkRgbaImage render(const std::string& description, int32_t width = 64, int32_t height = 32,
                       int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString, text(description));
        IEkVideoFrame* output = gpuFrame(format, {width, height, 0, 0});
        EXPECT_EQ(renderInto(input(), output), EkOk);
        return picture(output);
    }
    static std::string scene(const std::string& body, int w = 64, int h = 32)
    {
        return "<storyboard sceneWidth='" + std::to_string(w) + "' sceneHeight='" +
               std::to_string(h) + "' duration='1000'>" + body + "</storyboard>";
    }
    static std::string track(const std::string& source, const std::string& extra = "",
                             const std::string& body = "")
    {
        return "<track source='" + source + "' clipStart='0' clipDuration='1000' " + extra + ">" +
               body + "</track>";
    }
    static const std::string& picTrack()
    {
        static const std::string made = track("pic.png", "width='64' height='32'");
        return made;
    }

    std::string m_folder;
};

float maxDifference(const EkRgbaImage& a, const EkRgbaImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    float largest = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return largest;
}

} // namespace

TEST_F(StoryboardTrackRenderingTest, OneImageTrackAtIdentityEqualsItsPng)
{
    const EkRgbaImage drawn = render(scene(picTrack()));
    EkExpectPixelsNear(drawn, EkTestSourcePicture(64, 32), 1.5f / 255.0f, "identity");
}

// The overrides replace the scene size only together: (0, 1000) is
// ignored, (128, 64) shows the 64 x 32 picture at half size in the middle.
TEST_F(StoryboardTrackRenderingTest, SceneOverridesApplyOnlyWhenBothAreSet)
{
    const EkRgbaImage plain = render(scene(picTrack()));
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamSceneWidth, 0.0);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamSceneHeight, 1000.0);
    EXPECT_LT(maxDifference(render(scene(picTrack())), plain), 1.0f / 255.0f);

    m_settings->SetFloatVal(CEkStoryboardDesc::ParamSceneWidth, 128.0);
    m_settings->SetFloatVal(CEkStoryboardDesc::ParamSceneHeight, 64.0);
    const EkRgbaImage halved = render(scene(picTrack()));
    const auto alphaAt = [&](int x, int y) { return halved[size_t(y * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(2, 2), 0.0f);
    EXPECT_NEAR(alphaAt(32, 16), 1.0f, 1e-3f);
    EXPECT_NEAR(alphaAt(17, 9), 1.0f, 1e-3f);
    EXPECT_EQ(alphaAt(50, 16), 0.0f);
}

TEST_F(StoryboardTrackRenderingTest, UnsetTimesLogAndShowOnlyTheBackground)
{
    m_settings->SetTimes(INT64_MIN, 0, 1000000);
    EkLogCapture log;
    const EkRgbaImage drawn = render(scene(picTrack()));
    EXPECT_TRUE(log.contains("Current time or start time is invalid!")) << log.text();
    EXPECT_EQ(maxDifference(drawn, EkRgbaImage(drawn.size(), 0.0f)), 0.0f);
}

// Missing pictures leave out their own track only; rendering in place
// refuses the input video track and draws the others.
TEST_F(StoryboardTrackRenderingTest, TracksWithoutAPictureAreSkippedAlone)
{
    const std::string pattern = "<effect name='alphaPattern'><param name='source' "
                                "value='missing-mask.png'/></effect>";
    const std::string missing[] = {
        track("missing.png", "width='64' height='32'"),
        track(":$1", "width='64' height='32'"),
        track("missing.caf", "width='64' height='32'"),
        track(":!1", "width='64' height='32'"),
        track("pic.png", "width='64' height='32'", pattern),
    };
    const EkRgbaImage expected = EkTestSourcePicture(64, 32);
    for (const std::string& bad : missing) {
        const EkRgbaImage drawn = render(scene(picTrack() + bad));
        EXPECT_LT(maxDifference(drawn, expected), 1.5f / 255.0f) << bad;
    }

    IEkVideoFrame* output = input();
    m_settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString,
                             text(scene(track(":1", "width='64' height='32' blendingMode='add'") +
                                        track("pic.png", "width='32' height='16'"))));
    EkLogCapture log;
    ASSERT_EQ(m_effect->Render(&output, 1, output, m_settings, m_context, 1), EkOk);
    EXPECT_TRUE(log.contains("Drawing input video is not permitted for in-place rendering!"))
        << log.text();
    // The input stays where the small picture does not cover it (an added
    // input would have brightened it).
    const EkRgbaImage drawn = picture(output);
    const size_t corner = size_t(1 * 64 + 1) * 4;
    for (size_t c = 0; c < 4; ++c)
        EXPECT_NEAR(drawn[corner + c], expected[corner + c], 1.5f / 255.0f);
}

// A group with a filter is drawn into a frame of its own and put back over
// the scene viewport: with a filter that changes nothing it shows what its
// tracks show ungrouped, also when the scene is not the output's size.
TEST_F(StoryboardTrackRenderingTest, GroupWithAnIdentityFilterDrawsAsItsTracks)
{
    const std::string tracks = track("pic.png", "width='40' height='20' centerX='-8'") +
                               track(":1", "width='24' height='24' centerY='4'",
                                     "<effect name='transform'><param name='rotationZ' "
                                     "value='30'/></effect>");
    // A blur of radius 0 changes nothing.
    m_effect->AddDependentEffect(CEkByteArray("fast blur"), effect("fast blur"));
    const std::string group = "<trackGroup><effect name='fastBlur'><param name='radius' "
                              "value='0'/></effect>" +
                              tracks + "</trackGroup>";
    for (const int32_t sceneWidth : {64, 128, 40}) {
        const int32_t sceneHeight = sceneWidth / 2;
        const EkRgbaImage ungrouped = render(scene(tracks, sceneWidth, sceneHeight));
        const EkRgbaImage grouped = render(scene(group, sceneWidth, sceneHeight));
        EXPECT_GT(maxDifference(ungrouped, EkRgbaImage(ungrouped.size(), 0.0f)), 0.5f);
        EXPECT_LT(maxDifference(grouped, ungrouped), 1.5f / 255.0f) << sceneWidth;
    }
}

// Two input video tracks of one source group share the first one's
// filtered picture: the second is blurred although it has no filter of
// its own.
TEST_F(StoryboardTrackRenderingTest, SourceGroupFiltersTheInputOncePerFrame)
{
    const std::string fill = "<effect name='fastBlur'><param name='radius' value='6'/></effect>";
    // The graph gives the storyboard the engine effects its filters drive.
    m_effect->AddDependentEffect(CEkByteArray("fast blur"), effect("fast blur"));
    const std::string left = "width='32' height='32' centerX='-16'";
    const std::string right = "width='32' height='32' centerX='16'";
    const EkRgbaImage shared =
        render(scene(track(":1", left + " sourceGroupName='g'", fill) +
                     track(":1", right + " sourceGroupName='g'")));
    const EkRgbaImage bothFiltered =
        render(scene(track(":1", left, fill) + track(":1", right, fill)));
    const EkRgbaImage rightPlain = render(scene(track(":1", left, fill) + track(":1", right)));
    EXPECT_LT(maxDifference(shared, bothFiltered), 1.5f / 255.0f);
    EXPECT_GT(maxDifference(shared, rightPlain), 0.1f);
}
