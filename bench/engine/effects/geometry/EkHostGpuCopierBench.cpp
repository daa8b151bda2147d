// BM_Nv12UploadRgbaDownload1080p: a 1920x1080 NV12 host frame uploaded into
// an RGBA8 GPU frame by "host_gpu_copier" and read back as RGBA (_Ek),
// beside libswscale's NV12-to-RGBA conversion of the same frame on one core
// plus a bare glTexSubImage2D of the same NV12 bytes and a glReadPixels of
// the same RGBA bytes (_SwsGL).
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglTexture.h"
#include "tests/engine/effects/geometry/EkHostGpuCopierRig.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// NV12: the luma plane, then half as many bytes of chroma pairs.
constexpr int32_t kNv12Rows = kHeight * 3 / 2;

// The copier on a fresh context with an NV12 source, a GPU frame and an RGBA
// frame for the read-back.
struct SGpuCopierScene {
    XraOglTestContext context{EkOpenGLCoreProfile};
    CEkHostGpuCopierRig rig{256ull << 20};
    IEkVideoFrame* nv12 =
        rig ? rig.frame(rig.hostAllocator, EK_PIXFMT_NV12, kWidth, kHeight) : nullptr;
    IEkVideoFrame* gpu =
        rig ? rig.frame(rig.gpuAllocator, EK_PIXFMT_TEXTURE_RGBA8, kWidth, kHeight) : nullptr;
    IEkVideoFrame* rgba =
        rig ? rig.frame(rig.hostAllocator, EK_PIXFMT_RGBA, kWidth, kHeight) : nullptr;

    SGpuCopierScene()
    {
        if (!ready())
            return;
        SEkImagePlanes planes;
        nv12->GetHostPlanes(&planes);
        for (int32_t plane = 0; plane < 2; ++plane)
            for (int32_t y = 0; y < (plane ? kHeight / 2 : kHeight); ++y)
                for (int32_t x = 0; x < kWidth; ++x)
                    planes.planes[plane][y * planes.lineSizes[plane] + x] = uint8_t(x + y);
    }
    bool ready() const { return context && nv12 && gpu && rgba; }
};

void BM_Nv12UploadRgbaDownload1080p_Ek(benchmark::State& state)
{
    SGpuCopierScene scene;
    if (!scene.ready())
        return state.SkipWithError("no render context or copier");
    for (auto _ : state) {
        IEkVideoFrame* input = scene.nv12;
        IEkVideoFrame* uploaded = scene.gpu;
        if (EkFailed(scene.rig.copy(input, uploaded)) ||
            EkFailed(scene.rig.copy(uploaded, scene.rgba)))
            return state.SkipWithError("copy failed");
    }
}
BENCHMARK(BM_Nv12UploadRgbaDownload1080p_Ek)->Unit(benchmark::kMillisecond);

void BM_Nv12UploadRgbaDownload1080p_SwsGL(benchmark::State& state)
{
    XraOglTestContext bench(EkOpenGLCoreProfile);
    if (!bench)
        return state.SkipWithError("no GL context");
    // One slice thread: the conversion on one core.
    SwsContext* sws = sws_alloc_context();
    av_opt_set_int(sws, "srcw", kWidth, 0);
    av_opt_set_int(sws, "srch", kHeight, 0);
    av_opt_set_int(sws, "src_format", AV_PIX_FMT_NV12, 0);
    av_opt_set_int(sws, "dstw", kWidth, 0);
    av_opt_set_int(sws, "dsth", kHeight, 0);
    av_opt_set_int(sws, "dst_format", AV_PIX_FMT_RGBA, 0);
    av_opt_set_int(sws, "sws_flags", SWS_POINT, 0);
    av_opt_set_int(sws, "threads", 1, 0);
    if (sws_init_context(sws, nullptr, nullptr) < 0) {
        sws_freeContext(sws);
        return state.SkipWithError("no swscale context");
    }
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
    std::vector<unsigned char> converted(rgba.size());
    const uint8_t* sourcePlanes[] = {nv12.data(), nv12.data() + size_t(kWidth) * kHeight};
    const int sourceStrides[] = {kWidth, kWidth};
    uint8_t* const convertedPlanes[] = {converted.data()};
    const int convertedStrides[] = {kWidth * 4};
    for (auto _ : state) {
        sws_scale(sws, sourcePlanes, sourceStrides, 0, kHeight, convertedPlanes, convertedStrides);
        gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kWidth, kNv12Rows, GL_RED, GL_UNSIGNED_BYTE,
                         nv12.data());
        gl.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    sws_freeContext(sws);
}
BENCHMARK(BM_Nv12UploadRgbaDownload1080p_SwsGL)->Unit(benchmark::kMillisecond);

} // namespace
