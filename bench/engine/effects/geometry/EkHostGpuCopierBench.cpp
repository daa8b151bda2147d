// BM_Nv12UploadRgbaDownload1080p: a 1920x1080 NV12 host frame uploaded into
// an RGBA8 GPU frame by "host_gpu_copier" and read back as RGBA (_Ek),
// beside a bare glTexSubImage2D of the same NV12 bytes and a glReadPixels
// of the same RGBA bytes (_GL).
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// NV12: the luma plane, then half as many bytes of chroma pairs.
constexpr int32_t kNv12Rows = kHeight * 3 / 2;

// The copier of a resource manager on a fresh context, with the three frames.
struct SCopierScene {
    XraOglTestContext context{EkOpenGLCoreProfile};
    IEkVideoFrameAllocator* hostAllocator = nullptr;
    IEkVideoFrameAllocator* gpuAllocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoEffect* copier = nullptr;
    IEkVideoFrame* nv12 = nullptr;
    IEkVideoFrame* gpu = nullptr;
    IEkVideoFrame* rgba = nullptr;

    SCopierScene()
    {
        if (!context)
            return;
        EkRegisterGeometryEffectsOnce();
        EkCreateHostVideoFrameAllocator(0, &hostAllocator);
        EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &gpuAllocator);
        if (!hostAllocator || !gpuAllocator ||
            EkFailed(CreateVideoEffectResourceManager(hostAllocator, gpuAllocator, true, &manager)))
            return;
        manager->GetHostGpuCopierEffect(&copier);
        const auto allocate = [&](IEkVideoFrameAllocator* allocator, int32_t format) {
            IEkVideoFrame* frame = nullptr;
            allocator->AllocateVideoFrame(format, {kWidth, kHeight, 0, 0}, {1, 1}, {1, 1}, 0,
                                          &frame);
            return frame;
        };
        nv12 = allocate(hostAllocator, EK_PIXFMT_NV12);
        gpu = allocate(gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8);
        rgba = allocate(hostAllocator, EK_PIXFMT_RGBA);
        if (!nv12)
            return;
        SEkImagePlanes planes;
        nv12->GetHostPlanes(&planes);
        for (int32_t plane = 0; plane < 2; ++plane)
            for (int32_t y = 0; y < (plane ? kHeight / 2 : kHeight); ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    planes.planes[plane][y * planes.lineSizes[plane] + x] = uint8_t(x + y);
    }
    ~SCopierScene()
    {
        for (IEkVideoFrame* frame : {nv12, gpu, rgba})
            if (frame)
                frame->Release();
        if (copier)
            copier->Release();
        if (manager) {
            manager->Shutdown();
            manager->Release();
        }
        for (IEkVideoFrameAllocator* allocator : {hostAllocator, gpuAllocator})
            if (allocator)
                allocator->Release();
    }
    bool ready() const { return copier && nv12 && gpu && rgba; }
};

void BM_Nv12UploadRgbaDownload1080p_Ek(benchmark::State& state)
{
    SCopierScene scene;
    if (!scene.ready())
        return state.SkipWithError("no render context or copier");
    for (auto _ : state) {
        IEkVideoFrame* input = scene.nv12;
        IEkVideoFrame* uploaded = scene.gpu;
        if (EkFailed(scene.copier->Render(&input, 1, uploaded, nullptr, nullptr, 0)) ||
            EkFailed(scene.copier->Render(&uploaded, 1, scene.rgba, nullptr, nullptr, 0)))
            return state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_Nv12UploadRgbaDownload1080p_Ek)->Unit(benchmark::kMillisecond);

void BM_Nv12UploadRgbaDownload1080p_GL(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    auto planes =
        CXraRef<CXraTexture>::Adopt(bench->CreateTexture(XraFormatR8, {kWidth, kNv12Rows}, 1, 0));
    auto frame = CXraRef<CXraTexture>::Adopt(
        bench->CreateTexture(XraFormatRGBA8, {kWidth, kHeight}, 1, XraTextureRenderTarget));
    std::vector<unsigned char> nv12(size_t(kWidth) * kNv12Rows, 77);
    std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
    const SXraOglFunctions& gl = bench->GetGL();
    gl.BindTexture(GL_TEXTURE_2D, static_cast<CXraOglTexture*>(planes.Get())->GetGLName());
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            static_cast<CXraOglTexture*>(frame.Get())->GetGLName(), 0);
    gl.ReadBuffer(GL_COLOR_ATTACHMENT0);
    for (auto _ : state) {
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kNv12Rows, GL_RED, GL_UNSIGNED_BYTE,
                         nv12.data());
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
}
BENCHMARK(BM_Nv12UploadRgbaDownload1080p_GL)->Unit(benchmark::kMillisecond);

} // namespace
