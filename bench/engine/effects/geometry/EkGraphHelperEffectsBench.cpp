// The helper effects the streaming graph renders every frame, at 1080p on
// llvmpipe, beside ffmpeg's nearest filters on the same work:
//   Composite2Layers: two RGBA layers through "gpu_compositor" / overlay
//   FastBlur32:       "fast blur" radius 32 / gblur sigma 9
//   FastBlur64:       radius 64 / the fast blur at radius 1 (same passes)
//   Transform30:      "gpu_transform2d" rotating by 30 degrees / rotate
// The ffmpeg side runs 100 frames of a still picture with and without the
// filter and counts the difference per frame, so that neither the process
// start nor the source counts; its filter threads are LP_NUM_THREADS (or
// every processor), as llvmpipe's. Each engine frame waits for its result by
// reading one pixel back; its first frame, which builds the programs, is
// not timed. After the table, 1,000 frames of each effect through
// EkRenderVideoEffect report how many textures the frame pool holds
// after the first frame and after the last.
#include "bench/engine/effects/geometry/EkGeometryBenchScene.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"

#include <functional>

namespace {

using namespace ek_geometry_bench;

// The effect's work as one graph step: the effect, its inputs and settings.
struct SWork {
    const char* effect;
    int inputs;
    std::function<void(IEkEffectSettings*)> configure;
};

const SWork kComposite{"gpu_compositor", 2, [](IEkEffectSettings* values) {
                           const int32_t modes[] = {0, 0};
                           const float opacities[] = {1.0f, 0.8f};
                           values->SetIntArray(-100, modes, 2);
                           values->SetFloatArray(-200, opacities, 2);
                       }};
SWork blurWork(double radius)
{
    return {"fast blur", 1, [radius](IEkEffectSettings* values) {
                values->SetFloatVal(CEkFastBlurDesc::ParamRadius, radius);
            }};
}
const SWork kTransform{"gpu_transform2d", 1, [](IEkEffectSettings* values) {
                           values->SetFloatVal(CEkGpuTransform2DDesc::ParamRotation, 30.0);
                       }};

struct SPrepared {
    IEkVideoEffect* effect;
    IEkEffectSettings* settings;
    std::vector<IEkVideoFrame*> inputs;
};

// The work's effect, its settings and grey 1080p inputs on the scene.
SPrepared prepare(SScene& scene, const SWork& work)
{
    SPrepared prepared{scene.effect(work.effect), nullptr, {}};
    prepared.settings = scene.settings(prepared.effect);
    work.configure(prepared.settings);
    for (int i = 0; i < work.inputs; ++i)
        prepared.inputs.push_back(scene.frame(grey()));
    return prepared;
}

void engineBenchmark(benchmark::State& state, const SWork& work)
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    const SPrepared prepared = prepare(scene, work);
    scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kEngineFrames; ++frame)
            if (!scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings))
                state.SkipWithError("render failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
            kEngineFrames);
    }
}

void BM_Composite2Layers_Ek(benchmark::State& state)
{
    engineBenchmark(state, kComposite);
}
void BM_Composite2Layers_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]overlay=format=rgb");
}
void BM_FastBlur32_Ek(benchmark::State& state)
{
    engineBenchmark(state, blurWork(32.0));
}
void BM_FastBlur32_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=9");
}
void BM_FastBlur64_Ek(benchmark::State& state)
{
    engineBenchmark(state, blurWork(64.0));
}
void BM_FastBlur64_Radius1(benchmark::State& state)
{
    engineBenchmark(state, blurWork(1.0));
}
void BM_Transform30_Ek(benchmark::State& state)
{
    engineBenchmark(state, kTransform);
}
void BM_Transform30_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]rotate=30*PI/180");
}

// Both sides time whole frames by hand (a frame's average per iteration),
// so that their names pair up for the ratio.
#define EK_FRAME_BENCHMARK(name)                                                                   \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
EK_FRAME_BENCHMARK(BM_Composite2Layers_Ek);
EK_FRAME_BENCHMARK(BM_Composite2Layers_FFmpeg);
EK_FRAME_BENCHMARK(BM_FastBlur32_Ek);
EK_FRAME_BENCHMARK(BM_FastBlur32_FFmpeg);
EK_FRAME_BENCHMARK(BM_FastBlur64_Ek);
EK_FRAME_BENCHMARK(BM_FastBlur64_Radius1);
EK_FRAME_BENCHMARK(BM_Transform30_Ek);
EK_FRAME_BENCHMARK(BM_Transform30_FFmpeg);

// Not timed: the frame pool's textures over 1,000 frames of each effect.
void BM_PoolTexturesOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        for (const SWork& work : {kComposite, blurWork(64.0), kTransform}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            const int32_t afterFirst = scene.poolTextures();
            for (int frame = 1; frame < 1000; ++frame)
                scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            std::printf("%s: %d pool textures after the first frame, %d after 1,000\n", work.effect,
                        afterFirst, scene.poolTextures());
        }
    }
}
BENCHMARK(BM_PoolTexturesOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
