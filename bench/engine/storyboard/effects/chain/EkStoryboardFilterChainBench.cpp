// The storyboard filter chain at 1920x1080 on llvmpipe:
//   ThreeFilterChain: fastBlur, gaussianBlur and sharpen through the chain
//     beside "fast blur", "gaussian blur" and "sharpen" rendered one after
//     the other on the same frames (target: within 1.1x);
//   IdentityChain: three filters whose values change nothing beside one
//     fast blur render (target: under 5 %), with the frames they allocate
//     (counted per frame: none).
// After the table, 1,000 frames of the three filters report the frame
// pool's textures and the context's objects after the first frame and after
// the last (no pipeline or buffer is made after the first frame).
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkSharpen.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"
#include "tests/engine/storyboard/effects/EkRecordingEngineEffect.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"

#include <memory>

namespace {

using namespace ek_gpu_bench;

// The XML given to the chain and the settings of the direct renders both read these four values,
// so the two sides of the comparison do the same work.
constexpr double kBlurRadius = 16.0;
constexpr double kGaussianRadius = 18.0;
constexpr double kSharpenRadius = 5.0;
constexpr double kSharpenAmount = 1.0;

std::string param(const char* name, double value)
{
    // std::to_string writes a double with six decimals, so 16.0 becomes value='16.000000' and the
    // identity list's 0 becomes '0.000000'.
    return "<param name='" + std::string(name) + "' value='" + std::to_string(value) + "'/>";
}

const std::vector<std::string> kWorkingFilters = {
    "<effect name='fastBlur'>" + param("radius", kBlurRadius) + "</effect>",
    "<effect name='gaussianBlur'>" + param("radius", kGaussianRadius) + "</effect>",
    "<effect name='sharpen'>" + param("radius", kSharpenRadius) + param("amount", kSharpenAmount) +
        "</effect>"};
// The blurs are neutral at radius 0 and sharpen at amount 0; sharpen's radius is not written here
// at all.
const std::vector<std::string> kIdentityFilters = {
    "<effect name='fastBlur'>" + param("radius", 0) + "</effect>",
    "<effect name='gaussianBlur'>" + param("radius", 0) + "</effect>",
    "<effect name='sharpen'>" + param("amount", 0) + "</effect>"};

// A chain of the real filters whose host has the three engine effects as
// dependents, its frames made through a counting allocator, and a 1080p input.
struct SChainScene {
    // Declared first and so destroyed last: the counting allocator wraps this scene's allocator,
    // and the frames come from it.
    SScene scene;
    EkCountingFrameAllocator* counter = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    EkTestHostEffect* host = nullptr;
    std::vector<IEkVideoEffect*> engines;
    EkStoryboardEffectSnippets snippets;
    std::unique_ptr<CEkStoryboardInstanceContextCache> cache;
    std::unique_ptr<CEkStoryboardFilterChain> chain;
    std::vector<std::unique_ptr<SEkStoryboardEffectInfo>> parsed;
    // Borrowed pointers into parsed, in filter order. They stay valid while parsed grows, because
    // the vector moves the unique_ptrs and not the infos they own.
    std::vector<SEkStoryboardEffectInfo*> effects;
    IEkVideoFrame* input = nullptr;

    explicit SChainScene(const std::vector<std::string>& filters)
    {
        // The manager is built on the counting allocator, so frames that the chain requests
        // through the manager show up in counter->allocations.
        counter = new EkCountingFrameAllocator(scene.allocator);
        CreateVideoEffectResourceManager(nullptr, counter, true, &manager);
        host = new EkTestHostEffect;
        // This order fixes the indices in engines: 0 is fast blur, 1 is gaussian blur and 2 is
        // sharpen. The direct benchmarks pick their settings and engines by these numbers.
        for (const char* name : {"fast blur", "gaussian blur", "sharpen"}) {
            IEkVideoEffect* engine = nullptr;
            EkCreateVideoEffect(name, manager, true, &engine);
            host->AddDependentEffect(CEkByteArray(name), engine);
            engines.push_back(engine);
        }
        cache = std::make_unique<CEkStoryboardInstanceContextCache>(
            false,
            [](const CEkByteArray&, IEkEffectDescriptor** descriptor) { *descriptor = nullptr; },
            nullptr);
        chain.reset(EkCreateStoryboardFilterChain(host, snippets.registry(), manager));
        // Done during setup, so that building these pipelines does not fall into a timed frame.
        chain->buildPipelines();
        for (const std::string& xml : filters) {
            parsed.push_back(snippets.parse(xml));
            effects.push_back(parsed.back().get());
        }
        input = scene.frame(grey());
    }
    ~SChainScene()
    {
        // The order matters: the filters and the chain go while the engines, host and manager they
        // were made with still exist. The engines and the host follow, then the manager is shut
        // down and released, and the allocator it was given goes last. The scene member outlives
        // this whole body.
        chain->releaseFilters();
        chain.reset();
        cache.reset();
        for (IEkVideoEffect* engine : engines)
            engine->Release();
        host->Release();
        manager->Shutdown();
        manager->Release();
        counter->Release();
    }
    SChainScene(const SChainScene&) = delete;
    SChainScene& operator=(const SChainScene&) = delete;

    // Reading one RGBA pixel (4 bytes) back makes the caller wait until the drawing into the frame
    // is done. Without it a timing could cover little more than handing over the commands. The
    // chain and the direct renders both end here, so both pay for the same readback.
    void finish(IEkVideoFrame* frame)
    {
        uint8_t pixel[4];
        scene.context->DownloadTexture(frame->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
    }
    // One filtered frame, waited for and let go.
    bool apply()
    {
        IEkVideoFrame* out = nullptr;
        // The time and all values stay the same from call to call, so each frame repeats the same
        // work. The rectangle runs from x -960 to 960 and from y 540 down to -540, which is
        // 1920x1080 centred on the origin.
        EkApplyStoryboardFilterChain(chain.get(), effects, cache.get(), 0.0, 1.0f, CEkString(),
                                     input, {-960, 540, 960, -540}, &out);
        if (!out)
            return false;
        finish(out);
        // The caller owns the returned frame. Keeping it would hold one more frame per call and
        // spoil both the allocation count and the 1,000-frame report.
        out->Release();
        return true;
    }
};

void BM_ThreeFilterChain_Ek(benchmark::State& state)
{
    SChainScene chain(kWorkingFilters);
    if (!chain.scene.context) {
        // SkipWithError only marks the run as failed; the return is what keeps the frames from
        // being timed.
        state.SkipWithError("no render context");
        return;
    }
    timeFrames(state, [&] { return chain.apply(); });
}

void BM_ThreeFilterChain_Direct(benchmark::State& state)
{
    // Only the engines, the input and the scene are used here; the chain is built but not applied.
    SChainScene chain(kWorkingFilters);
    if (!chain.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    std::vector<IEkEffectSettings*> settings;
    for (IEkVideoEffect* engine : chain.engines)
        settings.push_back(chain.scene.settings(engine));
    settings[0]->SetFloatVal(CEkFastBlurDesc::ParamRadius, kBlurRadius);
    settings[1]->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, kGaussianRadius);
    settings[2]->SetFloatVal(CEkSharpenDesc::ParamRadius, kSharpenRadius);
    settings[2]->SetFloatVal(CEkSharpenDesc::ParamAmount, kSharpenAmount);
    // Stage i reads frames[i] and writes frames[i + 1]: fast blur goes from 0 to 1, gaussian blur
    // from 1 to 2, sharpen from 2 to 3. The three targets are made before timing and reused for
    // each frame.
    IEkVideoFrame* frames[] = {chain.input, chain.scene.frame({}), chain.scene.frame({}),
                               chain.scene.frame({})};
    timeFrames(state, [&] {
        bool drawn = true;
        // Render stands to the left of &&, so a later stage is still drawn after an earlier one
        // failed, and the failure is kept in drawn. With the operands swapped, a failed frame
        // would skip work and look faster.
        for (size_t i = 0; i < 3; ++i)
            drawn = chain.engines[i]->Render(&frames[i], 1, frames[i + 1], settings[i], nullptr,
                                             0) >= 0 &&
                    drawn;
        chain.finish(frames[3]);
        return drawn;
    });
}

void BM_IdentityChain_Ek(benchmark::State& state)
{
    SChainScene chain(kIdentityFilters);
    if (!chain.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    // Cleared after the constructor, so that frames allocated during setup are not charged to the
    // applies.
    chain.counter->allocations = 0;
    int64_t frames = 0;
    timeFrames(state, [&] {
        // Counts the calls of this lambda itself, the same calls that can add allocations, so the
        // ratio below matches them. For example, 50 allocations in 100 calls would report 0.5.
        ++frames;
        return chain.apply();
    });
    // The divisor falls back to 1 when no frame ran, which gives a number instead of 0/0.
    state.counters["frames_allocated_per_apply"] =
        double(chain.counter->allocations) / double(frames ? frames : 1);
}

void BM_IdentityChain_FastBlur(benchmark::State& state)
{
    // The yardstick is a blur that does real work at radius 16, not the neutral one, so the
    // identity chain's time reads as a share of one ordinary filter pass.
    SChainScene chain(kWorkingFilters);
    if (!chain.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    IEkEffectSettings* settings = chain.scene.settings(chain.engines[0]);
    settings->SetFloatVal(CEkFastBlurDesc::ParamRadius, kBlurRadius);
    IEkVideoFrame* output = chain.scene.frame({});
    timeFrames(state, [&] {
        const bool drawn =
            chain.engines[0]->Render(&chain.input, 1, output, settings, nullptr, 0) >= 0;
        chain.finish(output);
        return drawn;
    });
}

EK_FRAME_BENCHMARK(BM_ThreeFilterChain_Ek);
EK_FRAME_BENCHMARK(BM_ThreeFilterChain_Direct);
EK_FRAME_BENCHMARK(BM_IdentityChain_Ek);
EK_FRAME_BENCHMARK(BM_IdentityChain_FastBlur);

// Not timed: what 1,000 frames of the three filters leave after the first.
void BM_ChainObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        // Built inside the loop, so the counts start from a fresh chain.
        SChainScene chain(kWorkingFilters);
        reportObjectsOver1000Frames("three-filter chain", chain.scene,
                                    [&] { return chain.apply(); });
    }
}
// One iteration is fixed because the body already draws the 1,000 frames; otherwise the library
// would choose how often to repeat it.
BENCHMARK(BM_ChainObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
