// GPU frames from the texture pool beside the work they save; the shared main
// prints the ratios:
//   BM_GpuFrame1080p: a steady-state allocate and release of a 1920 x 1080
//     RGBA8 GPU frame (_Ek) beside CreateTexture of the same texture and its
//     release (_CreateTexture); "created" counts the pool's textures;
//   BM_ForeignRelease: the last release of a GPU frame on a thread other than
//     its pool's (_Ek) beside posting one plain event to an object of that
//     thread (_PostEvent): the release costs the thread one posted event.
#include "engine/core/kernel/EkObject.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/frames/EkGlWorker.h"

#include <benchmark/benchmark.h>

namespace {

constexpr SEkImagePosition kSize = {1920, 1080, 0, 0};

IEkVideoFrameAllocator* makeAllocator()
{
    IEkVideoFrameAllocator* allocator = nullptr;
    EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &allocator);
    return allocator;
}

IEkVideoFrame* allocate(IEkVideoFrameAllocator* allocator)
{
    IEkVideoFrame* frame = nullptr;
    allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, kSize, {1, 1}, {1, 1}, 0, &frame);
    return frame;
}

void dropAllocator(IEkVideoFrameAllocator* allocator)
{
    allocator->Shutdown();
    allocator->Release();
}

void BM_GpuFrame1080p_Ek(benchmark::State& state)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    IEkVideoFrameAllocator* allocator = makeAllocator();
    for (auto _ : state) {
        IEkVideoFrame* frame = allocate(allocator);
        if (!frame)
            return state.SkipWithError("no frame");
        frame->Release();
    }
    auto* pool = static_cast<CEkGpuVideoFrameAllocator*>(allocator)->textureManager();
    state.counters["created"] = pool->stats().textureCount;
    dropAllocator(allocator);
}
BENCHMARK(BM_GpuFrame1080p_Ek);

void BM_GpuFrame1080p_CreateTexture(benchmark::State& state)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    const uint32_t usage = XraTextureRenderTarget | XraTextureLoadStore;
    for (auto _ : state) {
        CXraTexture* texture =
            context->CreateTexture(XraFormatRGBA8, {kSize.width, kSize.height}, 1, usage);
        if (!texture || !texture->IsValid())
            return state.SkipWithError("no texture");
        texture->release();
    }
}
BENCHMARK(BM_GpuFrame1080p_CreateTexture);

// Frames come from the pool of `owner`; the bench thread drops them.
void BM_ForeignRelease_Ek(benchmark::State& state)
{
    EkGlWorker owner;
    IEkVideoFrameAllocator* allocator = owner.run(makeAllocator);
    for (auto _ : state) {
        state.PauseTiming();
        IEkVideoFrame* frame = owner.run([allocator] { return allocate(allocator); });
        state.ResumeTiming();
        if (!frame)
            return state.SkipWithError("no frame");
        frame->Release();
    }
    owner.run([allocator] { dropAllocator(allocator); });
}
BENCHMARK(BM_ForeignRelease_Ek);

void BM_ForeignRelease_PostEvent(benchmark::State& state)
{
    EkGlWorker owner;
    CEkObject* receiver = owner.run([] { return new CEkObject; });
    for (auto _ : state) {
        state.PauseTiming();
        // As the pool does at its next allocation: the queue is emptied.
        owner.run([] { CEkObject::sendPostedEvents(); });
        state.ResumeTiming();
        CEkObject::postEvent(receiver, new CEkEvent(CEkReleaseTextureEvent::kType));
    }
    owner.run([receiver] { delete receiver; });
}
BENCHMARK(BM_ForeignRelease_PostEvent);

} // namespace
