// The grain and time effects at 1080p on llvmpipe, beside ffmpeg's nearest
// filters on the same picture:
//   Noise:           intensity and density 0.5 / noise alls 20, temporal (target 1x)
//   VideoEcho8:      8 layers, interval 1 / tmix of 8 frames (target 1x)
//   SignalGenerator: the default wave / displace with two maps (target 1x)
// After the table, 1,000 frames of each (and of the static frame) report the
// pool's textures and the context's objects after the first frame and after
// the last; the echo's history of 8 frames fills over its first 8 frames.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkStaticFrame.h"
#include "engine/effects/color/EkVideoEcho.h"

namespace {

using namespace ek_gpu_bench;

const SWork kNoise{"noise", 1, [](IEkEffectSettings*) {}, {"bilateral filter"}};
const SWork kVideoEcho8{"video echo", 1, [](IEkEffectSettings* values) {
                            values->SetIntVal(CEkVideoEchoDesc::ParamEchoFrameCount, 8);
                        }};
const SWork kSignalGenerator{"signal generator", 1,
                             [](IEkEffectSettings* values) { values->SetTimes(300000, 0, 0); }};
const SWork kStaticFrame{"static frame", 1, [](IEkEffectSettings* values) {
                             values->SetIntVal(CEkStaticFrameDesc::ParamInterval, 500);
                             values->SetTimes(2000000, 0, 0);
                         }};

// Renders of the work with an effect context of its own when it keeps one.
struct SContextWork {
    SContextWork(SScene& scene, const SWork& work) : scene(scene), prepared(prepare(scene, work))
    {
        if (EkFailed(prepared.effect->CreateContext(false, &context)))
            context = nullptr;
    }
    ~SContextWork()
    {
        if (context)
            context->Release();
    }
    SContextWork(const SContextWork&) = delete;
    SContextWork& operator=(const SContextWork&) = delete;

    bool render()
    {
        return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings, context);
    }

    SScene& scene;
    SPrepared prepared;
    IEkEffectContext* context = nullptr;
};

void contextBenchmark(benchmark::State& state, const SWork& work)
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    SContextWork renders(scene, work);
    timeFrames(state, [&] { return renders.render(); });
}

void BM_Noise_Ek(benchmark::State& state)
{
    engineBenchmark(state, kNoise);
}
void BM_Noise_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]noise=alls=20:allf=t");
}
void BM_VideoEcho8_Ek(benchmark::State& state)
{
    contextBenchmark(state, kVideoEcho8);
}
void BM_VideoEcho8_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]tmix=frames=8");
}
void BM_SignalGenerator_Ek(benchmark::State& state)
{
    engineBenchmark(state, kSignalGenerator);
}
void BM_SignalGenerator_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 3, "[s0][s1][s2]displace");
}

EK_FRAME_BENCHMARK(BM_Noise_Ek);
EK_FRAME_BENCHMARK(BM_Noise_FFmpeg);
EK_FRAME_BENCHMARK(BM_VideoEcho8_Ek);
EK_FRAME_BENCHMARK(BM_VideoEcho8_FFmpeg);
EK_FRAME_BENCHMARK(BM_SignalGenerator_Ek);
EK_FRAME_BENCHMARK(BM_SignalGenerator_FFmpeg);

// Not timed: what 1,000 frames of each leave in the pool and the context.
void BM_GrainTimeObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork& work : {kNoise, kVideoEcho8, kSignalGenerator, kStaticFrame}) {
            SScene scene;
            SContextWork renders(scene, work);
            reportObjectsOver1000Frames(work.effect, scene, [&] { return renders.render(); });
        }
}
BENCHMARK(BM_GrainTimeObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
