// How many frames a video graph holds while it is fed:
// - VideoGraphFramesHeld: a three-track timeline at a time where track 1
//   crosses two clips with a transition and a timeline filter is in force,
//   every effect drawing a new frame, fed one decoded frame per source node
//   in track order. After each push the distinct frames held by the graph's
//   input slots and its output are counted; the "frames_held_max" counter
//   must not exceed the "bound" counter (source nodes + 2).
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkClearVideoFrame.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/worker/EkGpuWorkerContext.h"
#include "engine/streaming/engine/EkStreamingOperation.h"
#include "engine/streaming/graph/EkBaseStreamingGraphNode.h"
#include "engine/streaming/graph/EkStreamingGraphHost.h"
#include "engine/streaming/graph/EkStreamingVideoGraph.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "engine/streaming/timeline/EkStreamingTrack.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"
#include "tests/support/EkTestTimes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// Every name the graph asks for: settings with a progress value, the
// compositor's arrays, any number of inputs; each render makes a new frame.
class CDrawingDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x0B; }
    int32_t getMaxInputCount() override { return 32; }
    int32_t getProgressParamId() override { return 1; }

protected:
    void defineParameters() override
    {
        // Id 1 has to match getProgressParamId above, so that the progress id the descriptor
        // announces names a declared parameter.
        defineFloatParam(1, 0.0, 0.0, 1.0);
        defineIntArrayParam(-100);
        defineFloatArrayParam(-200);
    }
};

// Draws no pixels, which is enough here because the benchmark compares frame addresses and never
// looks at their content.
class CDrawingEffect : public CEkBaseVideoEffect {
protected:
    // The list has to keep 12, the format in which the benchmark makes its decoded frames.
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override
    {
        *formats = {12, 13};
    }
    EkResult renderEffect(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          IEkEffectContext*, int32_t) override
    {
        return EkOk;
    }
};

// Serves one shared effect under whatever name the graph asks for, and allocates frames from its
// own GPU worker. Frames made here come from that worker's allocator, so they have to be released
// before the host is destroyed.
class CBenchHost final : public IEkStreamingGraphHost {
public:
    // The GL context is created before the worker is initialised, since the worker's parameters
    // point to it. The effect comes last because binding needs the worker's resource manager. The
    // descriptor's creation reference is dropped once the effect is bound, while the effect's own
    // is kept in m_effect until destruction.
    CBenchHost()
    {
        m_glContext.create(false, EkOpenGLCoreProfile);
        SXraOglContextInitParams params;
        params.device = m_device;
        params.glContext = &m_glContext;
        m_worker.init(&params, 256u << 20, false);
        auto* descriptor = new CDrawingDesc("draw");
        EkInitEffectDescriptor(descriptor, true);
        auto* effect = new CDrawingEffect;
        effect->bindDescriptor(descriptor, m_worker.resourceManager(), true);
        descriptor->Release();
        m_effect = effect;
    }
    // Tears down in reverse: the effect was bound to the worker's resource manager, and the worker
    // was initialised with the device. The GL context outlives all three, as members are destroyed
    // after this body.
    ~CBenchHost()
    {
        m_effect->Release();
        m_worker.release();
        m_device->release();
    }
    // Adds a reference for the caller, unlike findVideoEffect, which lends the same pointer
    // without one.
    IEkVideoEffect* getVideoEffect(const CEkByteArray&) override
    {
        m_effect->AddRef();
        return m_effect;
    }
    IEkVideoEffect* findVideoEffect(const CEkByteArray&, SEkEffectLookup*) override
    {
        return m_effect;
    }
    IEkVideoFrame* createBlackFrame(const SEkVideoResolution& resolution, int32_t format) override
    {
        IEkVideoFrame* frame = newFrame(resolution, format);
        if (frame)
            EkClearVideoFrame(frame);
        return frame;
    }
    bool admitCaption(int64_t, SEkTimelineCallback*) override { return true; }
    IEkVideoFrameAllocator* gpuFrameAllocator() override { return m_worker.gpuAllocator(); }
    IEkVideoEffectResourceManager* effectResourceManager() override
    {
        return m_worker.resourceManager();
    }
    // The caller owns the returned reference. The result stays null if the allocator stores no
    // frame, which is why createBlackFrame checks before clearing.
    IEkVideoFrame* newFrame(const SEkVideoResolution& resolution, int32_t format)
    {
        IEkVideoFrame* frame = nullptr;
        gpuFrameAllocator()->AllocateVideoFrame(
            format, {int32_t(resolution.imageWidth), int32_t(resolution.imageHeight), 0, 0}, {1, 1},
            {1, 1}, 0, &frame);
        return frame;
    }

private:
    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);
    CEkOpenGLContext m_glContext{true};
    CEkGpuWorkerContext m_worker;
    IEkVideoEffect* m_effect = nullptr;
};

// The distinct frames in the live nodes' slots and the output.
size_t framesHeld(const CEkStreamingVideoGraph& graph)
{
    // A set, so that a frame sitting in several slots counts once.
    std::set<IEkVideoFrame*> frames;
    for (const CEkBaseStreamingGraphNode* node : graph.nodes()) {
        for (uint32_t i = 0; i < node->inputCount(); ++i) {
            // Empty slots are skipped, otherwise null would count as one more frame.
            if (node->input(i).frame)
                frames.insert(node->input(i).frame);
        }
    }
    // The reference obtained here is dropped right after counting. The set keeps bare addresses
    // and never follows them.
    IEkVideoFrame* output = graph.takeOutput();
    if (output) {
        frames.insert(output);
        output->Release();
    }
    return frames.size();
}

void BM_VideoGraphFramesHeld(benchmark::State& state)
{
    CBenchHost host;
    SEkVideoResolution video;
    video.imageWidth = 640;
    video.imageHeight = 360;
    CFakeTimelineCallback timelineCallback;
    // The filter spans 0 to 8 s, the whole timeline, so it covers the 4 s sample time.
    timelineCallback.filters.push_back({1, 0, 8 * kSecond, {}});
    CFakeTransitionCallback transition;
    CEkEngineTimeline description(video, {25, 1}, 1, 48000, 2, &timelineCallback);
    for (uint32_t track = 0; track < 3; ++track)
        description.appendVideoTrack(nullptr, false);
    description.addVideoClip(0, "a.mp4", 0, 4 * kSecond, 0, 4 * kSecond, false, nullptr, -1);
    description.addVideoClip(0, "b.mp4", 4 * kSecond, 8 * kSecond, 0, 4 * kSecond, false, nullptr,
                             -1);
    // The transition runs from 3 s to 5 s around the cut at 4 s, so the sample time falls at its
    // midpoint, where both clips of the first track are needed. With the clips of the other two
    // tracks that gives four sources, hence a bound of 4 + 2 = 6.
    description.addVideoTransition(0, 0, 3 * kSecond, 5 * kSecond, "fade", &transition, {});
    for (uint32_t track = 1; track < 3; ++track)
        description.addVideoClip(track, "c.mp4", 0, 8 * kSecond, 0, 8 * kSecond, false, nullptr,
                                 -1);
    CEkStreamingTimeline* timeline = CEkStreamingTimeline::create(&description);
    std::vector<CEkStreamingClip*> clips;
    timeline->getVideoSectionClips(4 * kSecond, &clips);
    SEkStreamingOperation request;
    request.setTimeline(timeline);
    request.streamTime = 4 * kSecond;
    request.resolution = video;
    // One decoded frame per track, as the video source sends them.
    std::map<int32_t, IEkVideoFrame*> decoded;
    // Keyed by the compiled track's index, the key the graph's sources are looked up with below.
    // The map's references keep the frames alive across iterations, so the same ones are pushed
    // into each new graph.
    for (CEkStreamingClip* clip : clips)
        decoded[clip->ownerTrack->index] = host.newFrame(video, 12);
    size_t held = 0;
    size_t bound = 0;
    for (auto _ : state) {
        // A new graph per iteration starts with empty slots. Building it and counting its frames
        // are both part of the measured time.
        std::unique_ptr<CEkStreamingVideoGraph> graph(
            EkCreateStreamingVideoGraph(&host, request, clips, false));
        bound = graph->sources().size() + 2;
        // Iterating a copy keeps the loop independent of changes to the graph's own map during a
        // push. The map's ascending keys give the track order.
        const std::map<int32_t, CEkStreamingSourceNode*> sources = graph->sources();
        for (const auto& entry : sources) {
            graph->pushSourceFrame(decoded[entry.first], entry.first, false, nullptr);
            // Counted after each push rather than once at the end, because the peak may come while
            // some inputs are still waiting. The maximum carries over all iterations.
            held = std::max(held, framesHeld(*graph));
        }
        benchmark::DoNotOptimize(graph->isEvaluated());
    }
    state.counters["frames_held_max"] = double(held);
    state.counters["bound"] = double(bound);
    // The last graph is already gone here, and the host, declared first, is destroyed after these
    // releases.
    for (const auto& entry : decoded)
        entry.second->Release();
    timeline->release();
}
BENCHMARK(BM_VideoGraphFramesHeld)->Unit(benchmark::kMicrosecond);

} // namespace
