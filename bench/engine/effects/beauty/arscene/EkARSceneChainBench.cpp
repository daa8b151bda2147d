// The cost of an "ar scene" render around its dependents, 1280 x 720 on
// llvmpipe, every frame waited for:
//   NothingActive:        a render with nothing switched on (target at most
//                         1.2 x GpuCopyFrame); pool_in_use_change after each
//                         render (target 0)
//   GpuCopyFrame:         one copy of the input into the output
//   PrePassChain:         beauty and advanced beauty through the render's
//                         intermediates (target at most 1.2 x
//                         PrePassDependentsAlone); rss_added_kb over 500
//                         frames (target flat); pool_in_use_change (target 0)
//   PrePassDependentsAlone: the same two dependents rendered alone on the
//                         same frames, with settings made the same way
#include "bench/engine/effects/beauty/arscene/EkARSceneBenchScene.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"

#include <algorithm>

namespace {

using namespace ek_arscene_bench;

int32_t framesInUse(IEkVideoFrameAllocator* allocator)
{
    const SEkTextureManagerStats stats =
        static_cast<CEkGpuVideoFrameAllocator*>(allocator)->textureManager()->stats();
    return stats.textureCount - stats.freeCount;
}

// Times renders of the scene with `values`; notes the largest change of the
// pool's frames in use across one render and, over 500 frames, the memory.
void timeRenders(benchmark::State& state, SARScene& ar, IEkEffectSettings* values)
{
    IEkVideoFrame* input = ar.gpuFrame();
    IEkVideoFrame* output = ar.gpuFrame();
    auto frame = [&] {
        ar.effect->Render(&input, 1, output, values, ar.context, 0);
        ar.waitFor(output);
    };
    frame();
    int32_t poolChange = 0;
    long before = 0;
    int frames = 0;
    for (auto _ : state) {
        const int32_t inUse = framesInUse(ar.scene.allocator);
        frame();
        poolChange = std::max(poolChange, std::abs(framesInUse(ar.scene.allocator) - inUse));
        if (++frames == 10)
            before = EkStatusKilobytes("VmRSS:");
    }
    state.counters["pool_in_use_change"] = poolChange;
    if (frames >= 500)
        state.counters["rss_added_kb"] = double(EkStatusKilobytes("VmRSS:") - before);
}

bool ready(benchmark::State& state, const SARScene& ar)
{
    if (ar.scene.context && ar.effect)
        return true;
    state.SkipWithError("no render context or effect");
    return false;
}

void BM_NothingActive(benchmark::State& state)
{
    SARScene ar;
    if (!ready(state, ar))
        return;
    IEkEffectSettings* values = ar.scene.settings(ar.effect);
    values->SetFloatVal(11500, 0.0);
    timeRenders(state, ar, values);
}
BENCHMARK(BM_NothingActive)->Unit(benchmark::kMillisecond);

void BM_GpuCopyFrame(benchmark::State& state)
{
    SARScene ar;
    if (!ready(state, ar))
        return;
    IEkVideoFrame* input = ar.gpuFrame();
    IEkVideoFrame* output = ar.gpuFrame();
    for (auto _ : state) {
        EkCopyGpuVideoFrame(input, output, ar.scene.manager);
        ar.waitFor(output);
    }
}
BENCHMARK(BM_GpuCopyFrame)->Unit(benchmark::kMillisecond);

// Beauty and advanced beauty on, nothing else. Without a host picture
// nothing is detected, so both draw the faceless frame the reference draws.
IEkEffectSettings* prePassSettings(SARScene& ar)
{
    if (auto* arContext = dynamic_cast<CEkARSceneContext*>(ar.context))
        arContext->SetHostFrame(nullptr);
    IEkEffectSettings* values = ar.scene.settings(ar.effect);
    values->SetFloatVal(11500, 0.0);
    values->SetBooleanVal(300, true);
    values->SetBooleanVal(4900, true);
    return values;
}

void BM_PrePassChain(benchmark::State& state)
{
    SARScene ar;
    if (!ready(state, ar))
        return;
    timeRenders(state, ar, prePassSettings(ar));
}
BENCHMARK(BM_PrePassChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrePassChain)->Name("BM_PrePassChain/500frames")->Unit(benchmark::kMillisecond)
    ->Iterations(500);

void BM_PrePassDependentsAlone(benchmark::State& state)
{
    SARScene ar;
    if (!ready(state, ar))
        return;
    IEkVideoFrame* input = ar.gpuFrame();
    IEkVideoFrame* between = ar.gpuFrame();
    IEkVideoFrame* output = ar.gpuFrame();
    IEkEffectSettings* values = prePassSettings(ar);
    ar.effect->Render(&input, 1, output, values, ar.context, 0); // brings the renderer up
    SEkARSceneFrameState frame;
    ar.effect->prepareFrameState(output, values, dynamic_cast<CEkARSceneContext*>(ar.context),
                                 frame);
    IEkVideoEffect* beautyFx = ar.effect->dependent(CEkARScene::Beauty);
    IEkVideoEffect* advancedFx = ar.effect->dependent(CEkARScene::AdvancedBeauty);
    // Each frame's settings are new, as the scene makes them for every pass.
    for (auto _ : state) {
        SEkCountedHolder<IEkEffectSettings> beauty, advanced;
        ar.effect->makeBeautySettings(frame, &beauty.object);
        ar.effect->makeAdvancedBeautySettings(frame, &advanced.object);
        beautyFx->Render(&input, 1, between, beauty.object, nullptr, 0);
        advancedFx->Render(&between, 1, output, advanced.object, nullptr, 0);
        ar.waitFor(output);
    }
}
BENCHMARK(BM_PrePassDependentsAlone)->Unit(benchmark::kMillisecond);

} // namespace
