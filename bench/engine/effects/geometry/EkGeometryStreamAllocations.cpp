// Streams of equal frames, counting what each frame after the first takes:
// heap blocks (every operator new) and textures created in the GPU frame
// pool. "host_copier" keeps its strips' scratch between frames and must take
// no heap block; a 1080p NV12 host frame uploaded, resized to 720p by
// "gpu_resizer" and read back as RGBA through the render functions must add
// no texture to the pool (its heap blocks are the frame objects and the
// per-draw render targets and bindings); "host_gpu_copier" uploading a 1080p
// NV12 host frame into one RGBA8 GPU frame and reading it back into one RGBA
// host frame, the same frames every time, must take no heap block.
#include "bench/support/EkCountingAllocator.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kFrames = 100;

struct SStreamScene {
    EkGpuTestContext context;
    IEkVideoFrameAllocator* hostAllocator = nullptr;
    IEkVideoFrameAllocator* gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;

    SStreamScene()
    {
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects({EkBuiltinGeometryEffectRows()});
            return true;
        }();
        (void)registered;
        EkCreateHostVideoFrameAllocator(0, &hostAllocator);
        EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &gpuAllocator);
        CreateVideoEffectResourceManager(hostAllocator, gpuAllocator, true, &manager);
    }
    ~SStreamScene()
    {
        manager->Shutdown();
        manager->Release();
        gpuAllocator->Shutdown();
        gpuAllocator->Release();
        hostAllocator->Release();
    }

    // A 1080p host frame of the format with every byte set.
    IEkVideoFrame* hostFrame(int32_t format)
    {
        IEkVideoFrame* frame = nullptr;
        hostAllocator->AllocateVideoFrame(format, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0, &frame);
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        for (int plane = 0; plane < 4 && planes.planes[plane]; ++plane)
            std::memset(planes.planes[plane], 0x60 + 0x20 * plane,
                        size_t(planes.lineSizes[plane]) * (plane ? 540 : 1080));
        return frame;
    }

    int32_t pooledTextures() const
    {
        return static_cast<CEkGpuVideoFrameAllocator*>(gpuAllocator)
            ->textureManager()
            ->stats()
            .textureCount;
    }
};

void BM_HostCopierStream_Ek(benchmark::State& state)
{
    SStreamScene scene;
    IEkVideoEffect* copier = nullptr;
    scene.manager->GetHostCopierEffect(&copier);
    IEkVideoFrame* input = scene.hostFrame(EK_PIXFMT_YUV420P);
    IEkVideoFrame* output = nullptr;
    scene.hostAllocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0,
                                            &output);
    copier->Render(&input, 1, output, nullptr, nullptr, 0);
    uint64_t blocks = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        for (int frame = 0; frame < kFrames; ++frame)
            if (copier->Render(&input, 1, output, nullptr, nullptr, 0) != EkOk)
                state.SkipWithError("render failed");
        blocks += EkHeapAllocationCount().load() - before;
    }
    state.counters["heap_blocks_per_frame"] =
        double(blocks) / double(kFrames * (state.iterations() ? state.iterations() : 1));
    input->Release();
    output->Release();
    copier->Release();
}
BENCHMARK(BM_HostCopierStream_Ek)->Iterations(3);

void BM_UploadResizeDownloadStream_Ek(benchmark::State& state)
{
    SStreamScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    IEkVideoEffect* resizer = nullptr;
    scene.manager->GetGpuResizerEffect(&resizer);
    IEkVideoFrame* input = scene.hostFrame(EK_PIXFMT_NV12);
    // 720p at proxy scale 2/3 holds the whole 1080p picture.
    const SEkEffectOutputSpec spec{1280, 720, {1, 1}, {2, 3}};
    const auto frame = [&] {
        IEkVideoFrame* resized = nullptr;
        IEkVideoFrame* back = nullptr;
        bool ok =
            EkRenderVideoEffect(resizer, &input, 1, nullptr, nullptr, 0, &spec, &resized) == EkOk &&
            EkConvertVideoFrame(resized, scene.manager, EK_PIXFMT_RGBA, &back) == EkOk;
        if (resized)
            resized->Release();
        if (back)
            back->Release();
        return ok;
    };
    frame();
    const int32_t texturesAfterFirst = scene.pooledTextures();
    uint64_t blocks = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        for (int index = 0; index < kFrames; ++index)
            if (!frame())
                state.SkipWithError("frame failed");
        blocks += EkHeapAllocationCount().load() - before;
    }
    const double frames = double(kFrames * (state.iterations() ? state.iterations() : 1));
    state.counters["textures_added_after_first"] = scene.pooledTextures() - texturesAfterFirst;
    state.counters["heap_blocks_per_frame"] = double(blocks) / frames;
    input->Release();
    resizer->Release();
}
BENCHMARK(BM_UploadResizeDownloadStream_Ek)->Iterations(3)->Unit(benchmark::kMillisecond);

// Runs `frame` once, then kFrames times per iteration, counting the heap
// blocks of all but the first.
template <typename FFrame>
void countHeapBlocksPerFrame(benchmark::State& state, FFrame frame)
{
    frame();
    uint64_t blocks = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        for (int index = 0; index < kFrames; ++index)
            if (!frame())
                state.SkipWithError("frame failed");
        blocks += EkHeapAllocationCount().load() - before;
    }
    state.counters["heap_blocks_per_frame"] =
        double(blocks) / double(kFrames * (state.iterations() ? state.iterations() : 1));
}

void BM_HostGpuCopierStream_Ek(benchmark::State& state)
{
    SStreamScene scene;
    IEkVideoEffect* copier = nullptr;
    if (!scene.context || EkFailed(scene.manager->GetHostGpuCopierEffect(&copier))) {
        state.SkipWithError("no render context or copier");
        return;
    }
    IEkVideoFrame* input = scene.hostFrame(EK_PIXFMT_NV12);
    IEkVideoFrame* uploaded = nullptr;
    IEkVideoFrame* back = nullptr;
    scene.gpuAllocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {1920, 1080, 0, 0}, {1, 1},
                                           {1, 1}, 0, &uploaded);
    scene.hostAllocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {1920, 1080, 0, 0}, {1, 1}, {1, 1}, 0,
                                            &back);
    const auto frame = [&] {
        return copier->Render(&input, 1, uploaded, nullptr, nullptr, 0) == EkOk &&
               copier->Render(&uploaded, 1, back, nullptr, nullptr, 0) == EkOk;
    };
    countHeapBlocksPerFrame(state, frame);
    input->Release();
    uploaded->Release();
    back->Release();
    copier->Release();
}
BENCHMARK(BM_HostGpuCopierStream_Ek)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
