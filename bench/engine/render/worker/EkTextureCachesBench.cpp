// The effect image cache on a 1920 x 1080 PNG made by ffmpeg; the shared main
// prints the ratio:
//   BM_ImageCache1080p: a hit (_Ek) beside a miss, which decodes the file and
//     uploads it (_Miss); a hit should cost under a hundredth of a miss.
#include "bench/tools/BenchProcess.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/opengl/EkOpenGLContext.h"
#include "engine/render/opengl/EkPlatformOpenGLContext.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkGpuWorkerContext.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"

#include <benchmark/benchmark.h>

namespace {

// The picture, made once per process.
CEkString picture()
{
    static const std::string path = [] {
        const std::string folder = BenchFolder("images");
        BenchRun("ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + folder +
                 "/picture.png'");
        return folder + "/picture.png";
    }();
    return CEkString(path.c_str());
}

// A worker context over an engine GL context of its own on the bench thread.
class CBenchWorker {
public:
    CBenchWorker()
    {
        EkRegisterGeometryEffectsOnce();
        m_glContext.create(false, EkOpenGLCoreProfile);
        SXraOglContextInitParams params;
        params.device = m_device;
        params.glContext = &m_glContext;
        m_ready = m_worker.init(&params, 256ull << 20, false);
    }
    ~CBenchWorker()
    {
        m_worker.release();
        m_device->release();
    }
    bool ready() const { return m_ready; }
    IEkVideoEffectResourceManager* manager() const { return m_worker.resourceManager(); }

private:
    CXraDevice* m_device = CXraDevice::Create(XraDeviceOpenGL);
    CEkOpenGLContext m_glContext{true};
    CEkGpuWorkerContext m_worker;
    bool m_ready = false;
};

// Asks for the picture, dropping the cache first when `miss`.
void imageCache(benchmark::State& state, bool miss)
{
    const CEkString path = picture();
    CBenchWorker worker;
    if (!worker.ready())
        return state.SkipWithError("no GPU worker context");
    CEkEffectImageTextureCache cache(worker.manager(), 2);
    for (auto _ : state) {
        if (miss)
            cache.clear();
        CXraTexture* texture = nullptr;
        if (!cache.getImageTexture(path, &texture, nullptr))
            return state.SkipWithError("the picture did not load");
        texture->release();
    }
}

void BM_ImageCache1080p_Ek(benchmark::State& state)
{
    imageCache(state, false);
}
BENCHMARK(BM_ImageCache1080p_Ek);

void BM_ImageCache1080p_Miss(benchmark::State& state)
{
    imageCache(state, true);
}
BENCHMARK(BM_ImageCache1080p_Miss);

} // namespace
