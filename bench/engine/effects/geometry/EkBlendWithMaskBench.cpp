// "blend with mask" at 1080p on llvmpipe, three 1080p frames mixed through
// the third's alpha, beside ffmpeg's maskedmerge of three 1080p pictures.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/geometry/EkBlendWithMask.h"

namespace {

using namespace ek_gpu_bench;

void configureBlend(IEkEffectSettings* values)
{
    values->SetBooleanVal(CEkBlendWithMaskDesc::ParamInverseMask, true);
}

void BM_BlendWithMask_Ek(benchmark::State& state)
{
    engineBenchmark(state, {"blend with mask", 3, configureBlend});
}
void BM_BlendWithMask_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 3, "[s0][s1][s2]maskedmerge");
}

EK_FRAME_BENCHMARK(BM_BlendWithMask_Ek);
EK_FRAME_BENCHMARK(BM_BlendWithMask_FFmpeg);

// Not timed: what 1,000 frames create after the first.
void BM_BlendWithMaskObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        SScene scene;
        const SPrepared prepared = prepare(scene, {"blend with mask", 3, configureBlend});
        reportObjectsOver1000Frames("blend with mask", scene, [&] {
            return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
        });
    }
}
BENCHMARK(BM_BlendWithMaskObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
