// The clip tone and detail effects at 1080p on llvmpipe, beside ffmpeg's
// nearest filters on the same picture (ffmpeg converts RGBA into the planar
// formats its filters take, and that counts on its side):
//   BasicImageAdjust:   brightness, contrast and saturation / eq (target 2x)
//   Tint:               temperature 0.5 / colortemperature 5000 K (target 1x)
//   GaussianBlur18:     radius 18.75 / gblur sigma 6.25 (target 1x)
//   GaussianBlur1000:   radius 1000 / the blur at radius 18.75 (target 1.2x)
//   Sharpen:            radius 3 x sqrt(6) / 2, amount 1 / unsharp 7x7 (target 1x)
// The ffmpeg side's filter threads are LP_NUM_THREADS (or every processor),
// as llvmpipe's. After the table, 1,000 frames of each effect report the
// pool's textures and the context's linked programs after the first frame
// and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkBasicImageAdjust.h"
#include "engine/effects/color/EkGaussianBlur.h"
#include "engine/effects/color/EkSharpen.h"
#include "engine/effects/color/EkTint.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace ek_gpu_bench;

const SWork kAdjust{"basicimageadjust", 1, [](IEkEffectSettings* values) {
                        values->SetFloatVal(CEkBasicImageAdjustDesc::ParamBrightness, 0.2);
                        values->SetFloatVal(CEkBasicImageAdjustDesc::ParamContrast, 0.4);
                        values->SetFloatVal(CEkBasicImageAdjustDesc::ParamSaturation, 0.3);
                    }};
const SWork kTint{"tint", 1, [](IEkEffectSettings* values) {
                      values->SetFloatVal(CEkTintDesc::ParamTemperature, 0.5);
                  }};
SWork gaussianWork(double radius)
{
    return {"gaussian blur", 1, [radius](IEkEffectSettings* values) {
                values->SetFloatVal(CEkGaussianBlurDesc::ParamRadius, radius);
            }};
}
// unsharp's 7 x 7 mask is the binomial of sigma sqrt(6) / 2, three of which make the radius.
const SWork kSharpen{"sharpen", 1, [](IEkEffectSettings* values) {
                         values->SetFloatVal(CEkSharpenDesc::ParamRadius, 1.5 * std::sqrt(6.0));
                         values->SetFloatVal(CEkSharpenDesc::ParamAmount, 1.0);
                     }};

void BM_BasicImageAdjust_Ek(benchmark::State& state)
{
    engineBenchmark(state, kAdjust);
}
void BM_BasicImageAdjust_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]eq=brightness=0.1:contrast=1.2:saturation=1.3");
}
void BM_Tint_Ek(benchmark::State& state)
{
    engineBenchmark(state, kTint);
}
void BM_Tint_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]colortemperature=temperature=5000");
}
void BM_GaussianBlur18_Ek(benchmark::State& state)
{
    engineBenchmark(state, gaussianWork(18.75));
}
void BM_GaussianBlur18_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=6.25");
}
void BM_GaussianBlur1000_Ek(benchmark::State& state)
{
    engineBenchmark(state, gaussianWork(1000.0));
}
void BM_GaussianBlur1000_Radius18(benchmark::State& state)
{
    engineBenchmark(state, gaussianWork(18.75));
}
void BM_Sharpen_Ek(benchmark::State& state)
{
    engineBenchmark(state, kSharpen);
}
void BM_Sharpen_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]format=gbrp,unsharp=7:7:1:7:7:1");
}

EK_FRAME_BENCHMARK(BM_BasicImageAdjust_Ek);
EK_FRAME_BENCHMARK(BM_BasicImageAdjust_FFmpeg);
EK_FRAME_BENCHMARK(BM_Tint_Ek);
EK_FRAME_BENCHMARK(BM_Tint_FFmpeg);
EK_FRAME_BENCHMARK(BM_GaussianBlur18_Ek);
EK_FRAME_BENCHMARK(BM_GaussianBlur18_FFmpeg);
EK_FRAME_BENCHMARK(BM_GaussianBlur1000_Ek);
EK_FRAME_BENCHMARK(BM_GaussianBlur1000_Radius18);
EK_FRAME_BENCHMARK(BM_Sharpen_Ek);
EK_FRAME_BENCHMARK(BM_Sharpen_FFmpeg);

// Not timed: the frame pool's textures and the linked programs over 1,000 frames.
void BM_PoolTexturesAndProgramsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        for (const SWork& work : {kAdjust, kTint, gaussianWork(18.75), kSharpen}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            const int32_t textures = scene.poolTextures(), programs = scene.linkedPrograms();
            for (int frame = 1; frame < 1000; ++frame)
                scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            std::printf("%s: %d pool textures and %d programs after the first frame, %d and %d "
                        "after 1,000\n",
                        work.effect, textures, programs, scene.poolTextures(),
                        scene.linkedPrograms());
        }
    }
}
BENCHMARK(BM_PoolTexturesAndProgramsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
