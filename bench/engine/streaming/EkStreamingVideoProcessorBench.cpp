// The video processor's own cost per output frame:
// - ProcessorFrame: a three-track timeline at a time where track 1 crosses
//   two clips with a transition and a timeline filter is in force, every
//   effect passing its first input through, fed with ready GPU frames:
//   the processor building, feeding and delivering the graph (_Ek) against
//   the same five events posted and delivered on the same thread to an
//   object that only takes them (_Receive); the target is at most 2x.
//   The "allocations" counter is the operator new calls per frame; the
//   processor's own are _Ek's less _Receive's (the request and the events).
//   After the first frame the processor serves every frame with the graph
//   of the one before.
// - ProcessorFrames10k: 10^4 such frames after a warm-up; the
//   "rss_growth_kb" counter (resident memory after over before) stays flat.
#include "bench/support/EkHeapAllocationCount.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "tests/engine/streaming/EkRecordingVideoEffect.h"
#include "tests/engine/streaming/processor/EkPassThroughVideoEffect.h"
#include "tests/engine/streaming/processor/EkVideoProcessorTestRig.h"
#include "tests/support/EkTestTimes.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Inside the transition of track 1, with every track in force.
constexpr int64_t kTime = 2 * kSecond;
// The compiled tracks with a clip at kTime: the A and B halves of
// description track 0, then the A halves of tracks 1 and 2.
constexpr int32_t kSourceTracks[] = {0, 1, 2, 4};
// A parameter of the descriptor the pass-through effect takes its settings
// from, standing for a transition's progress.
constexpr int32_t kProgressParam = 800;

// Takes every event and does nothing with it.
class EkEventSink : public CEkObject {
protected:
    void customEvent(CEkEvent*) override {}
};

// The video source of the bench: it lives on the bench's thread and drops
// the next-frame events the processor's deliveries cause.
class EkSinkSource : public EkEventSink, public IEkStreamingVideoSourceComponent {
public:
    CEkObject* receiver() override { return this; }
    void setStopFlag(bool) override {}
    void stop(uint32_t) override {}
    void seekTimeline(uint32_t, int64_t, uint32_t, const SEkVideoResolution&, uint32_t) override {}
};

// One timeline filter "pass" in force over the whole timeline, reported from
// the record it keeps as the project's timeline does.
class EkPassFilterTimeline final : public SEkTimelineCallback {
public:
    void getTimelineFilterIds(std::vector<int64_t>* ids) override { *ids = {1}; }
    bool getTimelineFilterInfo(int64_t, SEkTimelineFilterInfo* info) override
    {
        info->engineEffectName = m_effectName;
        info->inPoint = 0;
        info->outPoint = 4 * kSecond;
        return true;
    }
    bool setupTimelineFilterSettings(int64_t, IEkEffectSettings*) override { return true; }
    int64_t queryCachedEngineObject(int64_t* first, int64_t* second, IUnknown** object) override
    {
        *first = -1;
        *second = INT64_MIN;
        *object = nullptr;
        return -1;
    }
    void storeCachedEngineObject(int64_t, IUnknown*) override {}

private:
    const CEkString m_effectName{"pass"};
};

// The processor on the bench's thread with the three-track timeline, its
// pass-through effects and one ready GPU frame per track.
class EkProcessorBenchScene {
public:
    EkProcessorBenchScene() : rig(0, &source), timeline(3, 320, 180, &filters)
    {
        timeline.addClip(0, 0, 2 * kSecond);
        timeline.addClip(0, 2 * kSecond, 4 * kSecond);
        timeline.addTransition(0, 0, 3 * kSecond / 2, 5 * kSecond / 2, "pass");
        timeline.addClip(1, 0, 4 * kSecond);
        timeline.addClip(2, 0, 4 * kSecond);
        compiled = timeline.compile();
        rig.engine->setHostFrameCallback(nullptr);
        IEkVideoEffectResourceManager* manager = rig.processor->gpu().resourceManager();
        for (const char* name : {"pass", "gpu_compositor"}) {
            IEkEffectDescriptor* descriptor = nullptr;
            EkCreateVideoEffectDescriptor("gpu_transform2d", &descriptor);
            auto* effect = new EkPassThroughEffect(manager, descriptor, kProgressParam);
            rig.processor->cacheVideoEffect(CEkByteArray(name), effect);
            effect->Release();
        }
        CEkVideoFrameRef host;
        *host.receive() = rig.solidFrame(320, 180, 200, 100, 50);
        EkUploadVideoFrameToGpu(host.get(), manager, picture.receive());
    }

    // One output frame: its request and the frame of every track, posted to
    // the receiver on this thread and delivered.
    void frame(CEkObject* receiver)
    {
        ++number;
        auto* request = new SEkStreamingOperation;
        request->setTimeline(compiled);
        request->topLevel = true;
        request->streamingNumber = number;
        request->streamTime = kTime;
        request->resolution = compiled->videoResolution();
        CEkObject::postEvent(receiver, new CEkVideoProcessorStreamingOperationEvent(request));
        for (int32_t track : kSourceTracks) {
            auto* description = new CEkSourceVideoFrameDesc(false, false, track, 0);
            CEkObject::postEvent(receiver, new CEkVideoProcessorNotifyFrameEvent(
                                               picture.get(), number, kTime, kTime, description));
            description->release();
        }
        CEkObject::sendPostedEvents();
    }
    void processorFrame() { frame(rig.processor.get()); }

    EkPassFilterTimeline filters;
    EkSinkSource source;
    EkVideoProcessorRig rig;
    EkProcessorTestTimeline timeline;
    CEkStreamingTimeline* compiled = nullptr;
    CEkVideoFrameRef picture;
    int64_t number = 0;
};

void ensureOffscreen()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// Frames to the receiver, with the heap allocations per frame as a counter.
template <typename Frame>
void countedFrames(benchmark::State& state, Frame frame)
{
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        frame();
        allocations += EkHeapAllocationCount().load() - before;
    }
    state.counters["allocations"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ProcessorFrame_Ek(benchmark::State& state)
{
    ensureOffscreen();
    EkProcessorBenchScene scene;
    countedFrames(state, [&] { scene.processorFrame(); });
    if (scene.rig.processor->pendingFrameCount() != 0)
        state.SkipWithError("frames were left pending");
}
BENCHMARK(BM_ProcessorFrame_Ek)->UseRealTime();

void BM_ProcessorFrame_Receive(benchmark::State& state)
{
    ensureOffscreen();
    EkProcessorBenchScene scene;
    EkEventSink sink;
    countedFrames(state, [&] { scene.frame(&sink); });
}
BENCHMARK(BM_ProcessorFrame_Receive)->UseRealTime();

void BM_ProcessorFrames10k(benchmark::State& state)
{
    ensureOffscreen();
    EkProcessorBenchScene scene;
    constexpr int kFrames = 10000;
    for (int i = 0; i < 500; ++i)
        scene.processorFrame();
    long before = 0, after = 0;
    for (auto _ : state) {
        before = EkStatusKilobytes("VmRSS:");
        for (int i = 0; i < kFrames; ++i)
            scene.processorFrame();
        after = EkStatusKilobytes("VmRSS:");
    }
    state.counters["rss_growth_kb"] = double(after - before);
}
BENCHMARK(BM_ProcessorFrames10k)->Iterations(1)->UseRealTime();

} // namespace
