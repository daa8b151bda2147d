#include "tests/engine/project/effects/EkFxTestEngine.h"
#include "tests/engine/streaming/EkRecordingVideoEffect.h"
#include "tests/engine/streaming/processor/EkPassThroughVideoEffect.h"
#include "tests/engine/streaming/processor/EkVideoProcessorTestRig.h"
#include "tests/support/EkLogCapture.h"

#include "engine/effects/color/EkVideoFade.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/effects/geometry/EkGpuCompositor.h"
#include "engine/render/frames/EkBaseVideoFrame.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>

namespace {

// Timeline filters that hand out an engine effect each, recording what the
// processor does to them.
class EkCaptionTimelineCallback final : public SEkTimelineCallback {
public:
    void getTimelineFilterIds(std::vector<int64_t>* listed) override { *listed = ids; }
    bool getTimelineFilterInfo(int64_t id, SEkTimelineFilterInfo* info) override
    {
        auto& effect = effects[id];
        if (!effect)
            effect = std::make_unique<EkRecordingEngineEffect>(std::to_string(id), &journal);
        effect->AddRef();
        info->engineEffect = effect.get();
        return true;
    }
    bool setupTimelineFilterSettings(int64_t, IEkEffectSettings*) override { return false; }
    int64_t queryCachedEngineObject(int64_t* first, int64_t* second, IUnknown** object) override
    {
        *first = -1;
        *second = INT64_MIN;
        *object = nullptr;
        return -1;
    }
    void storeCachedEngineObject(int64_t, IUnknown*) override {}

    std::vector<int64_t> ids;
    std::vector<std::string> journal;
    std::map<int64_t, std::unique_ptr<EkRecordingEngineEffect>> effects;
};

// A host frame whose pixels are nowhere, which no upload can take.
class EkPlanelessHostFrame : public CEkBaseVideoFrame {
public:
    EkPlanelessHostFrame()
    {
        m_pixelFormat = EK_PIXFMT_RGBA;
        m_memoryLocation = EkMemoryLocationHost;
        m_imagePosition = {64, 36, 0, 0};
    }
    EkResult GetHostPlanes(SEkImagePlanes* planes) override
    {
        *planes = SEkImagePlanes();
        return EkOk;
    }
    CXraTexture* GetTexture() override { return nullptr; }
};

class EkStreamingVideoProcessorTest : public ::testing::Test {
protected:
    EkVideoProcessorRig& rig(uint32_t flags = 0)
    {
        if (!m_rig)
            m_rig = std::make_unique<EkVideoProcessorRig>(flags);
        return *m_rig;
    }

    std::unique_ptr<EkVideoProcessorRig> m_rig;
};

} // namespace

// A top-level request whose timeline has nothing at the time goes out as a
// transparent black RGBA8 frame of the request's size, and its credit comes
// back.
TEST_F(EkStreamingVideoProcessorTest, NoClipGivesBlackFrame)
{
    EkProcessorTestTimeline timeline(1, 64, 36);
    timeline.addClip(0, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    ASSERT_NE(compiled, nullptr);
    EkVideoProcessorRig& r = rig();
    ASSERT_TRUE(r.engine->takeVideoCredit());

    r.request(compiled, 1, 0, true, 2 * kSecond);

    ASSERT_EQ(r.grabber.frames.size(), 1u);
    IEkVideoFrame* black = r.grabber.frames[0].get();
    ASSERT_NE(black, nullptr);
    SEkImagePosition rect;
    black->GetImagePosition(&rect);
    EXPECT_EQ(rect.width, 64);
    EXPECT_EQ(rect.height, 36);
    EXPECT_EQ(EkRgbaPixel(black, 0, 0), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(EkRgbaPixel(black, 63, 35), std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(r.grabber.times[0], 2 * kSecond);
    EXPECT_EQ(r.engine->videoCredits(), CEkStreamingEngine::kDefaultPipelineDepth);
    EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
}

// One clip: the frame waits for its source frame and goes out once.
TEST_F(EkStreamingVideoProcessorTest, SingleClipFrameDeliveredOnce)
{
    EkProcessorTestTimeline timeline(1, 64, 36);
    timeline.addClip(0, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    CEkVideoFrameRef red;
    *red.receive() = r.solidFrame(64, 36, 255, 0, 0);

    r.request(compiled, 7, 0, true, kSecond / 2);
    EXPECT_TRUE(r.grabber.frames.empty());
    EXPECT_EQ(r.processor->pendingFrameCount(), 1u);
    r.frame(red.get(), 7, 0, 0, kSecond / 2);

    ASSERT_EQ(r.grabber.frames.size(), 1u);
    ASSERT_NE(r.grabber.frames[0].get(), nullptr);
    EXPECT_EQ(EkRgbaPixel(r.grabber.frames[0].get(), 10, 10), std::vector<int>({255, 0, 0, 255}));
    EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
}

// An output frame of a top timeline holding a nested timeline clip N on
// track 0 and a clip V on track 2 is delivered once, after N's graph is
// evaluated, and every graph of the frame is gone afterwards. A nested
// timeline with nothing at the time leaves its layer empty, and the frame
// still goes out.
TEST_F(EkStreamingVideoProcessorTest, NestedTimelineFrameDeliveredOnce)
{
    EkProcessorTestTimeline nested(1, 64, 36);
    nested.addClip(0, 0, kSecond);
    CEkStreamingTimeline* nestedCompiled = nested.compile();
    EkProcessorTestTimeline top(2, 64, 36);
    top.addNested(0, 5, 0, 2 * kSecond);
    top.addClip(1, 0, 2 * kSecond);
    CEkStreamingTimeline* topCompiled = top.compile();
    ASSERT_NE(nestedCompiled, nullptr);
    ASSERT_NE(topCompiled, nullptr);
    EkVideoProcessorRig& r = rig();
    CEkVideoFrameRef green, blue;
    *green.receive() = r.solidFrame(64, 36, 0, 255, 0);
    *blue.receive() = r.solidFrame(64, 36, 0, 0, 255);

    struct Case {
        int64_t time;
        bool nestedHasClip;
    };
    for (const Case& c : {Case{kSecond / 2, true}, Case{3 * kSecond / 2, false}}) {
        SCOPED_TRACE(c.time);
        r.grabber.frames.clear();
        r.request(topCompiled, 1, 0, true, c.time);
        r.frame(blue.get(), 1, 2, 0, c.time);
        r.request(nestedCompiled, 1, 1, false, c.time);
        EXPECT_TRUE(r.grabber.frames.empty());
        r.link(1, 0, 1, 0);
        if (c.nestedHasClip) {
            EXPECT_TRUE(r.grabber.frames.empty());
            r.frame(green.get(), 1, 0, 1, c.time);
        }
        ASSERT_EQ(r.grabber.frames.size(), 1u);
        ASSERT_NE(r.grabber.frames[0].get(), nullptr);
        // V lies over N.
        EXPECT_EQ(EkRgbaPixel(r.grabber.frames[0].get(), 32, 18),
                  std::vector<int>({0, 0, 255, 255}));
        EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
    }
}

// Link events that come late or find no top graph: a nested graph whose
// frames all arrived before its link is delivered at the link (the output
// frame and its credit are not lost), and nested graphs of a top timeline
// that already went out black are let go at their link.
TEST_F(EkStreamingVideoProcessorTest, NestedLinkAfterItsFramesOrAfterBlack)
{
    EkProcessorTestTimeline nested(1, 64, 36);
    nested.addClip(0, 0, 3 * kSecond);
    CEkStreamingTimeline* nestedCompiled = nested.compile();
    EkProcessorTestTimeline top(2, 64, 36);
    top.addNested(0, 5, 0, 2 * kSecond);
    top.addClip(1, 0, 2 * kSecond);
    CEkStreamingTimeline* topCompiled = top.compile();
    EkVideoProcessorRig& r = rig();
    CEkVideoFrameRef green, blue;
    *green.receive() = r.solidFrame(64, 36, 0, 255, 0);
    *blue.receive() = r.solidFrame(64, 36, 0, 0, 255);

    r.request(topCompiled, 1, 0, true, kSecond / 2);
    r.request(nestedCompiled, 1, 1, false, kSecond / 2);
    r.frame(green.get(), 1, 0, 1, kSecond / 2);
    r.frame(blue.get(), 1, 2, 0, kSecond / 2);
    EXPECT_TRUE(r.grabber.frames.empty());
    r.link(1, 0, 1, 0);
    ASSERT_EQ(r.grabber.frames.size(), 1u);
    EXPECT_EQ(r.processor->pendingFrameCount(), 0u);

    // Nothing on the top timeline at 2.5 s: black at once.
    r.request(topCompiled, 2, 0, true, 5 * kSecond / 2);
    ASSERT_EQ(r.grabber.frames.size(), 2u);
    r.request(nestedCompiled, 2, 1, false, 5 * kSecond / 2);
    EXPECT_EQ(r.processor->pendingFrameCount(), 1u);
    r.link(2, 0, 1, 0);
    EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
    EXPECT_EQ(r.grabber.frames.size(), 2u);
}

// More output frames in flight than the processor keeps room for, finished
// in an order of their own: each source frame reaches its own frame's
// graph, each frame goes out once, at its time and with its top track's
// picture, and the others stay pending.
TEST_F(EkStreamingVideoProcessorTest, FramesInFlightFinishInAnyOrder)
{
    EkProcessorTestTimeline timeline(2, 64, 36);
    timeline.addClip(0, 0, kSecond);
    timeline.addClip(1, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    constexpr int64_t kFrames = 10;
    const auto timeOf = [](int64_t number) { return number * kSecond / 20; };
    CEkVideoFrameRef red;
    *red.receive() = r.solidFrame(64, 36, 255, 0, 0);
    std::vector<CEkVideoFrameRef> tops(kFrames + 1);
    for (int64_t number = 1; number <= kFrames; ++number) {
        *tops[size_t(number)].receive() = r.solidFrame(64, 36, 0, 0, uint8_t(20 * number));
        r.request(compiled, number, 0, true, timeOf(number));
        r.frame(red.get(), number, 0, 0, timeOf(number));
    }
    EXPECT_EQ(r.processor->pendingFrameCount(), size_t(kFrames));
    EXPECT_TRUE(r.grabber.frames.empty());

    const int64_t order[kFrames] = {4, 9, 1, 10, 2, 7, 3, 8, 5, 6};
    for (size_t i = 0; i < std::size(order); ++i) {
        const int64_t number = order[i];
        SCOPED_TRACE(number);
        // The second track of the timeline is compiled track 2.
        r.frame(tops[size_t(number)].get(), number, 2, 0, timeOf(number));
        ASSERT_EQ(r.grabber.frames.size(), i + 1);
        EXPECT_EQ(r.grabber.times[i], timeOf(number));
        ASSERT_NE(r.grabber.frames[i].get(), nullptr);
        EXPECT_EQ(EkRgbaPixel(r.grabber.frames[i].get(), 32, 18),
                  std::vector<int>({0, 0, int(20 * number), 255}));
        EXPECT_EQ(r.processor->pendingFrameCount(), size_t(kFrames) - i - 1);
    }
}

// A source frame of an output frame the processor knows nothing of is
// logged with its number and dropped.
TEST_F(EkStreamingVideoProcessorTest, UnknownStreamingNumberLoggedAndDropped)
{
    EkVideoProcessorRig& r = rig();
    CEkVideoFrameRef red;
    *red.receive() = r.solidFrame(8, 8, 255, 0, 0);
    EkLogCapture log;
    r.frame(red.get(), 99, 0, 0, 0);
    EXPECT_NE(log.text().find("Couldn't find streaming video graph for streaming number=99"),
              std::string::npos);
    EXPECT_TRUE(r.grabber.frames.empty());
}

// While the processor stops, playback requests and frames are dropped
// (each top-level request giving its credit back) and seek requests are
// still served; the stop itself drops every pending frame and returns its
// credit, so the count is back at the depth.
TEST_F(EkStreamingVideoProcessorTest, StopDropsNonSeekWorkAndReturnsEveryCredit)
{
    EkProcessorTestTimeline timeline(1, 64, 36);
    timeline.addClip(0, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(r.engine->takeVideoCredit());
    for (int64_t number = 1; number <= 3; ++number)
        r.request(compiled, number, 0, true, kSecond / 2, false, 0);
    EXPECT_EQ(r.processor->pendingFrameCount(), 3u);

    r.processor->setStopFlag(true);
    r.request(compiled, 4, 0, true, kSecond / 2, false, 0);
    EXPECT_EQ(r.processor->pendingFrameCount(), 3u);
    EXPECT_EQ(r.engine->videoCredits(), 3);
    CEkVideoFrameRef red;
    *red.receive() = r.solidFrame(64, 36, 255, 0, 0);
    r.frame(red.get(), 1, 0, 0, kSecond / 2, false);
    EXPECT_EQ(r.processor->pendingFrameCount(), 3u);
    r.request(compiled, 5, 0, true, kSecond / 2, true, 0);
    EXPECT_EQ(r.processor->pendingFrameCount(), 4u);
    ASSERT_TRUE(r.engine->takeVideoCredit());

    r.m_slot.stop(0);
    r.processor->setStopFlag(false);
    EXPECT_TRUE(r.processor->isStopped());
    EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
    EXPECT_EQ(r.engine->videoCredits(), CEkStreamingEngine::kDefaultPipelineDepth);
    // Stopped: nothing is taken until the next start.
    r.request(compiled, 6, 0, true, kSecond / 2);
    EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
}

// With the budget on, 101 captions keep their resources: the 102nd id
// evicts the oldest, whose filter clears its caches; without a timeline
// callback the 102nd is refused instead. Ids already held, and every id
// with the budget off, are admitted.
TEST_F(EkStreamingVideoProcessorTest, CaptionBudgetEvictsTheOldest)
{
    EkVideoProcessorRig& r = rig(0x400);
    EkCaptionTimelineCallback captions;
    EXPECT_FALSE(r.processor->admitCaption(-1, &captions));
    for (int64_t id = 0; id < 101; ++id)
        ASSERT_TRUE(r.processor->admitCaption(id, &captions));
    EXPECT_TRUE(r.processor->admitCaption(0, nullptr));
    EXPECT_FALSE(r.processor->admitCaption(101, nullptr));
    EXPECT_TRUE(captions.journal.empty());
    EXPECT_TRUE(r.processor->admitCaption(101, &captions));
    EXPECT_EQ(captions.journal, std::vector<std::string>({"0 clear"}));
    EXPECT_TRUE(r.processor->admitCaption(102, &captions));
    EXPECT_EQ(captions.journal, std::vector<std::string>({"0 clear", "1 clear"}));
    EXPECT_TRUE(r.processor->admitCaption(101, nullptr));

    EkVideoProcessorRig unlimited(0);
    for (int64_t id = 0; id < 200; ++id)
        ASSERT_TRUE(unlimited.processor->admitCaption(id, nullptr));
}

// The CAF preload budget: 700 MiB by default and for values up to 1 MiB,
// the variable's value above that; without the budget flag the hint is 0.
TEST_F(EkStreamingVideoProcessorTest, CafCacheBudgetFromEnvironment)
{
    EkVideoProcessorRig& r = rig();
    EkProcessorTestTimeline timeline(1, 64, 36);
    timeline.addClip(0, 0, kSecond);
    ASSERT_TRUE(r.engine->addEngineTimeline(timeline.description.get(), 3));
    auto* storyboard = new EkRecordingVideoEffect;
    r.processor->cacheVideoEffect(CEkByteArray("storyboard"), storyboard);

    struct Case {
        const char* value;
        uint32_t flags;
        std::string hint;
    };
    const Case cases[] = {
        {nullptr, 0x80, "hint 734003200"},
        {"1048576", 0x80, "hint 734003200"},
        {"1048577", 0x80, "hint 1048577"},
        {"1048577", 0, "hint 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv("EK_MAX_CAF_CACHE_MEMORY_SIZE", c.value, 1);
        else
            unsetenv("EK_MAX_CAF_CACHE_MEMORY_SIZE");
        storyboard->calls.clear();
        SEkPlaybackStart start;
        start.timelineId = 3;
        start.resolution = timeline.description->videoResolution();
        start.flags = c.flags;
        r.send(CEkVideoProcessorPlaybackPreloadingEvent(start));
        EXPECT_EQ(storyboard->calls, std::vector<std::string>({c.hint}));
    }
    unsetenv("EK_MAX_CAF_CACHE_MEMORY_SIZE");
    storyboard->Release();
    r.engine->removeEngineTimeline(3);

    EkLogCapture log;
    SEkPlaybackStart unknown;
    unknown.timelineId = 77;
    r.send(CEkVideoProcessorPlaybackPreloadingEvent(unknown));
    EXPECT_NE(log.text().find("Invalid timeline id=77"), std::string::npos);
}

// An effect name nobody registered is logged and gives no instance; the
// cache keeps one instance per name; a stop gives each its stop call.
TEST_F(EkStreamingVideoProcessorTest, EffectCacheAndCreationFailure)
{
    EkVideoProcessorRig& r = rig();
    EkLogCapture log;
    EXPECT_EQ(r.processor->getVideoEffect(CEkByteArray("no such effect")), nullptr);
    EXPECT_NE(log.text().find("Failed to create video effect no such effect"), std::string::npos);

    IEkVideoEffect* first = r.processor->getVideoEffect(CEkByteArray("gpu_resizer"));
    IEkVideoEffect* second = r.processor->getVideoEffect(CEkByteArray("gpu_resizer"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    first->Release();
    second->Release();

    auto* recording = new EkRecordingVideoEffect;
    r.processor->cacheVideoEffect(CEkByteArray("recording"), recording);
    r.m_slot.stop(0);
    r.m_slot.stop(0);
    EXPECT_EQ(recording->calls, std::vector<std::string>({"stop"}));
    recording->Release();
}

// Test effects whose dependents have a descriptor but no renderer, or no row.
class CUnbuiltDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override {}
};

constexpr char kUnbuilt[] = "test unbuilt dependent";
constexpr char kMissing[] = "test missing dependent";

template <const char* Dependent>
class CNeedsDesc : public CEkDependentEffectsDescriptor {
public:
    explicit CNeedsDesc(const char* name) : CEkDependentEffectsDescriptor(name, {Dependent}) {}
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override {}
};

const SEkBuiltinVideoEffectEntry kDependentRows[] = {
    EkBuiltinVideoDescriptorRow<CUnbuiltDesc>(kUnbuilt),
    EkBuiltinVideoEffectRow<CEkVideoFade, CNeedsDesc<kUnbuilt>>("test needs unbuilt"),
    EkBuiltinVideoEffectRow<CEkVideoFade, CNeedsDesc<kUnbuilt>>("test also needs unbuilt"),
    EkBuiltinVideoEffectRow<CEkVideoFade, CNeedsDesc<kMissing>>("test needs missing"),
};

// A dependent whose renderer has not landed is left out with one warning
// per name; any other dependent that cannot be made drops the effect.
TEST_F(EkStreamingVideoProcessorTest, DependentsWithoutRendererAreLeftOutOthersDropTheEffect)
{
    static const bool registered = [] {
        EkRegisterTestVideoEffects(EkBuiltinEffectRowsOf(kDependentRows));
        return true;
    }();
    (void)registered;
    EkVideoProcessorRig& r = rig();
    EkLogCapture log;
    IEkVideoEffect* first = r.processor->getVideoEffect(CEkByteArray("test needs unbuilt"));
    IEkVideoEffect* second = r.processor->getVideoEffect(CEkByteArray("test also needs unbuilt"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    IEkVideoEffect* dependent = nullptr;
    first->GetDependentEffect(CEkByteArray(kUnbuilt), &dependent);
    EXPECT_EQ(dependent, nullptr);
    first->Release();
    second->Release();
    const std::string text = log.text();
    const std::string warning = "dependent effect test unbuilt dependent, which has no renderer";
    ASSERT_NE(text.find(warning), std::string::npos) << text;
    EXPECT_EQ(text.find(warning, text.find(warning) + 1), std::string::npos) << text;

    EXPECT_EQ(r.processor->getVideoEffect(CEkByteArray("test needs missing")), nullptr);
    EXPECT_NE(log.text().find("Video effect test needs missing is dropped"), std::string::npos)
        << log.text();
}

// Host frames that cannot be uploaded are logged, and the frame keeps its
// pace as black.
TEST_F(EkStreamingVideoProcessorTest, FailedUploadKeepsThePaceWithBlack)
{
    EkProcessorTestTimeline timeline(1, 64, 36);
    timeline.addClip(0, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    IEkVideoFrame* odd = new EkPlanelessHostFrame;
    EkLogCapture log;
    r.request(compiled, 1, 0, true, kSecond / 2);
    r.frame(odd, 1, 0, 0, kSecond / 2);
    odd->Release();
    EXPECT_NE(log.text().find("Failed to upload video frame to GPU!"), std::string::npos);
    ASSERT_EQ(r.grabber.frames.size(), 1u);
    ASSERT_NE(r.grabber.frames[0].get(), nullptr);
    EXPECT_EQ(EkRgbaPixel(r.grabber.frames[0].get(), 0, 0), std::vector<int>({0, 0, 0, 0}));
}

// The effect contexts the sources registered are stopped and let go when
// the processor stops.
TEST_F(EkStreamingVideoProcessorTest, StopEmptiesSourceRegistrations)
{
    EkVideoProcessorRig& r = rig();
    std::vector<std::string> journal;
    EkRecordingEngineEffect registered("registered", &journal);
    r.engine->addSourceRegistration(&registered);
    EXPECT_EQ(r.engine->sourceRegistrationCount(), 1u);
    EXPECT_EQ(registered.references, 2);
    r.m_slot.stop(0);
    EXPECT_EQ(journal, std::vector<std::string>({"registered reset"}));
    EXPECT_EQ(r.engine->sourceRegistrationCount(), 0u);
    EXPECT_EQ(registered.references, 1);
}

// Deleting the engine hands every effect of its timelines to the processor,
// which frees its resources on its own thread.
TEST_F(EkStreamingVideoProcessorTest, EngineTeardownReleasesTimelineEffects)
{
    EkCaptionTimelineCallback filters;
    filters.ids = {7};
    EkProcessorTestTimeline timeline(1, 64, 36, &filters);
    timeline.addClip(0, 0, kSecond);
    EkVideoProcessorRig& r = rig();
    ASSERT_TRUE(r.engine->addEngineTimeline(timeline.description.get(), 3));
    r.engine.reset();
    EXPECT_TRUE(filters.journal.empty());
    CEkObject::sendPostedEvents(r.processor.get());
    EXPECT_EQ(filters.journal, std::vector<std::string>({"7 release"}));
}

// Playback renders the next frame of the same stretch with the graph of the
// one before, reading the clips' properties only when it builds; yet the
// next frame always shows a property changed in the project (the change
// stops the engine) and an edit (a newly compiled timeline).
TEST_F(EkStreamingVideoProcessorTest, ReusedGraphShowsPropertyChangesAndEditsAtTheNextFrame)
{
    EkProcessorTestTimeline timeline(2, 64, 36);
    timeline.addClip(0, 0, kSecond);
    CFakeClipCallback* top = timeline.addClip(1, 0, kSecond);
    // The helper keeps only the last compiled timeline; this one is ours.
    CEkStreamingTimeline* beforeEdit = timeline.compile();
    EkVideoProcessorRig& r = rig();
    CEkVideoFrameRef red;
    *red.receive() = r.solidFrame(64, 36, 255, 0, 0);
    CEkVideoFrameRef green;
    *green.receive() = r.solidFrame(64, 36, 0, 255, 0);
    int64_t number = 0;
    // One playback frame of red under green; the colour it shows.
    auto play = [&](CEkStreamingTimeline* compiled, int64_t time) {
        ++number;
        r.request(compiled, number, 0, true, time, false, EkRequestHostOutputFrames);
        r.frame(red.get(), number, 0, 0, time, false);
        r.frame(green.get(), number, 2, 0, time, false);
        EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
        if (r.grabber.frames.empty() || !r.grabber.frames.back())
            return std::vector<int>();
        std::vector<int> pixel = EkRgbaPixel(r.grabber.frames.back().get(), 10, 10);
        pixel.pop_back();
        return pixel;
    };
    const std::vector<int> greenPixel = {0, 255, 0};
    const std::vector<int> multiplied = {0, 0, 0};

    EXPECT_EQ(play(beforeEdit, kSecond / 10), greenPixel);
    EXPECT_EQ(r.processor->spareGraphCount(), 1u);
    const int propertyReads = top->propertyCalls;
    EXPECT_EQ(play(beforeEdit, kSecond / 5), greenPixel);
    EXPECT_EQ(top->propertyCalls, propertyReads) << "the graph was built again";

    top->properties["videoclip-blending-mode"] = CEkVariant(int(EkBlendMultiply));
    r.m_slot.stop(0);
    EXPECT_EQ(r.processor->spareGraphCount(), 0u);
    r.send(CEkEvent(EkVideoProcessorStartEventType));
    EXPECT_EQ(play(beforeEdit, 3 * kSecond / 10), multiplied);

    top->properties["videoclip-blending-mode"] = CEkVariant(int(EkBlendNormal));
    CEkStreamingTimeline* afterEdit = timeline.compile();
    EXPECT_EQ(play(afterEdit, 2 * kSecond / 5), greenPixel);
    const int readsAfterEdit = top->propertyCalls;
    EXPECT_EQ(play(afterEdit, kSecond / 2), greenPixel);
    EXPECT_EQ(top->propertyCalls, readsAfterEdit);
    r.m_slot.stop(0);
    beforeEdit->release();
}

// A decoded frame already on the GPU is its own prepared frame: whether the
// graph takes the event's reference (a main graph) or one of its own (a
// request whose output may carry the prepared frame), every frame leaves it
// as it found it.
TEST_F(EkStreamingVideoProcessorTest, AReadyGpuFrameComesBackWithNoReferenceLeftOrTaken)
{
    EkProcessorTestTimeline timeline(1, 64, 36);
    timeline.addClip(0, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    r.engine->setHostFrameCallback(nullptr);
    CEkVideoFrameRef host;
    *host.receive() = r.solidFrame(64, 36, 0, 255, 0);
    CEkVideoFrameRef picture;
    ASSERT_EQ(EkUploadVideoFrameToGpu(host.get(), r.processor->gpu().resourceManager(),
                                      picture.receive()),
              EkOk);
    auto holders = [&] {
        picture->AddRef();
        return picture->Release();
    };
    const struct {
        bool seek;
        int32_t flags;
    } requests[] = {{false, 0}, {false, 0}, {true, EkRequestSeekCapturedContext}, {false, 0}};
    int64_t number = 0;
    for (const auto& request : requests) {
        ++number;
        r.request(compiled, number, 0, true, kSecond / 2, request.seek, request.flags);
        r.frame(picture.get(), number, 0, 0, kSecond / 2, request.seek);
        EXPECT_EQ(r.processor->pendingFrameCount(), 0u) << number;
        EXPECT_EQ(holders(), 1u) << number;
    }
    r.m_slot.stop(0);
}

// A transition and a compositor whose effects hand an input back pass on a
// reference the graph already holds: after every frame the shared picture
// has its one holder again, and both effects were asked at every frame.
TEST_F(EkStreamingVideoProcessorTest, InputsHandedBackLeaveNoReferenceBehind)
{
    EkProcessorTestTimeline timeline(2, 64, 36);
    timeline.addClip(0, 0, kSecond);
    timeline.addClip(0, kSecond, 2 * kSecond);
    ASSERT_TRUE(timeline.addTransition(0, 0, kSecond / 2, 3 * kSecond / 2, "pass"));
    timeline.addClip(1, 0, 2 * kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    r.engine->setHostFrameCallback(nullptr);
    auto cachePassThrough = [&](const char* name, int32_t progressParam) {
        IEkEffectDescriptor* descriptor = nullptr;
        EkCreateVideoEffectDescriptor("gpu_transform2d", &descriptor);
        auto* effect =
            new EkPassThroughEffect(r.processor->gpu().resourceManager(), descriptor, progressParam);
        r.processor->cacheVideoEffect(CEkByteArray(name), effect);
        effect->Release();
        return effect;
    };
    EkPassThroughEffect* transition = cachePassThrough("pass", 800);
    EkPassThroughEffect* compositor = cachePassThrough("gpu_compositor", 0);
    CEkVideoFrameRef host;
    *host.receive() = r.solidFrame(64, 36, 0, 0, 255);
    CEkVideoFrameRef picture;
    ASSERT_EQ(EkUploadVideoFrameToGpu(host.get(), r.processor->gpu().resourceManager(),
                                      picture.receive()),
              EkOk);
    auto holders = [&] {
        picture->AddRef();
        return picture->Release();
    };
    // The A and B halves of the first track, then the second track.
    const int32_t tracks[] = {0, 1, 2};
    const int64_t times[] = {kSecond * 3 / 4, kSecond, kSecond * 5 / 4};
    int64_t number = 0;
    for (const int64_t time : times) {
        ++number;
        r.request(compiled, number, 0, true, time, false, 0);
        for (const int32_t track : tracks)
            r.frame(picture.get(), number, track, 0, time, false);
        EXPECT_EQ(r.processor->pendingFrameCount(), 0u) << time;
        EXPECT_EQ(holders(), 1u) << time;
        EXPECT_EQ(transition->renders, int(number)) << time;
        EXPECT_EQ(compositor->renders, int(number)) << time;
    }
    r.m_slot.stop(0);
}

// A reused graph's compositor keeps its settings filled while its layers
// stay the same, refills them when a layer comes or goes, and moves the time
// on at every frame. Settings the effect keeps from a render never change.
TEST_F(EkStreamingVideoProcessorTest, ReusedGraphCompositorSettingsFollowItsLayers)
{
    EkProcessorTestTimeline timeline(2, 64, 36);
    timeline.addClip(0, 0, kSecond);
    timeline.addClip(1, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    IEkEffectDescriptor* descriptor = nullptr;
    ASSERT_GE(EkCreateVideoEffectDescriptor("gpu_compositor", &descriptor), 0);
    auto* compositor = new EkPassThroughEffect(r.processor->gpu().resourceManager(), descriptor, 0);
    r.processor->cacheVideoEffect(CEkByteArray("gpu_compositor"), compositor);
    struct SSeen {
        int layers;
        int64_t time;
    };
    std::vector<SSeen> seen;
    auto look = [](IEkEffectSettings* settings) {
        int64_t time = 0;
        settings->GetTimes(&time, nullptr, nullptr);
        return SSeen{settings->GetIntArraySize(CEkGpuCompositorDesc::ParamBlendModes), time};
    };
    SEkCountedHolder<IEkEffectSettings> keptFromSecond;
    compositor->seeSettings = [&](IEkEffectSettings* settings) {
        seen.push_back(look(settings));
        if (seen.size() == 2) {
            settings->AddRef();
            keptFromSecond.object = settings;
        }
    };
    CEkVideoFrameRef picture;
    *picture.receive() = r.solidFrame(64, 36, 255, 0, 0);
    int64_t number = 0;
    // The second track's frame is missing at the frame given.
    auto play = [&](int64_t time, bool secondLayer) {
        ++number;
        r.request(compiled, number, 0, true, time, false, EkRequestHostOutputFrames);
        r.frame(picture.get(), number, 0, 0, time, false);
        r.frame(secondLayer ? picture.get() : nullptr, number, 2, 0, time, false);
        EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
    };
    const struct {
        int64_t time;
        bool secondLayer;
    } frames[] = {{100000, true}, {200000, true}, {300000, true}, {400000, false}, {500000, true}};
    for (const auto& frame : frames)
        play(frame.time, frame.secondLayer);
    EXPECT_EQ(r.processor->spareGraphCount(), 1u);
    ASSERT_EQ(seen.size(), std::size(frames));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].layers, frames[i].secondLayer ? 2 : 1) << i;
        EXPECT_EQ(seen[i].time, frames[i].time) << i;
    }
    ASSERT_NE(keptFromSecond.object, nullptr);
    const SSeen kept = look(keptFromSecond.object);
    EXPECT_EQ(kept.layers, 2);
    EXPECT_EQ(kept.time, frames[1].time);
    r.m_slot.stop(0);
    compositor->Release();
}

// A node fills the same settings object again while it alone holds it, and
// makes new ones once the effect keeps what it rendered with; the kept ones
// never change. Alike for the engine's own settings class, whose holders are
// read from its count, and for settings of another class.
TEST_F(EkStreamingVideoProcessorTest, RunSettingsAreReusedUntilTheEffectKeepsThem)
{
    EkProcessorTestTimeline timeline(2, 64, 36);
    timeline.addClip(0, 0, kSecond);
    timeline.addClip(1, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    CEkVideoFrameRef picture;
    *picture.receive() = r.solidFrame(64, 36, 255, 0, 0);
    const int64_t times[] = {100000, 200000, 300000, 400000};
    int64_t number = 0;
    for (const bool ownClass : {false, true}) {
        IEkEffectDescriptor* descriptor = nullptr;
        ASSERT_GE(EkCreateVideoEffectDescriptor("gpu_compositor", &descriptor), 0);
        auto* compositor =
            new EkPassThroughEffect(r.processor->gpu().resourceManager(), descriptor, 0);
        if (!ownClass)
            compositor->makeSettings = [] { return new EkFxRecordingSettings(0, 0, 0); };
        r.processor->cacheVideoEffect(CEkByteArray("gpu_compositor"), compositor);
        std::vector<IEkEffectSettings*> seen;
        SEkCountedHolder<IEkEffectSettings> kept;
        compositor->seeSettings = [&](IEkEffectSettings* settings) {
            seen.push_back(settings);
            if (seen.size() == 2) {
                settings->AddRef();
                kept.object = settings;
            }
        };
        for (const int64_t time : times) {
            ++number;
            r.request(compiled, number, 0, true, time, false, EkRequestHostOutputFrames);
            r.frame(picture.get(), number, 0, 0, time, false);
            r.frame(picture.get(), number, 2, 0, time, false);
            EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
        }
        ASSERT_EQ(seen.size(), std::size(times)) << ownClass;
        EXPECT_EQ(seen[1], seen[0]) << ownClass;
        EXPECT_NE(seen[2], seen[1]) << ownClass;
        EXPECT_EQ(seen[3], seen[2]) << ownClass;
        ASSERT_NE(kept.object, nullptr);
        int64_t keptTime = 0;
        kept.object->GetTimes(&keptTime, nullptr, nullptr);
        EXPECT_EQ(keptTime, times[1]) << ownClass;
        compositor->seeSettings = nullptr;
        compositor->Release();
    }
    r.m_slot.stop(0);
}

// A reused graph renders with the instance the effect cache holds at each
// frame: an instance put in its place between two frames draws the next.
TEST_F(EkStreamingVideoProcessorTest, ReusedGraphTakesAnEffectReplacedBetweenFrames)
{
    EkProcessorTestTimeline timeline(2, 64, 36);
    timeline.addClip(0, 0, kSecond);
    timeline.addClip(1, 0, kSecond);
    CEkStreamingTimeline* compiled = timeline.compile();
    EkVideoProcessorRig& r = rig();
    auto cacheCompositor = [&] {
        IEkEffectDescriptor* descriptor = nullptr;
        EkCreateVideoEffectDescriptor("gpu_transform2d", &descriptor);
        auto* effect = new EkPassThroughEffect(r.processor->gpu().resourceManager(), descriptor, 0);
        r.processor->cacheVideoEffect(CEkByteArray("gpu_compositor"), effect);
        effect->Release();
        return effect;
    };
    CEkVideoFrameRef picture;
    *picture.receive() = r.solidFrame(64, 36, 255, 0, 0);
    int64_t number = 0;
    auto play = [&](int64_t time) {
        ++number;
        r.request(compiled, number, 0, true, time, false, EkRequestHostOutputFrames);
        r.frame(picture.get(), number, 0, 0, time, false);
        r.frame(picture.get(), number, 2, 0, time, false);
        EXPECT_EQ(r.processor->pendingFrameCount(), 0u);
    };

    EkPassThroughEffect* first = cacheCompositor();
    first->AddRef();
    play(kSecond / 10);
    play(kSecond / 5);
    EXPECT_EQ(r.processor->spareGraphCount(), 1u);
    EXPECT_EQ(first->renders, 2);

    EkPassThroughEffect* second = cacheCompositor();
    play(3 * kSecond / 10);
    EXPECT_EQ(r.processor->spareGraphCount(), 1u);
    EXPECT_EQ(first->renders, 2);
    EXPECT_EQ(second->renders, 1);
    EXPECT_EQ(r.grabber.frames.size(), 3u);
    r.m_slot.stop(0);
    first->Release();
}
