// Evaluation: frames pushed in any order, nodes freed as they run, the
// timeline frame cache, fences and the half-float output.
#include "engine/core/thread/EkThread.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/graph/EkStreamingSourceNode.h"
#include "tests/engine/streaming/graph/EkGraphTestHost.h"
#include "tests/engine/streaming/graph/EkGraphTestScene.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Counted frames released with the holder.
struct SFrames {
    ~SFrames()
    {
        for (IEkVideoFrame* frame : frames)
            frame->Release();
    }
    IEkVideoFrame* add(IEkVideoFrame* frame)
    {
        frames.push_back(frame);
        return frame;
    }
    std::vector<IEkVideoFrame*> frames;
};

class StreamingVideoGraph : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.putRecordingEffect("gpu_compositor", {0x0B,
                                                   32,
                                                   0,
                                                   {{-100, SGraphTestParam::IntArray},
                                                    {-200, SGraphTestParam::FloatArray}}});
        host.putRecordingEffect("G");
    }
    // Three tracks composited under the timeline filter G.
    void threeTracks()
    {
        for (uint32_t track = 0; track < 3; ++track) {
            scene.addTrack();
            scene.addClip(track, 0, kSecond);
        }
        scene.timelineCallback.filters.push_back({20, "G"});
    }
    // The output of the graph, with a new reference.
    static IEkVideoFrame* output(const CEkStreamingVideoGraph& graph) { return graph.takeOutput(); }

    CGraphTestHost host{true};
    CGraphTestScene scene{64, 36};
    SFrames frames;
};

TEST_F(StreamingVideoGraph, FramesPushedInEveryOrderReachTheCompositorInTrackOrder)
{
    threeTracks();
    IEkVideoFrame* decoded[3] = {frames.add(host.newFrame(64, 36)),
                                 frames.add(host.newFrame(64, 36)),
                                 frames.add(host.newFrame(64, 36))};
    std::vector<int> order = {0, 1, 2};
    do {
        host.renders.clear();
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
        ASSERT_TRUE(graph);
        // Three sources, the compositor and G.
        ASSERT_EQ(graph->nodes().size(), 5u);
        for (size_t pushed = 0; pushed < order.size(); ++pushed) {
            EXPECT_FALSE(graph->isEvaluated());
            graph->pushSourceFrame(decoded[order[pushed]], 2 * order[pushed], false, nullptr);
            // Each source node runs and is freed at once; the compositor
            // and G wait for the last one.
            EXPECT_EQ(graph->nodes().size(), pushed + 1 < order.size() ? 4 - pushed : 0u);
        }
        ASSERT_TRUE(graph->isEvaluated());
        EXPECT_TRUE(graph->producedFrame());
        const auto compositor = host.rendersOf("gpu_compositor");
        ASSERT_EQ(compositor.size(), 1u);
        EXPECT_EQ(compositor[0]->inputs, std::vector<IEkVideoFrame*>(decoded, decoded + 3));
        const auto filter = host.rendersOf("G");
        ASSERT_EQ(filter.size(), 1u);
        SFrames held;
        EXPECT_NE(held.add(output(*graph)), nullptr);
        EXPECT_NE(filter[0]->inputs[0], decoded[0]);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(StreamingVideoGraph, RefusedAndLateFramesChangeNothing)
{
    threeTracks();
    IEkVideoFrame* frame = frames.add(host.newFrame(64, 36));
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
    ASSERT_TRUE(graph);
    EkLogCapture log;
    graph->pushSourceFrame(frame, 7, false, nullptr);
    EXPECT_TRUE(log.contains("Can't find source node whose track index is 7"));
    graph->pushSourceFrame(frame, 0, false, nullptr);
    // The track's source node is gone: a second frame for it is refused.
    graph->pushSourceFrame(frame, 0, false, nullptr);
    EXPECT_TRUE(log.contains("Can't find source node whose track index is 0"));
    EXPECT_EQ(graph->nodes().size(), 4u);
    graph->pushSourceFrame(nullptr, 2, false, nullptr);
    graph->pushSourceFrame(nullptr, 4, false, nullptr);
    ASSERT_TRUE(graph->isEvaluated());
    // After evaluation frames are ignored without a message.
    EkLogCapture after;
    graph->pushSourceFrame(frame, 4, false, nullptr);
    EXPECT_FALSE(after.contains("Can't find"));
    // Only one layer had a frame.
    EXPECT_EQ(host.rendersOf("gpu_compositor")[0]->inputs.size(), 1u);
}

// A track filter's file plays on the A and the B half of its track, and the
// filter takes one of them: the other's frames arrive every frame and are
// dropped without a message, while the graph still evaluates.
TEST_F(StreamingVideoGraph, TheTwinAuxiliaryTrackOfATrackFilterIsKnown)
{
    host.putRecordingEffect("F");
    CGraphFakeTrack& track = scene.addTrack();
    track.filters.push_back({10, "F", 0, INT64_MAX, false, false, false, {"f.png"}});
    scene.addClip(0, 0, kSecond);
    IEkVideoFrame* frame = frames.add(host.newFrame(64, 36));
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
    ASSERT_TRUE(graph);
    ASSERT_EQ(EkDumpGraph(*graph), "track fx F #10\n"
                                   "  source 0\n"
                                   "  aux source 2\n");
    EkLogCapture log;
    for (int32_t trackIndex : {3, 0, 2})
        graph->pushSourceFrame(frame, trackIndex, false, nullptr);
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(graph->isEvaluated());
    // A track the timeline does not have is still reported.
    std::unique_ptr<CEkStreamingVideoGraph> next(scene.graphAt(&host, 0));
    next->pushSourceFrame(frame, 9, false, nullptr);
    EXPECT_TRUE(log.contains("Can't find source node whose track index is 9"));
}

TEST_F(StreamingVideoGraph, ConnectRefusesWhatWouldBreakTheTree)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
    CEkStreamingSourceNode a(graph.get(), 10, false);
    CEkStreamingSourceNode b(graph.get(), 11, false);
    CEkStreamingSourceNode c(graph.get(), 12, false);
    EXPECT_FALSE(CEkBaseStreamingGraphNode::connect(&a, &a, 0));
    EXPECT_FALSE(CEkBaseStreamingGraphNode::connect(&a, &b, 1));
    EXPECT_TRUE(CEkBaseStreamingGraphNode::connect(&a, &b, 0));
    // a already feeds b; b's slot already has its producer.
    EXPECT_FALSE(CEkBaseStreamingGraphNode::connect(&a, &c, 0));
    EXPECT_FALSE(CEkBaseStreamingGraphNode::connect(&c, &b, 0));
    EXPECT_EQ(a.consumer(), &b);
    EXPECT_EQ(b.input(0).producer, &a);
}

TEST_F(StreamingVideoGraph, ASourceOnlyGraphOutputsTheSourceFrameItself)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    IEkVideoFrame* frame = frames.add(host.newFrame(64, 36));
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
    graph->pushSourceFrame(frame, 0, false, nullptr);
    ASSERT_TRUE(graph->isEvaluated());
    SFrames held;
    EXPECT_EQ(held.add(output(*graph)), frame);
    EXPECT_FALSE(graph->producedFrame());
    EXPECT_TRUE(graph->nodes().empty());
}

// The half-float table: gain and HDR mode decide whether the root's result
// is redrawn into a half-float frame.
struct SHalfFloatCase {
    int32_t pixelFormat;
    int hdrMode;
    float gain;
    bool redrawn;
};

TEST_F(StreamingVideoGraph, TheRootRedrawsIntoHalfFloatByGainAndHdrMode)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    const SHalfFloatCase cases[] = {
        {13, 0, 1.0f, false},   {13, 0, 2.0f, true},  {12, 1, 1.0f, false}, {12, 1, 2.0f, true},
        {12, 1, 1.005f, false}, {13, 1, 2.0f, false}, {12, 0, 2.0f, false},
    };
    for (const SHalfFloatCase& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.pixelFormat) + " hdr " +
                     std::to_string(c.hdrMode) + " gain " + std::to_string(c.gain));
        IEkVideoFrame* frame = frames.add(host.newFrame(64, 36, c.pixelFormat));
        std::unique_ptr<CEkStreamingVideoGraph> graph(
            scene.graphAt(&host, 0, false, 0, c.gain, c.hdrMode));
        graph->pushSourceFrame(frame, 0, false, nullptr);
        SFrames held;
        IEkVideoFrame* result = held.add(output(*graph));
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result != frame, c.redrawn);
        EXPECT_EQ(graph->producedFrame(), c.redrawn);
        EXPECT_EQ(result->GetPixelFormat(), c.redrawn ? 13 : c.pixelFormat);
    }
}

TEST_F(StreamingVideoGraph, OnlyFramesOfOtherThreadsAreFenced)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond).effects.push_back({1, "E"});
    host.putRecordingEffect("E");
    CEkThread other;
    auto* foreign = new CGraphForeignFrame(64, 36, &other);
    frames.add(foreign);
    IEkVideoFrame* own = frames.add(host.newFrame(64, 36));
    for (IEkVideoFrame* frame : {static_cast<IEkVideoFrame*>(foreign), own}) {
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
        std::vector<IEkVideoFrame*> fences;
        graph->pushSourceFrame(frame, 0, false, &fences);
        ASSERT_TRUE(graph->isEvaluated());
        // E rendered a frame of its own: its input is checked, and only
        // the foreign one needs a fence.
        EXPECT_EQ(fences, frame == own ? std::vector<IEkVideoFrame*>()
                                       : std::vector<IEkVideoFrame*>{frame});
        for (IEkVideoFrame* fenced : fences)
            fenced->Release();
    }
}

TEST_F(StreamingVideoGraph, TheTimelineFrameCacheStoresAndReplacesTheChainBelowTheFilter)
{
    threeTracks();
    IEkVideoFrame* decoded = frames.add(host.newFrame(64, 36));
    // Nothing cached yet for key 5: the node below G keeps its output.
    scene.timelineCallback.cacheKey = 5;
    scene.timelineCallback.cachedFilterId = 20;
    scene.timelineCallback.cachedTime = 0;
    {
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
        EXPECT_TRUE(graph->usesFrameCache());
        EXPECT_FALSE(graph->trackChainHasCachedOutput(0));
        for (int32_t track : {0, 2, 4})
            graph->pushSourceFrame(decoded, track, false, nullptr);
        ASSERT_TRUE(graph->isEvaluated());
        EXPECT_EQ(scene.timelineCallback.stores, std::vector<std::string>{"5 frame"});
    }
    IEkVideoFrame* cached = nullptr;
    ASSERT_GE(scene.timelineCallback.cachedObject->QueryInterface(
                  EkIID_IEkVideoFrame, reinterpret_cast<void**>(&cached)),
              0);
    frames.add(cached);
    // With the frame cached, one frame pushed with the cache replaces the
    // whole chain: the compositor never runs and G draws over a copy.
    host.renders.clear();
    {
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, 0));
        ASSERT_TRUE(graph->trackChainHasCachedOutput(0));
        graph->pushSourceFrame(decoded, 0, true, nullptr);
        EXPECT_FALSE(graph->isEvaluated());
        graph->pushSourceFrame(decoded, 2, true, nullptr);
        graph->pushSourceFrame(decoded, 4, true, nullptr);
        ASSERT_TRUE(graph->isEvaluated());
        EXPECT_TRUE(host.rendersOf("gpu_compositor").empty());
        const auto filter = host.rendersOf("G");
        ASSERT_EQ(filter.size(), 1u);
        EXPECT_NE(filter[0]->inputs[0], nullptr);
        EXPECT_NE(filter[0]->inputs[0], cached);
    }
    // At another time the entry is given up.
    scene.timelineCallback.stores.clear();
    std::unique_ptr<CEkStreamingVideoGraph> later(scene.graphAt(&host, kSecond / 2));
    EXPECT_FALSE(later->usesFrameCache());
    EXPECT_EQ(scene.timelineCallback.stores, std::vector<std::string>{"5 none"});
}

TEST_F(StreamingVideoGraph, ANestedTimelineGraphDeliversThroughItsTimelineSourceNode)
{
    scene.addTrack();
    scene.addClip(0, 0, kSecond, EkEngineMediaTimeline);
    scene.addTrack();
    scene.addClip(1, 0, kSecond);
    CGraphTestScene nested(64, 36);
    nested.addTrack();
    nested.addClip(0, 0, kSecond);
    // Positioners of the nested clip pass frames of the output's geometry.
    IEkVideoFrame* top = frames.add(host.newFrame(64, 36));
    IEkVideoFrame* inner = frames.add(host.newFrame(64, 36));
    std::unique_ptr<CEkStreamingVideoGraph> parent(scene.graphAt(&host, 0));
    std::unique_ptr<CEkStreamingVideoGraph> child(nested.graphAt(&host, 0));
    parent->setRootGraph(parent.get());
    EXPECT_FALSE(parent->hasReadySource());
    parent->pushSourceFrame(top, 2, false, nullptr);
    EXPECT_FALSE(parent->evaluateReadySources());
    ASSERT_TRUE(parent->linkSubGraph(0, child.get()));
    EXPECT_FALSE(parent->linkSubGraph(2, child.get()));
    child->setRootGraph(parent.get());
    child->pushSourceFrame(inner, 0, false, nullptr);
    ASSERT_TRUE(child->isEvaluated());
    EXPECT_TRUE(parent->hasReadySource());
    EXPECT_TRUE(parent->evaluateReadySources());
    ASSERT_TRUE(parent->isEvaluated());
    const auto compositor = host.rendersOf("gpu_compositor");
    ASSERT_EQ(compositor.size(), 1u);
    EXPECT_EQ(compositor[0]->inputs, (std::vector<IEkVideoFrame*>{inner, top}));
}

} // namespace

// An evaluated graph serves a later frame only where every choice of its
// build still holds (the same timeline, output and flags, no seek, no
// timeline frame cache, each filter on the same side of its span), and a
// restart renders that frame through the same nodes like a new graph.
TEST_F(StreamingVideoGraph, ServesLaterFramesOnlyWhileItsBuildHolds)
{
    threeTracks();
    // A second filter from half a second on.
    scene.timelineCallback.filters.push_back({21, "G", kSecond / 2, kSecond});
    IEkVideoFrame* decoded = frames.add(host.newFrame(64, 36));
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, kSecond / 10));
    ASSERT_TRUE(graph);
    const std::string built = EkDumpGraph(*graph);
    auto evaluate = [&] {
        for (int32_t track : {0, 2, 4})
            graph->pushSourceFrame(decoded, track, false, nullptr);
        return graph->isEvaluated();
    };
    SEkStreamingOperation request;
    request.setTimeline(scene.timeline());
    request.topLevel = true;
    request.resolution = scene.resolution;
    request.streamTime = kSecond / 5;
    EXPECT_FALSE(graph->canServe(request)) << "before its output exists";
    ASSERT_TRUE(evaluate());

    struct Case {
        const char* what;
        int64_t time;
        bool seek;
        bool topLevel;
        int32_t flags;
        uint32_t width;
        bool serves;
    };
    const Case cases[] = {
        {"later in the stretch", kSecond / 5, false, true, 0, 64, true},
        {"earlier in the stretch", 0, false, true, 0, 64, true},
        {"where the second filter starts", kSecond / 2, false, true, 0, 64, false},
        {"a seek", kSecond / 5, true, true, 0, 64, false},
        {"a nested timeline's request", kSecond / 5, false, false, 0, 64, false},
        {"other request flags", kSecond / 5, false, true, EkRequestHostOutputFrames, 64, false},
        {"another output size", kSecond / 5, false, true, 0, 32, false},
    };
    for (const Case& c : cases) {
        SEkStreamingOperation asked;
        asked.setTimeline(scene.timeline());
        asked.resolution = scene.resolution;
        asked.streamTime = c.time;
        asked.seek = c.seek;
        asked.topLevel = c.topLevel;
        asked.requestFlags = c.flags;
        asked.resolution.imageWidth = c.width;
        EXPECT_EQ(graph->canServe(asked), c.serves) << c.what;
    }
    scene.timelineCallback.cacheKey = 5;
    EXPECT_FALSE(graph->canServe(request)) << "with the timeline frame cache in play";
    scene.timelineCallback.cacheKey = -1;
    ASSERT_TRUE(graph->canServe(request));

    host.renders.clear();
    graph->restart(request);
    EXPECT_FALSE(graph->isEvaluated());
    EXPECT_EQ(graph->streamTime(), kSecond / 5);
    EXPECT_EQ(graph->nodes().size(), 5u);
    EXPECT_EQ(graph->sources().size(), 3u);
    EXPECT_EQ(EkDumpGraph(*graph), built);
    ASSERT_TRUE(evaluate());
    EXPECT_EQ(host.rendersOf("gpu_compositor").size(), 1u);
    ASSERT_EQ(host.rendersOf("G").size(), 1u);
    SFrames held;
    EXPECT_NE(held.add(output(*graph)), nullptr);
    // Kept for reuse, it holds no frame.
    graph->releaseResults();
    EXPECT_EQ(output(*graph), nullptr);
    EXPECT_TRUE(graph->canServe(request));
    graph->limitReuse(0, kSecond / 5);
    EXPECT_FALSE(graph->canServe(request)) << "past the end of its section";
}

// A restarted graph fills the settings of its transition and timeline filter
// again in the objects of the frame before when nothing else holds them, and
// they read as fresh settings filled for the new frame only; settings still
// held elsewhere are left as they are and replaced.
TEST_F(StreamingVideoGraph, ARestartRefillsOnlyUnsharedSettingsAndAsFreshOnes)
{
    using P = SGraphTestParam;
    constexpr int32_t kProgress = 7;
    constexpr int32_t kExtra = 8;
    constexpr int32_t kFilterValue = 30;
    host.putRecordingEffect("wipe",
                            {0x0B, 2, kProgress, {{kProgress, P::Float}, {kExtra, P::Float}}});
    host.putRecordingEffect("H", {0x0B, 4, 0, {{kFilterValue, P::Float}}});
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    scene.addClip(0, kSecond, 2 * kSecond);
    CGraphFakeTransition& wipe = scene.addTransition(0, 0, kSecond / 2, 3 * kSecond / 2, "wipe");
    scene.timelineCallback.filters.push_back({20, "H"});
    // The values of the frame, set only while `fill` holds.
    bool fill = true;
    wipe.fill = [&](int64_t, IEkEffectSettings* settings) {
        if (fill)
            settings->SetFloatVal(kExtra, 0.75);
    };
    scene.timelineCallback.fill = [&](int64_t, IEkEffectSettings* settings) {
        if (fill) {
            settings->SetFloatVal(kFilterValue, 0.25);
            settings->SetRegionStoryboardDescription(CEkString("<storyboard/>"));
        }
    };
    IEkVideoFrame* decoded = frames.add(host.newFrame(64, 36));
    std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, kSecond / 2));
    ASSERT_TRUE(graph);
    // The settings each effect rendered with at a time, with what the fill
    // set and the transition's progress.
    struct SSeen {
        IEkEffectSettings* wipe;
        IEkEffectSettings* filter;
    };
    auto frameAt = [&](int64_t time) -> SSeen {
        SEkStreamingOperation request;
        request.setTimeline(scene.timeline());
        request.topLevel = true;
        request.resolution = scene.resolution;
        request.streamTime = time;
        if (graph->isEvaluated())
            graph->restart(request);
        for (int32_t track : {0, 1})
            graph->pushSourceFrame(decoded, track, false, nullptr);
        EXPECT_TRUE(graph->isEvaluated());
        const auto wipes = host.rendersOf("wipe");
        const auto filters = host.rendersOf("H");
        if (wipes.empty() || filters.empty())
            return {nullptr, nullptr};
        return {wipes.back()->settings, filters.back()->settings};
    };
    auto expectFilled = [&](const SSeen& seen, double progress, bool filled, const char* what) {
        ASSERT_TRUE(seen.wipe && seen.filter) << what;
        EXPECT_NEAR(seen.wipe->GetFloatVal(kProgress), progress, 1e-9) << what;
        EXPECT_EQ(seen.wipe->GetFloatVal(kExtra), filled ? 0.75 : 0.0) << what;
        EXPECT_EQ(seen.filter->GetFloatVal(kFilterValue), filled ? 0.25 : 0.0) << what;
        EXPECT_EQ(seen.filter->GetRegionStoryboardDescription().isEmpty(), !filled) << what;
    };

    const SSeen first = frameAt(kSecond / 2);
    expectFilled(first, 0.0, true, "first frame");
    // The records of the first frame still hold its settings.
    fill = false;
    const SSeen second = frameAt(3 * kSecond / 4);
    EXPECT_NE(second.wipe, first.wipe);
    EXPECT_NE(second.filter, first.filter);
    expectFilled(first, 0.0, true, "first frame, held");
    expectFilled(second, 0.25, false, "second frame");
    // With the records let go, the next frame refills the same objects.
    host.renders.clear();
    fill = true;
    const SSeen third = frameAt(kSecond);
    EXPECT_EQ(third.wipe, second.wipe);
    EXPECT_EQ(third.filter, second.filter);
    expectFilled(third, 0.5, true, "third frame");
    host.renders.clear();
    fill = false;
    const SSeen fourth = frameAt(5 * kSecond / 4);
    EXPECT_EQ(fourth.wipe, third.wipe);
    expectFilled(fourth, 0.75, false, "fourth frame, refilled without the third's values");
}
