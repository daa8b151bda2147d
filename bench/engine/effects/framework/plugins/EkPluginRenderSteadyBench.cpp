// BM_PluginRenders1000 and BM_CustomGpuRenders1000: 1,000 renders through
// EkRenderVideoEffect of "plugin video fx" running the test bundle "Invert"
// and of "custom gpu" with a renderer that allocates, uploads and reclaims a
// texture per frame; counters: the pin registry and texture set left after
// the renders, and the resident memory they added beyond the first 100.
#include "bench/support/EkPeakMemory.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCustomGpuEffect.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffect.h"
#include "engine/effects/framework/plugins/EkPluginVideoEffectContext.h"
#include "engine/effects/framework/plugins/XfxpHost.h"
#include "engine/effects/framework/plugins/XfxpVideoEffect.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kRenders = 1000;
// These renders run before the first memory reading, which leaves 1,000 - 100 = 900 renders
// measured.
constexpr int kWarmUp = 100;

// Allocates a texture, uploads the host frame and reclaims it, per frame.
class UploadRenderer : public CEkLightUnknown, public IEkCustomGpuVideoEffectRenderer {
public:
    EK_DECLARE_IUNKNOWN
    explicit UploadRenderer(IEkVideoFrame* source) : m_source(source) {}
    void Preload() override {}
    void RenderEffect(IEkVideoFrame**, int, IUnknown*, IEkVideoFrame*, IEkEffectSettings*,
                      IEkCustomGpuVideoEffectCallback* callback) override
    {
        // The size matches the 64 x 64 source frame. The texture is reclaimed only after the
        // upload that uses it, and one that was not given back would show in the textures_left
        // counter.
        const uint32_t texture = callback->AllocateRGBATexture(64, 64);
        callback->UploadFrameToTexture(m_source, texture);
        callback->ReclaimTexture(texture);
    }
    void OnEffectDetached() override {}

private:
    // Borrowed without taking a reference, so the frame has to outlive the renderer. The benchmark
    // releases it last.
    IEkVideoFrame* m_source;
};

// A context on llvmpipe with allocators, a manager and the effect rows.
struct SRenderScene {
    // Declared first, so it is built before the constructor body makes the GPU allocator and
    // destroyed after the destructor body has released everything that was made on it.
    XraOglTestContext context{EkOpenGLCoreProfile};
    IEkVideoFrameAllocator* gpu = nullptr;
    IEkVideoFrameAllocator* host = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    IEkVideoFrame* input = nullptr;

    SRenderScene()
    {
        // Both benchmarks build a scene, but the static initializer registers the rows only once
        // per process.
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects({EkBuiltinGeometryEffectRows(),
                                           EkBuiltinCustomGpuEffectRows(),
                                           EkBuiltinPluginEffectRows()});
            return true;
        }();
        (void)registered;
        EkCreateGpuVideoFrameAllocator(256ull << 20, false, true, &gpu);
        EkCreateHostVideoFrameAllocator(64, &host);
        // The manager is given both allocators, so they have to exist by now.
        CreateVideoEffectResourceManager(host, gpu, true, &manager);
        gpu->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 64, 0, 0}, {1, 1}, {1, 1}, 0, &input);
    }
    ~SRenderScene()
    {
        // Teardown runs against the order of creation: the frame first, then the manager, and the
        // allocators they came from or were given last.
        input->Release();
        manager->Shutdown();
        manager->Release();
        for (IEkVideoFrameAllocator* allocator : {gpu, host}) {
            allocator->Shutdown();
            allocator->Release();
        }
    }

    // Renders n frames; the outputs go back to the pool at once.
    void renders(IEkVideoEffect* effect, IEkEffectSettings* settings, IEkEffectContext* context,
                 int n)
    {
        const SEkEffectOutputSpec spec{64, 64};
        for (int i = 0; i < n; ++i) {
            // Reset for each frame, so a render that makes no output cannot lead to a second
            // release of the previous one.
            IEkVideoFrame* out = nullptr;
            EkRenderVideoEffect(effect, &input, 1, settings, context, 0, &spec, &out);
            if (out)
                out->Release();
        }
    }
};

// The resident kilobytes the renders after the warm-up added.
void measure(benchmark::State& state, const std::function<void(int)>& renders)
{
    for (auto _ : state) {
        renders(kWarmUp);
        // Read after the warm-up so that memory taken once by the first renders is not mistaken
        // for growth.
        const long before = EkStatusKilobytes("VmRSS:");
        renders(kRenders - kWarmUp);
        // The counter is the total over 900 renders, not a rate: going from 50,000 to 50,900 kB
        // reports 900, about 1 kB per render.
        state.counters["rss_added_kb"] = double(EkStatusKilobytes("VmRSS:") - before);
    }
}

void BM_PluginRenders1000(benchmark::State& state)
{
    EkSetLogFilterLevel(1);
    SRenderScene scene;
    auto* host = new CXfxpHost;
    // The bundle has to be loaded before findPlugin can look up "Invert" below.
    host->loadPluginBundles({QString(EkBuildPath("EK_XFXP_BUNDLE_DIR")) + "/xfxp_invert.so"});
    IEkVideoEffect* effect = nullptr;
    EkCreateVideoEffect("plugin video fx", scene.manager, true, &effect);
    CXfxpVideoEffectInstance* instance = nullptr;
    host->createEffectInstance(host->findPlugin("Invert"), 1, nullptr, &instance);
    IEkEffectContext* context = nullptr;
    effect->CreateContext(false, &context);
    IEkPluginVideoEffectContext* plugin = nullptr;
    // The plugin instance is set through an interface of its own, which is queried from the
    // context. The reference gained here is dropped as soon as the instance is set, while the
    // context itself stays held.
    context->QueryInterface(EkIID_IEkPluginVideoEffectContext, reinterpret_cast<void**>(&plugin));
    plugin->setPluginEffectInstance(instance);
    plugin->Release();
    IEkEffectSettings* settings = nullptr;
    effect->CreateSettings(&settings);
    settings->SetTimes(0, 0, 1000000);
    measure(state, [&](int n) { scene.renders(effect, settings, context, n); });
    // Read before the context releases its resources, so it shows what the renders themselves left
    // pinned rather than the state after cleanup.
    state.counters["pin_frames_left"] = double(instance->pinFrameCount());
    context->ReleaseResources();
    context->Release();
    // The instance goes after the context that was using it and before the host that created it.
    instance->release();
    settings->Release();
    effect->Release();
    host->release();
}
// One iteration already holds all 1,000 renders, so the printed time is for the whole batch,
// warm-up included.
BENCHMARK(BM_PluginRenders1000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CustomGpuRenders1000(benchmark::State& state)
{
    EkSetLogFilterLevel(1);
    SRenderScene scene;
    IEkVideoFrame* source = nullptr;
    // Allocated from the host allocator because the renderer uploads it to a texture in every
    // frame.
    scene.host->AllocateVideoFrame(EK_PIXFMT_RGBA, {64, 64, 0, 0}, {1, 1}, {1, 1}, 0, &source);
    IEkVideoEffect* effect = nullptr;
    EkCreateVideoEffect("custom gpu", scene.manager, true, &effect);
    IEkEffectContext* context = nullptr;
    effect->CreateContext(false, &context);
    IEkCustomGpuVideoEffectContext* custom = nullptr;
    context->QueryInterface(EkIID_IEkCustomGpuVideoEffectContext,
                            reinterpret_cast<void**>(&custom));
    auto* renderer = new UploadRenderer(source);
    custom->SetRenderer(renderer);
    IEkEffectSettings* settings = nullptr;
    effect->CreateSettings(&settings);
    measure(state, [&](int n) { scene.renders(effect, settings, context, n); });
    // The count is a method of the concrete effect class, hence the cast from the interface. It is
    // read while the renderer is still attached, before any teardown could change it.
    state.counters["textures_left"] =
        double(dynamic_cast<CEkCustomGpuEffect*>(effect)->allocatedTextureCount());
    // The renderer is detached before its own reference is dropped, and the source frame it points
    // to is released after both.
    custom->SetRenderer(nullptr);
    custom->Release();
    renderer->Release();
    context->Release();
    settings->Release();
    effect->Release();
    source->Release();
}
BENCHMARK(BM_CustomGpuRenders1000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
