// BM_FrameDuringRealtimePreload: a render-thread frame of a realtime 3D
// context whose model is being imported by "sb3d preloader" (the frame is
// then the pass-through copy, the context not yet preloaded) beside the same
// copy with no preload running (BM_PassThroughFrame). The model is a 600 x
// 600 grid OBJ (720 K triangles, about 1 s to import); whenever a preload
// ends the next frame releases it and queues it again. "overlap" is the
// share of frames that ended with the import still running.
// BM_KnownPipelineKeys: the pipeline sets of a frame's layers looked up
// once their keys are known; "created" counts GPU resources made per frame.
#include "bench/engine/storyboard3d/EkFrameBenchRig.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DPreloader.h"
#include "engine/storyboard3d/renderer/EkStoryboard3DRenderResources.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

constexpr int kGridSide = 600;

const std::string& largeModelFolder()
{
    static const std::string folder = [] {
        const std::string path = std::string(EkBuildPath("EK_BENCH_BINARY_DIR"));
        std::ofstream out(path + "/grid600.obj");
        for (int y = 0; y < kGridSide; ++y)
            for (int x = 0; x < kGridSide; ++x)
                out << "v " << x << ' ' << y << " 0\nvt " << float(x) / kGridSide << ' '
                    << float(y) / kGridSide << '\n';
        for (int y = 0; y + 1 < kGridSide; ++y)
            for (int x = 0; x + 1 < kGridSide; ++x) {
                const int a = y * kGridSide + x + 1, b = a + 1, c = a + kGridSide, d = c + 1;
                out << "f " << a << '/' << a << ' ' << b << '/' << b << ' ' << d << '/' << d
                    << "\nf " << a << '/' << a << ' ' << d << '/' << d << ' ' << c << '/' << c
                    << '\n';
            }
        return path + "/";
    }();
    return folder;
}

void BM_PassThroughFrame(benchmark::State& state)
{
    EkRunFullFrameCopyBench(state);
}
BENCHMARK(BM_PassThroughFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_FrameDuringRealtimePreload(benchmark::State& state)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    const CEkString scene(
        "<storyboard3d><objectTable><camera id='C'/><layer id='L' geometryType='geometryLoader' "
        "shadingMode='standard'><geometryParamSet><param name='modelFile' value='grid600.obj'/>"
        "</geometryParamSet></layer></objectTable></storyboard3d>");
    const auto environment = std::make_shared<CEkStoryboard3DSceneEnvironment>();
    auto* context = new CEkStoryboard3DEffectContext(nullptr);
    context->setShared(true);
    context->setResourceFolder(CEkString(largeModelFolder().c_str()));
    int64_t overlapping = 0, preloads = 0;
    {
        SEkStoryboard3DPreloader preloader;
        for (auto _ : state) {
            if (context->preloadState() != CEkStoryboard3DEffectContext::Queued) {
                context->releaseDescription(true);
                context->loadDescriptionString(environment, scene, -1.0, false, true);
                preloader.enqueue(context);
                ++preloads;
            }
            // Not preloaded: the frame is the pass-through image.
            if (!context->isPreloaded())
                EkCopyGpuVideoFrame(rig.input, rig.output, rig.manager);
            rig.finish();
            overlapping += context->preloadState() == CEkStoryboard3DEffectContext::Queued;
        }
    }
    state.counters["overlap"] = double(overlapping) / double(state.iterations());
    state.counters["preloads"] = double(preloads);
    context->Release();
}
BENCHMARK(BM_FrameDuringRealtimePreload)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_KnownPipelineKeys(benchmark::State& state)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    CEkStoryboard3DRenderResources resources;
    resources.init();
    // A frame of 16 layers over four kinds and four blendings.
    std::vector<std::pair<EkStoryboard3DProgramKind, SEkStoryboard3DPipelineKey>> layers;
    for (int i = 0; i < 16; ++i) {
        SEkStoryboard3DPipelineKey key;
        key.depthTest = true;
        key.blendPreset = 1 + i % 4;
        key.vertexAttributes = 7;
        layers.emplace_back(EkStoryboard3DProgramKind(i / 4 % 4), key);
    }
    for (const auto& layer : layers)
        resources.getPipelineSet(layer.first, layer.second);
    const size_t before = rig.gl->GetLiveResourceCount();
    for (auto _ : state)
        for (const auto& layer : layers)
            benchmark::DoNotOptimize(resources.getPipelineSet(layer.first, layer.second));
    state.counters["created"] =
        double(rig.gl->GetLiveResourceCount() - before) / double(state.iterations());
}
BENCHMARK(BM_KnownPipelineKeys);

} // namespace
