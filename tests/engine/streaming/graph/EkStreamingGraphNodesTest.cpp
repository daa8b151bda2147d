// What each node hands its effect, seen by recording effects in the host's
// effect cache.
#include "engine/core/geometry/EkPanoramicView.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/graph/EkStreamingTimelineFilterNode.h"
#include "engine/streaming/graph/EkStreamingTransitionNode.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"
#include "tests/engine/streaming/graph/EkGraphTestHost.h"
#include "tests/engine/streaming/graph/EkGraphTestScene.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using P = SGraphTestParam;

// Every source gets the same decoded frame, so comparing an output with its pointer tells whether
// a picture was passed through or drawn anew. The host keeps recording renders for the whole test;
// tests that render repeatedly clear the list or count on its order.
class StreamingGraphNodes : public ::testing::Test {
protected:
    // Renders the scene's graph at the time with one decoded frame per
    // normal track; the output with a new reference.
    IEkVideoFrame* render(int64_t time, bool seek = false, int32_t flags = 0)
    {
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, time, seek, flags));
        if (!graph)
            return nullptr;
        // A copy by value, so the loop does not depend on the graph's own map while pushed frames
        // set nodes to work.
        const std::map<int32_t, CEkStreamingSourceNode*> sources = graph->sources();
        for (const auto& entry : sources)
            graph->pushSourceFrame(decoded, entry.first, false, nullptr);
        // Nothing asks for an evaluation: the graph has to run by itself once its last source has
        // a frame.
        EXPECT_TRUE(graph->isEvaluated());
        // The values belong to the graph, which is destroyed on return, so they are copied out
        // here. A render without caption info leaves the values of an earlier one in place.
        if (graph->hasCaptionInfo())
            captionValues.assign(graph->captionValues(), graph->captionValues() + 7);
        return graph->takeOutput();
    }
    // The output's identity only.
    IEkVideoFrame* renderAndRelease(int64_t time, bool seek = false, int32_t flags = 0)
    {
        // The pointer may be stale after the release and must not be dereferenced. It serves for
        // comparison with decoded, which the fixture keeps alive, or with a recorded output.
        IEkVideoFrame* frame = render(time, seek, flags);
        if (frame)
            frame->Release();
        return frame;
    }

    void SetUp() override { decoded = host.newFrame(64, 36); }
    void TearDown() override { decoded->Release(); }

    CGraphTestHost host{true};
    CGraphTestScene scene{64, 36};
    IEkVideoFrame* decoded = nullptr;
    std::vector<float> captionValues;
};

TEST(TransitionWindow, RatiosBelowOnePlayTheEffectOverTheMiddle)
{
    // The shortened window sits in the middle: half of 1000000 is 500000, which leaves 250000 on
    // each side. A ratio of 0.01 is raised to 0.05, giving 50000 around the centre, and 2.0 is
    // held to the full length. The match flag is expected wherever the ratio is not 1, and at
    // ratio 1 with match mode 2.
    struct SCase {
        float ratio;
        int32_t matchMode;
        int64_t start, end;
        bool match;
    } cases[] = {
        {1.0f, 0, 0, 1000000, false},    {1.0f, 2, 0, 1000000, true},
        {0.5f, 0, 250000, 750000, true}, {0.01f, 0, 475000, 525000, true},
        {2.0f, 0, 0, 1000000, true},
    };
    for (const SCase& c : cases) {
        const SEkTransitionWindow window = EkTransitionWindow(0, 1000000, c.ratio, c.matchMode);
        EXPECT_EQ(window.start, c.start) << c.ratio;
        EXPECT_EQ(window.end, c.end) << c.ratio;
        EXPECT_EQ(window.match, c.match) << c.ratio;
    }
    // A window of less than a microsecond still lasts one.
    const SEkTransitionWindow tiny = EkTransitionWindow(0, 3, 0.05f, 0);
    // 0.05 of 3 microseconds is 0.15, which would come to nothing in whole microseconds.
    EXPECT_EQ(tiny.end - tiny.start, 1);
}

TEST_F(StreamingGraphNodes, ATransitionPassesTheClipsThroughOutsideItsWindow)
{
    // The descriptor takes two inputs and names parameter 7 as its progress, which is why float 7
    // is read back as progress below.
    host.putRecordingEffect("storyboard wipe", {0x0B, 2, 7, {{7, P::Float}, {500, P::Bool}}});
    scene.addTrack();
    scene.addClip(0, 0, 4 * kSecond);
    scene.addClip(0, 4 * kSecond, 8 * kSecond);
    // Over [3 s, 5 s) at half its length: the effect plays over [3.5 s, 4.5 s).
    scene.addTransition(0, 0, 3 * kSecond, 5 * kSecond, "storyboard wipe").durationRatio = 0.5f;
    // Both clips share the decoded frame; a missing clip frame becomes black.
    EXPECT_EQ(renderAndRelease(3400000), decoded);
    // 3.4 s lies inside the transition but ahead of its shortened window, so no effect may have
    // run.
    EXPECT_TRUE(host.renders.empty());
    renderAndRelease(3500000);
    renderAndRelease(4000000);
    // The window's end is exclusive: 4.5 s already shows the clip alone, while 3.5 s, its start,
    // was still drawn with progress 0.
    EXPECT_EQ(renderAndRelease(4500000), decoded);
    const auto wipes = host.rendersOf("storyboard wipe");
    ASSERT_EQ(wipes.size(), 2u);
    int64_t time = 0, start = 0, end = 0;
    wipes[1]->settings->GetTimes(&time, &start, &end);
    EXPECT_EQ(start, 3500000);
    EXPECT_EQ(end, 4500000);
    EXPECT_DOUBLE_EQ(wipes[0]->settings->GetFloatVal(7), 0.0);
    // (4.0 - 3.5) / (4.5 - 3.5) = 0.5: progress counts over the shortened window. Over the whole
    // transition 3.5 s would give 0.25 in place of the 0 expected above.
    EXPECT_NEAR(wipes[1]->settings->GetFloatVal(7), 0.5, 1e-6);
    EXPECT_TRUE(wipes[1]->settings->GetBooleanVal(500));
    EXPECT_EQ(wipes[1]->inputs, (std::vector<IEkVideoFrame*>{decoded, decoded}));
}

// A clip's positioner node (after a raw effect) gets the clip's own span, as
// the editor counts the windows of its animations: from the clip's start up
// to its end, which a transition on either side leaves where they are.
TEST_F(StreamingGraphNodes, APositionerGetsItsClipsOwnSpanBesideTransitions)
{
    host.putRecordingEffect("E");
    host.putRecordingEffect("positioner");
    host.putRecordingEffect("storyboard wipe", {0x0B, 2, 7, {{7, P::Float}, {500, P::Bool}}});
    scene.addTrack();
    for (const int64_t in : {0 * kSecond, 4 * kSecond}) {
        CGraphFakeClip& clip = scene.addClip(0, in, in + 4 * kSecond);
        clip.effects.push_back({8, "E", true});
        clip.effects.push_back({9, "positioner"});
        // The id picks the effect that is built as the positioner node, so it has to equal the id
        // of the effect pushed just before.
        clip.positionerId = 9;
    }
    scene.addTransition(0, 0, 3 * kSecond, 5 * kSecond, "storyboard wipe");
    using Span = std::pair<int64_t, int64_t>;
    // At 3.5 s the transition needs both clips, so the positioner runs twice. The first clip's
    // span still ends at 4 s and the second's still starts there, although the transition reaches
    // from 3 s to 5 s.
    const std::pair<int64_t, std::vector<Span>> cases[] = {
        {2 * kSecond, {{0, 4 * kSecond}}},
        {3500000, {{0, 4 * kSecond}, {4 * kSecond, 8 * kSecond}}},
        {6 * kSecond, {{4 * kSecond, 8 * kSecond}}},
    };
    for (const auto& [time, expected] : cases) {
        // The host adds to its list with every render; without this the spans of the earlier times
        // would be counted again.
        host.renders.clear();
        renderAndRelease(time);
        std::vector<Span> spans;
        for (const SGraphRecordedRender* render : host.rendersOf("positioner")) {
            int64_t now = 0, start = 0, end = 0;
            render->settings->GetTimes(&now, &start, &end);
            // The current time is handed over as timeline time, not counted from the clip's start.
            EXPECT_EQ(now, time);
            spans.emplace_back(start, end);
        }
        // Which of the two clips is rendered first does not matter here, so the spans are put in
        // order of their start before the comparison.
        std::sort(spans.begin(), spans.end());
        EXPECT_EQ(spans, expected) << time;
    }
}

TEST_F(StreamingGraphNodes, TransitionsWithoutProgressOrSettingsDrawNothing)
{
    // Each effect lacks one thing the wipe of the other tests has: this one names 0 as its
    // progress parameter, the next has 0x09 for flags where the others have 0x0B.
    host.putRecordingEffect("no progress", {0x0B, 2, 0});
    host.putRecordingEffect("no settings", {0x09, 2, 7});
    const std::pair<const char*, const char*> cases[] = {
        {"no progress", "Invalid progress parameter id!"},
        {"no settings", "Transtion effect has no effect settings!"}};
    for (const auto& c : cases) {
        // A scene compiles its timeline once, so each effect name needs a scene of its own; the
        // host is shared by both.
        CGraphTestScene transition(64, 36);
        transition.addTrack();
        transition.addClip(0, 0, 4 * kSecond);
        transition.addClip(0, 4 * kSecond, 8 * kSecond);
        transition.addTransition(0, 0, 3 * kSecond, 5 * kSecond, c.first);
        std::unique_ptr<CEkStreamingVideoGraph> graph(transition.graphAt(&host, 4 * kSecond));
        // Starts after the graph is built, so the message has to come from running the transition.
        EkLogCapture log;
        graph->pushSourceFrame(decoded, 0, false, nullptr);
        // Track 1 holds the incoming clip. A null frame still counts as delivered, so the graph
        // goes on to evaluate.
        graph->pushSourceFrame(nullptr, 1, false, nullptr);
        ASSERT_TRUE(graph->isEvaluated());
        // The graph counts as evaluated although the transition failed; the failure shows only as
        // a missing output and in the log.
        EXPECT_EQ(graph->takeOutput(), nullptr) << c.first;
        EXPECT_TRUE(log.contains(c.second)) << c.first;
    }
    // The missing incoming frame was replaced by black before the checks.
    EXPECT_EQ(host.blackFrames, 2);
}

struct SIntensityCase {
    float intensity;
    bool blend;
    const char* expected; // "input", "effect" or "fade"
};

TEST_F(StreamingGraphNodes, IntensityBlendsTheEffectResultWithItsInput)
{
    host.putRecordingEffect("E");
    host.putRecordingEffect("video fade", {0x0B, 2, 100, {{100, P::Float}, {200, P::Bool}}});
    scene.addTrack();
    CGraphFakeClip& clip = scene.addClip(0, 0, kSecond);
    clip.effects.push_back({1, "E"});
    // At 0 the input comes out untouched and at 1 the effect's own result. Anything between needs
    // the fade, and the blend flag asks for it even at full intensity.
    const SIntensityCase cases[] = {{0.0f, false, "input"},
                                    {1.0f, false, "effect"},
                                    {0.5f, false, "fade"},
                                    {1.0f, true, "fade"}};
    for (const SIntensityCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.intensity) + (c.blend ? " blend" : ""));
        host.renders.clear();
        // The clip asks this function for settings at each render, so replacing it changes the
        // next result without a new scene. It refers to the current case, which lives as long as
        // the loop.
        clip.fill = [&c](int64_t, IEkEffectSettings* settings) {
            settings->SetFilterIntensity(c.intensity);
            settings->SetIntensityBlendFlag(c.blend);
        };
        IEkVideoFrame* output = renderAndRelease(0);
        const auto fades = host.rendersOf("video fade");
        const std::string expected = c.expected;
        EXPECT_EQ(output == decoded, expected == "input");
        EXPECT_EQ(fades.size(), expected == "fade" ? 1u : 0u);
        // The "input" and "effect" cases end here, as there is no fade to look into.
        if (fades.empty())
            continue;
        // 100 is the parameter the fade names as its progress, so intensity 0.5 becomes a fade
        // that is half done.
        EXPECT_NEAR(fades[0]->settings->GetFloatVal(100), c.intensity, 1e-6);
        EXPECT_EQ(fades[0]->settings->GetBooleanVal(200), c.blend);
        ASSERT_EQ(fades[0]->inputs.size(), 2u);
        // The order matters: the fade runs from its first input to its second, so the untouched
        // picture comes first and more intensity shows more of the effect.
        EXPECT_EQ(fades[0]->inputs[0], decoded);
        EXPECT_EQ(fades[0]->inputs[1], host.rendersOf("E")[0]->output);
        EXPECT_EQ(output, fades[0]->output);
    }
}

TEST_F(StreamingGraphNodes, ARegionLimitsTheEffectThroughAMaskAndABlend)
{
    host.putRecordingEffect("E");
    host.putRecordingEffect("shape mask",
                            {0x0B, 1, 0, {{100, P::Float}, {200, P::Object}, {500, P::String}}});
    host.putRecordingEffect("storyboard",
                            {0x0B, 1, 0, {{300, P::Bool}, {110, P::String}, {120, P::String}}});
    host.putRecordingEffect("blend with mask", {0x0B, 3, 0, {{100, P::Bool}, {200, P::Bool}}});
    scene.addTrack();
    CGraphFakeClip& clip = scene.addClip(0, 0, kSecond);
    clip.effects.push_back({1, "E"});
    // Reference counted: the test keeps its own reference until the last line, because the fill
    // function below captures the bare pointer.
    auto* regions = new CEkMaskGeneratorRegionInfo;
    regions->regions().emplace_back();
    clip.fill = [regions](int64_t, IEkEffectSettings* settings) {
        settings->SetRegional(true);
        settings->SetRegionData(regions);
        settings->SetRegionalFeatherWidth(0.25f);
        settings->SetRegionCoordinateSystemType(1);
        settings->SetInverseRegion(true);
    };
    IEkVideoFrame* output = renderAndRelease(0);
    const auto masks = host.rendersOf("shape mask");
    const auto blends = host.rendersOf("blend with mask");
    ASSERT_EQ(masks.size(), 1u);
    ASSERT_EQ(blends.size(), 1u);
    // The mask is drawn at half the picture's size, 64x36 to 32x18, while the blend further down
    // is back at full width.
    EXPECT_EQ(masks[0]->width, 32);
    EXPECT_EQ(masks[0]->height, 18);
    EXPECT_NEAR(masks[0]->settings->GetFloatVal(100), 0.25, 1e-6);
    // Coordinate system type 1 reaches the mask effect as this word.
    EXPECT_EQ(masks[0]->settings->GetStringVal(500), CEkString("timeline"));
    CEkFxArbitraryData* data = nullptr;
    masks[0]->settings->GetArbDataVal(200, &data);
    // The region data is passed on as the same object, not a copy. Reading it back hands out a
    // reference, which has to be released here.
    EXPECT_EQ(data, regions);
    if (data)
        data->release();
    ASSERT_EQ(blends[0]->inputs.size(), 3u);
    // The blend takes the untouched picture, the effect's result and the mask, in this order;
    // swapping the first two would turn the region inside out.
    EXPECT_EQ(blends[0]->inputs[0], decoded);
    EXPECT_EQ(blends[0]->inputs[1], host.rendersOf("E")[0]->output);
    EXPECT_EQ(blends[0]->inputs[2], masks[0]->output);
    EXPECT_FALSE(blends[0]->settings->GetBooleanVal(100));
    // Carries the inverse flag set above.
    EXPECT_TRUE(blends[0]->settings->GetBooleanVal(200));
    EXPECT_EQ(output, blends[0]->output);
    EXPECT_EQ(blends[0]->width, 64);

    // A storyboard description draws the mask with "storyboard" instead.
    host.renders.clear();
    // Takes the place of the earlier function, so the region object is no longer used by the clip
    // and can be released at the end.
    clip.fill = [](int64_t, IEkEffectSettings* settings) {
        settings->SetRegional(true);
        settings->SetRegionStoryboardDescription(CEkString("<storyboard/>"));
        settings->SetRegionStoryboardResourceDir(CEkString("/res"));
    };
    renderAndRelease(0);
    const auto storyboards = host.rendersOf("storyboard");
    ASSERT_EQ(storyboards.size(), 1u);
    EXPECT_TRUE(storyboards[0]->settings->GetBooleanVal(300));
    EXPECT_EQ(storyboards[0]->settings->GetStringVal(110), CEkString("<storyboard/>"));
    EXPECT_EQ(storyboards[0]->settings->GetStringVal(120), CEkString("/res"));
    // Only the way the mask is drawn changes; the result still goes through the same blend.
    EXPECT_EQ(host.rendersOf("blend with mask").size(), 1u);
    regions->release();
}

TEST_F(StreamingGraphNodes, TheCompositorTakesAtMostItsMaximumOfFramedInputs)
{
    // 32 is the largest number of inputs the effect takes; one track more than that is added
    // below.
    host.putRecordingEffect("gpu_compositor",
                            {0x0B, 32, 0, {{-100, P::IntArray}, {-200, P::FloatArray}}});
    for (uint32_t track = 0; track < 33; ++track) {
        scene.addTrack();
        scene.addClip(track, 0, 2 * kSecond).properties["videoclip-blending-mode"] =
            CEkVariant(int(track % 4));
    }
    EkLogCapture log;
    // Too many layers give no picture at all, rather than one made of the first 32.
    EXPECT_EQ(renderAndRelease(0), nullptr);
    EXPECT_TRUE(log.contains("Exceed input frame count limit of compositor!"));
    EXPECT_TRUE(host.rendersOf("gpu_compositor").empty());
}

TEST_F(StreamingGraphNodes, ThirtyTwoLayersAreCompositedWithTheirModesAndFullOpacity)
{
    host.putRecordingEffect("gpu_compositor",
                            {0x0B, 32, 0, {{-100, P::IntArray}, {-200, P::FloatArray}}});
    for (uint32_t track = 0; track < 32; ++track) {
        scene.addTrack();
        scene.addClip(track, 0, kSecond).properties["videoclip-blending-mode"] =
            CEkVariant(int(track % 4));
    }
    EXPECT_NE(renderAndRelease(0), nullptr);
    const auto renders = host.rendersOf("gpu_compositor");
    // All layers go through a single render, not through a chain of compositors.
    ASSERT_EQ(renders.size(), 1u);
    IEkEffectSettings* settings = renders[0]->settings;
    ASSERT_EQ(renders[0]->inputs.size(), 32u);
    ASSERT_EQ(settings->GetIntArraySize(-100), 32);
    ASSERT_EQ(settings->GetFloatArraySize(-200), 32);
    for (int i = 0; i < 32; ++i) {
        // Element i belongs to track i, so layer 5 has mode 1. The repeating pattern makes a
        // shifted or reversed order visible.
        EXPECT_EQ(settings->GetIntArrayElement(-100, i), i % 4);
        // No clip sets an opacity, so each layer has to arrive with the full one.
        EXPECT_FLOAT_EQ(settings->GetFloatArrayElement(-200, i), 1.0f);
    }
}

// The caption parameters a timeline caption filter reports.
std::vector<SGraphTestParam> captionParams()
{
    // The settings a test writes or reads need their parameter declared here with the right type.
    // Of the flags, 600 is the editing overlay, 910 asks for the panoramic path, and 300 is
    // expected on the flat view that path draws.
    std::vector<SGraphTestParam> params = {{600, P::Bool}, {610, P::Bool},  {910, P::Bool},
                                           {300, P::Bool}, {130, P::Float}, {140, P::Float}};
    // 710 to 900 are the seven reported values; 920 to 990 describe the panoramic view.
    for (int32_t id : {710, 720, 730, 740, 750, 800, 900, 920, 930, 940, 950, 960, 970, 980, 990})
        params.push_back({id, P::Float});
    return params;
}

TEST_F(StreamingGraphNodes, CaptionsReportTheirValuesAndTheirEditingOverlay)
{
    host.putRecordingEffect("caption", {0x0B, 1, 0, captionParams()});
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    scene.timelineCallback.filters.push_back({30, "caption", 0, kSecond, true});
    scene.timelineCallback.fill = [](int64_t, IEkEffectSettings* settings) {
        settings->SetBooleanVal(610, true);
        // The order of this list is the order in which the values are reported. Each id gets its
        // own number, 710 gets 0.5 and 900 gets 6.5, so a swapped pair would show.
        const int32_t ids[] = {710, 720, 730, 740, 750, 800, 900};
        for (int i = 0; i < 7; ++i)
            settings->SetFloatVal(ids[i], 0.5 + i);
    };
    // The overlay needs both the seek and the request flag 0x2; the second render below keeps the
    // flag and drops the seek.
    renderAndRelease(0, true, 0x2);
    EXPECT_EQ(captionValues, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
    // The host is asked about the caption by its filter id, the 30 given above.
    EXPECT_EQ(host.admittedCaptions, std::vector<int64_t>{30});
    const auto renders = host.rendersOf("caption");
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_TRUE(renders[0]->settings->GetBooleanVal(600));
    // Not a seek: no overlay.
    renderAndRelease(0, false, 0x2);
    // Index 1 is the second render, as the list was not cleared. It is fetched again because the
    // new render added to the host's recordings.
    EXPECT_FALSE(host.rendersOf("caption")[1]->settings->GetBooleanVal(600));
}

TEST_F(StreamingGraphNodes, APanoramicCaptionDrawsAFlatViewMappedOntoThePicture)
{
    host.putRecordingEffect("caption", {0x0B, 1, 0, captionParams()});
    std::vector<SGraphTestParam> mapping;
    // Eleven parameters, 100 to 1100 in steps of 100.
    for (int32_t id = 100; id <= 1100; id += 100)
        mapping.push_back({id, P::Float});
    host.putRecordingEffect("panoramic mapping", {0x0B, 2, 0, mapping});
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    scene.timelineCallback.filters.push_back({30, "caption", 0, kSecond, true});
    scene.timelineCallback.fill = [](int64_t, IEkEffectSettings* settings) {
        settings->SetBooleanVal(910, true);
        // 920, 930 and 940 are angles in degrees, as the conversions below show; 950 is the view's
        // aspect ratio and 970 its scale.
        const std::pair<int32_t, double> values[] = {{920, 30.0}, {930, 10.0}, {940, 60.0},
                                                     {950, 2.0},  {960, 1.0},  {970, 1.5},
                                                     {980, 0.5},  {990, 15.0}};
        for (const auto& value : values)
            settings->SetFloatVal(value.first, value.second);
    };
    IEkVideoFrame* output = renderAndRelease(0);
    const auto views = host.rendersOf("caption");
    const auto maps = host.rendersOf("panoramic mapping");
    ASSERT_EQ(views.size(), 1u);
    ASSERT_EQ(maps.size(), 1u);
    SEkPanoramicCamera camera;
    // The expected camera is worked out with the engine's own helper, which takes radians. The
    // second angle is counted from the pole: 10 degrees becomes 90 - 10 = 80 degrees, about 1.396.
    SEkPanoramicCamera::setFieldOfView(1.5707964f - 10.0f * 0.017453292f, 30.0f * 0.017453292f,
                                       60.0f * 0.017453292f, 2.0f, &camera);
    uint32_t width = 0, height = 0;
    camera.viewSizeInPixels(64, 36, &width, &height);
    // The scale of 1.5 is applied to the whole-pixel size and the result is cut off, not rounded:
    // a width of 21 would give 31.
    EXPECT_EQ(views[0]->width, int32_t(float(width) * 1.5f));
    EXPECT_EQ(views[0]->height, int32_t(float(height) * 1.5f));
    EXPECT_TRUE(views[0]->settings->GetBooleanVal(300));
    // The aspect ratio of 2 is divided by the horizontal span per horizontal angle, which evens
    // out the stretch the mapping brings in.
    EXPECT_NEAR(views[0]->settings->GetFloatVal(130),
                2.0 / (camera.horizontalSpan / camera.horizontalAngle), 1e-5);
    IEkEffectSettings* settings = maps[0]->settings;
    EXPECT_NEAR(settings->GetFloatVal(500), 30.0, 1e-6);
    EXPECT_NEAR(settings->GetFloatVal(600), 10.0, 1e-6);
    // 57.29578 turns radians into degrees. The mapping takes the horizontal span but the vertical
    // angle, so the two cannot be swapped for their counterparts.
    EXPECT_NEAR(settings->GetFloatVal(700), camera.horizontalSpan * 57.29578f, 1e-3);
    EXPECT_NEAR(settings->GetFloatVal(800), camera.verticalAngle * 57.29578f, 1e-3);
    EXPECT_NEAR(settings->GetFloatVal(900), 1.5, 1e-6);
    EXPECT_NEAR(settings->GetFloatVal(1000), 0.5, 1e-6);
    EXPECT_NEAR(settings->GetFloatVal(1100), 15.0, 1e-6);
    ASSERT_EQ(maps[0]->inputs.size(), 2u);
    // The picture is the first input, and the result has its width again, whatever size the flat
    // view was drawn at.
    EXPECT_EQ(maps[0]->inputs[0], decoded);
    EXPECT_EQ(maps[0]->width, 64);
    EXPECT_NE(output, decoded);
}

TEST_F(StreamingGraphNodes, ATrackWithoutCallbackLosesItsLayer)
{
    host.putRecordingEffect("gpu_compositor",
                            {0x0B, 32, 0, {{-100, P::IntArray}, {-200, P::FloatArray}}});
    host.putRecordingEffect("F");
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    // Each description track compiles into two streaming tracks, so this second one, index 1 in
    // the description, is found at index 2 below.
    scene.addTrack().filters.push_back({10, "F"});
    scene.addClip(1, 0, kSecond);
    // Built by hand instead of through render(), because the callback has to be there during the
    // build and be gone when the frames arrive.
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
    // The project track went away after the build.
    scene.timeline()->getVideoTrack(2)->callback = nullptr;
    EkLogCapture log;
    // Only the first track of each pair holds a clip here, hence 0 and 2.
    for (int32_t track : {0, 2})
        graph->pushSourceFrame(decoded, track, false, nullptr);
    EXPECT_TRUE(log.contains("Callback is missing!"));
    const auto renders = host.rendersOf("gpu_compositor");
    ASSERT_EQ(renders.size(), 1u);
    // Just the layer of the broken track is dropped; the compositor still runs with the other one.
    EXPECT_EQ(renders[0]->inputs, std::vector<IEkVideoFrame*>{decoded});
}

TEST_F(StreamingGraphNodes, ATimelineFilterWithoutTimelineCallbackYieldsNothing)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    // Serves only as the owner that the node below needs; it is never given any frames.
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
    // The null callback is the point of the test: the scene's own timeline always carries one.
    CEkEngineTimeline bare(scene.resolution, {25, 1}, 1, 48000, 2, nullptr);
    CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(&bare);
    EkLogCapture log;
    {
        // The inner scope ends the node before its timeline is released and before the graph goes.
        CEkStreamingTimelineFilterNode node(graph.get(), 1, CEkByteArray("G"), timeline, 20, false);
        EXPECT_EQ(node.process(), nullptr);
    }
    EXPECT_TRUE(log.contains("Timeline call is missing!"));
    timeline->release();
}

TEST_F(StreamingGraphNodes, AnEffectThatCannotBeCreatedYieldsNothing)
{
    scene.addTrack();
    // No effect is registered under this name, so creating it fails when the graph runs.
    scene.addClip(0, 0, kSecond).effects.push_back({1, "no such effect"});
    EkLogCapture log;
    // The clip does not fall back to its unfiltered picture.
    EXPECT_EQ(renderAndRelease(0), nullptr);
    EXPECT_TRUE(log.contains("Failed to create video effect no such effect"));
}

} // namespace
