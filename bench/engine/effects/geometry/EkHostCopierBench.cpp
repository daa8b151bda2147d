// "host_copier" from YUV420P to RGBA at 1080p in strips on every thread of
// the parallel runner, beside the same conversion as one strip on the
// calling thread; the ratio is the time on all over the time on one (at T
// threads it should be at most 2 / T).
#include "engine/core/EkParallelRunner.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"

#include <benchmark/benchmark.h>

namespace {

// The copier with its single-strip path in reach.
class EkBenchHostCopier : public CEkHostCopier {
public:
    EkResult renderOnOneThread(IEkVideoFrame* input, IEkVideoFrame* output)
    {
        const EkResult prepared = PrepareRender(&input, 1, output, nullptr, nullptr, 0, 1);
        return EkFailed(prepared)
                   ? prepared
                   : RenderEffectInThread(&input, 1, output, nullptr, nullptr, 0, 0, 1);
    }
};

struct SCopierScene {
    IEkVideoFrameAllocator* allocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoEffect* effect = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    SCopierScene()
    {
        EkCreateHostVideoFrameAllocator(0, &allocator);
        CreateVideoEffectResourceManager(allocator, nullptr, true, &manager);
        EkCreateBuiltinVideoEffect<EkBenchHostCopier, CEkHostCopierDesc>("host_copier", manager,
                                                                         true, &effect);
        allocator->AllocateVideoFrame(EK_PIXFMT_YUV420P, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0,
                                      &input);
        allocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0,
                                      &output);
        // A picture that varies in every plane.
        SEkImagePlanes planes;
        input->GetHostPlanes(&planes);
        for (int plane = 0; plane < 3; ++plane) {
            const int32_t rows = plane ? 540 : 1080;
            for (int32_t y = 0; y < rows; ++y)
                for (int32_t x = 0; x < planes.lineSizes[plane]; ++x)
                    planes.planes[plane][y * planes.lineSizes[plane] + x] =
                        uint8_t((x * (plane + 1) + y * 3) & 0xFF);
        }
    }
    ~SCopierScene()
    {
        input->Release();
        output->Release();
        effect->Release();
        manager->Shutdown();
        manager->Release();
        allocator->Release();
    }
};

void BM_HostCopierYuv420pToRgba1080p_Ek(benchmark::State& state)
{
    SCopierScene scene;
    for (auto _ : state)
        if (scene.effect->Render(&scene.input, 1, scene.output, nullptr, nullptr, 0) != EkOk)
            state.SkipWithError("render failed");
    state.counters["threads"] = scene.manager->GetParallelRunner()->threadCount();
}
BENCHMARK(BM_HostCopierYuv420pToRgba1080p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HostCopierYuv420pToRgba1080p_OneThread(benchmark::State& state)
{
    SCopierScene scene;
    auto* copier = static_cast<EkBenchHostCopier*>(scene.effect);
    for (auto _ : state)
        if (copier->renderOnOneThread(scene.input, scene.output) != EkOk)
            state.SkipWithError("render failed");
}
BENCHMARK(BM_HostCopierYuv420pToRgba1080p_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
