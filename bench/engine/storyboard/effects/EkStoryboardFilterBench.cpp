// The fastBlur storyboard filter at 1280x720 on llvmpipe beside "fast blur"
// rendered directly on the same frames (target: within 1.1x; the filter
// fetches its effect, makes fresh settings and evaluates the parameter on
// every call), and the identity check of a filter at radius 0, which must
// allocate no frame (counted per check).
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/storyboard/EkStoryboardEffectDescRegistry.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"
#include "tests/engine/storyboard/effects/EkRecordingEngineEffect.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"

#include <memory>

namespace {

using namespace ek_gpu_bench;

constexpr int32_t kFilterWidth = 1280;
constexpr int32_t kFilterHeight = 720;
constexpr double kRadius = 16.0;

// A fastBlur filter over the scene's "fast blur", its frames made through a
// counting allocator.
struct SFilterScene {
    // Declared first, so it is destroyed last, after the destructor body has released what was
    // built on its allocator.
    SScene scene;
    EkCountingFrameAllocator* counter = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    EkTestHostEffect* host = nullptr;
    IEkVideoEffect* blur = nullptr;
    EkStoryboardEffectSnippets snippets;
    std::unique_ptr<SEkStoryboardEffectInfo> effect;
    std::unique_ptr<CEkStoryboardBaseFilter> filter;
    std::unique_ptr<CEkStoryboardEffectInstanceContext> instance;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    explicit SFilterScene(double radius)
    {
        // Wraps the scene's allocator and is handed to the manager, so frames requested through
        // the manager are counted too.
        counter = new EkCountingFrameAllocator(scene.allocator);
        CreateVideoEffectResourceManager(nullptr, counter, true, &manager);
        EkCreateVideoEffect("fast blur", manager, true, &blur);
        host = new EkTestHostEffect;
        // Registers the blur under the name by which the filter looks it up in its host, so both
        // benchmarks draw with the same effect object.
        host->AddDependentEffect(CEkByteArray("fast blur"), blur);
        // The radius travels as XML text with six decimals: 16 becomes "16.000000" and 0 becomes
        // "0.000000".
        effect = snippets.parse("<effect name='fastBlur'><param name='radius' value='" +
                                std::to_string(radius) + "'/></effect>");
        filter.reset(EkCreateBuiltinStoryboardFilter(CEkString("fastBlur"), effect->type, manager));
        // The host is set before the renderer is initialised with it, and both happen before any
        // frame is drawn.
        filter->setHostEffect(host);
        filter->initRenderer(host);
        // Holds a plain pointer to the effect, which therefore has to outlive the instance.
        instance =
            std::make_unique<CEkStoryboardEffectInstanceContext>(effect.get(), nullptr, nullptr);
        for (IEkVideoFrame** frame : {&input, &output})
            counter->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                        {kFilterWidth, kFilterHeight, 0, 0}, {1, 1}, {1, 1}, 0,
                                        frame);
        // The input and output frames came through the same counter. Clearing it as the last step
        // leaves only the allocations made by later calls.
        counter->allocations = 0;
    }
    // Takes things down from user to provider: the instance and filter go before the frames, host
    // and blur they work with, then the manager, and the counting allocator last. The parsed
    // effect is a member and is destroyed only after this body.
    ~SFilterScene()
    {
        instance.reset();
        filter.reset();
        input->Release();
        output->Release();
        host->Release();
        blur->Release();
        manager->Shutdown();
        manager->Release();
        counter->Release();
    }
    // The raw pointers are released by the destructor, so a copy would release each of them a
    // second time.
    SFilterScene(const SFilterScene&) = delete;
    SFilterScene& operator=(const SFilterScene&) = delete;

    // Waits for the drawing by reading one pixel back.
    void finish()
    {
        // One RGBA8 pixel is four bytes, which is also the row size passed to the download.
        uint8_t pixel[4];
        scene.context->DownloadTexture(output->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
    }
};

void BM_FastBlurFilter_Ek(benchmark::State& state)
{
    SFilterScene filterScene(kRadius);
    if (!filterScene.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    // finish() is part of the timed work. Without it, a frame could be counted once its commands
    // were queued and before they had been drawn.
    timeFrames(state, [&] {
        const bool drawn = filterScene.filter->renderFrame(filterScene.instance.get(), 0.0, 1.0f,
                                                           filterScene.input, filterScene.output);
        filterScene.finish();
        return drawn;
    });
}

void BM_FastBlurFilter_Direct(benchmark::State& state)
{
    SFilterScene filterScene(kRadius);
    if (!filterScene.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    // Made once ahead of the loop, whereas the filter makes its settings on each call; that
    // difference is part of what the pair compares.
    IEkEffectSettings* settings = filterScene.scene.settings(filterScene.blur);
    // The same radius the filter reads from its XML. If the two differed, the benchmarks would
    // draw different blurs.
    settings->SetFloatVal(100, kRadius);
    timeFrames(state, [&] {
        // Render() reports failure with a negative value, which becomes false here, in line with
        // the bool that renderFrame() returns.
        const bool drawn = filterScene.blur->Render(&filterScene.input, 1, filterScene.output,
                                                    settings, nullptr, 0) >= 0;
        filterScene.finish();
        return drawn;
    });
}

void BM_IdentityCheckFrames(benchmark::State& state)
{
    // Radius 0 is the case in which the blur leaves the picture unchanged.
    SFilterScene filterScene(0.0);
    if (!filterScene.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    int64_t checks = 0;
    for (auto _ : state) {
        // Only input is passed and nothing is drawn to output, so there is no finish() here.
        benchmark::DoNotOptimize(
            filterScene.filter->testIdentity(filterScene.instance.get(), 0.0, filterScene.input));
        ++checks;
    }
    // The counter was cleared when the scene was built, so it covers exactly these checks: 0 means
    // that none allocated, 1 that there was one frame per check on average. The fallback to 1
    // avoids dividing by zero if the loop never ran.
    state.counters["frames_per_check"] =
        double(filterScene.counter->allocations) / double(checks ? checks : 1);
}

} // namespace

EK_FRAME_BENCHMARK(BM_FastBlurFilter_Ek);
EK_FRAME_BENCHMARK(BM_FastBlurFilter_Direct);
BENCHMARK(BM_IdentityCheckFrames);
