// The detail and cartoon looks at 1080p on llvmpipe, beside the nearest
// filter chains of ffmpeg on the same picture:
//   Highpass20:    radius 20 / gblur sigma 6.7 and blend difference (target 1x)
//   SurfaceBlur7:  radius 7 / bilateral sigmaS 7 (target 1x)
//   XYDerivative:  / sobel (target 1x)
//   Cartoon:       default LUT / bilateral, lut3d (17 levels) and edgedetect (target 1.5x)
// After the table, 1,000 frames of the tangent field and the cartoon report
// the pool's textures and the context's objects after the first frame and
// after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkHighpass.h"
#include "engine/effects/color/EkSurfaceBlur.h"

namespace {

using namespace ek_gpu_bench;

const SWork kHighpass{"highpass", 1, [](IEkEffectSettings* values) {
                          values->SetFloatVal(CEkHighpassDesc::ParamRadius, 20.0);
                      }};
const SWork kSurfaceBlur{"surface blur", 1, [](IEkEffectSettings* values) {
                             values->SetFloatVal(CEkSurfaceBlurDesc::ParamRadius, 7.0);
                         }};
const SWork kXYDerivative{"xy derivative", 1, [](IEkEffectSettings*) {}};
const SWork kTangentField{"tangent field", 1, [](IEkEffectSettings*) {}};
const SWork kCartoon{"cartoon", 1, [](IEkEffectSettings*) {}, {"lut", "tangent field"}};

void BM_Highpass20_Ek(benchmark::State& state)
{
    engineBenchmark(state, kHighpass);
}
void BM_Highpass20_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1,
                       "[s0]split[a][b];[b]gblur=sigma=6.7[g];[a][g]blend=all_mode=difference");
}
void BM_SurfaceBlur7_Ek(benchmark::State& state)
{
    engineBenchmark(state, kSurfaceBlur);
}
void BM_SurfaceBlur7_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]bilateral=sigmaS=7");
}
void BM_XYDerivative_Ek(benchmark::State& state)
{
    engineBenchmark(state, kXYDerivative);
}
void BM_XYDerivative_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]sobel");
}
void BM_Cartoon_Ek(benchmark::State& state)
{
    engineBenchmark(state, kCartoon);
}
void BM_Cartoon_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1,
                       "[s0]bilateral,lut3d=file=" + identityCube("detail-looks") + ",edgedetect");
}

EK_FRAME_BENCHMARK(BM_Highpass20_Ek);
EK_FRAME_BENCHMARK(BM_Highpass20_FFmpeg);
EK_FRAME_BENCHMARK(BM_SurfaceBlur7_Ek);
EK_FRAME_BENCHMARK(BM_SurfaceBlur7_FFmpeg);
EK_FRAME_BENCHMARK(BM_XYDerivative_Ek);
EK_FRAME_BENCHMARK(BM_XYDerivative_FFmpeg);
EK_FRAME_BENCHMARK(BM_Cartoon_Ek);
EK_FRAME_BENCHMARK(BM_Cartoon_FFmpeg);

// Not timed: what 1,000 frames of the tangent field and the cartoon leave in
// the pool and the context.
void BM_LookObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork& work : {kTangentField, kCartoon}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            reportObjectsOver1000Frames(work.effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_LookObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
