// The colour corrections, set alpha and the edge-keeping, directional, zoom
// and spiral blurs at 1080p on llvmpipe, beside the nearest filters of
// ffmpeg and ImageMagick on the same picture:
//   BasicCC:          master saturation, balance, gains and contrast / colorbalance (target 1x)
//   SetAlpha:         a grey matte / alphamerge (target 1x)
//   Bilateral11:      11 taps / bilateral sigmaS 4 (target 1x)
//   DirBlur100:       length 100 / dblur radius 100 (target 1x)
//   DirBlur1000:      length 1000 mipmapped / length 16 mipmapped (target 1.5x)
//   ZoomBlur:         length 50 / gblur sigma 16 (target 1x)
//   SpiralBlur:       angle 10 / ImageMagick -rotational-blur 10 (target 1x)
// After the table, 1,000 frames of each report the pool's textures and the
// context's objects after the first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkBasicCC.h"
#include "engine/effects/color/EkBilateralFilter.h"
#include "engine/effects/color/EkDirBlur.h"
#include "engine/effects/color/EkZoomBlur.h"

namespace {

using namespace ek_gpu_bench;

const SWork kBasicCC{"basic cc", 1, [](IEkEffectSettings* values) {
                         values->SetFloatVal(CEkBasicCCDesc::ParamSaturation, 1.3);
                         values->SetFloatVal(CEkBasicCCDesc::ParamContrast, 1.1);
                         values->SetFloatVal(
                             CEkBasicCCDesc::paramId(CEkBasicCCDesc::GroupMaster,
                                                     CEkBasicCCDesc::RoleBalanceStrength),
                             0.3);
                         values->SetFloatVal(CEkBasicCCDesc::ParamGainMaster, 1.1);
                     }};
const SWork kSetAlpha{"set alpha", 2, [](IEkEffectSettings*) {}};
const SWork kBilateral{"bilateral filter", 1, [](IEkEffectSettings* values) {
                           values->SetIntVal(CEkBilateralFilterDesc::ParamSampleCount, 10);
                       }};
SWork dirBlurWork(double length, bool mipmap)
{
    return {"dir blur", 1, [=](IEkEffectSettings* values) {
                values->SetFloatVal(CEkDirBlurDesc::ParamLength, length);
                values->SetFloatVal(CEkDirBlurDesc::ParamAngle, 20.0);
                values->SetBooleanVal(CEkDirBlurDesc::ParamMipmap, mipmap);
            }};
}
const SWork kZoomBlur{"zoom blur", 1, [](IEkEffectSettings* values) {
                          values->SetFloatVal(CEkZoomBlurDesc::ParamLength, 50.0);
                      }};
const SWork kSpiralBlur{"spiral blur", 1, [](IEkEffectSettings*) {}};

void BM_BasicCC_Ek(benchmark::State& state)
{
    engineBenchmark(state, kBasicCC);
}
void BM_BasicCC_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]colorbalance=rs=0.1:gm=0.1:bh=-0.1");
}
void BM_SetAlpha_Ek(benchmark::State& state)
{
    engineBenchmark(state, kSetAlpha);
}
void BM_SetAlpha_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s1]format=gray[m];[s0][m]alphamerge");
}
void BM_Bilateral11_Ek(benchmark::State& state)
{
    engineBenchmark(state, kBilateral);
}
void BM_Bilateral11_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]bilateral=sigmaS=4");
}
void BM_DirBlur100_Ek(benchmark::State& state)
{
    engineBenchmark(state, dirBlurWork(100.0, false));
}
void BM_DirBlur100_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]dblur=angle=20:radius=100");
}
void BM_DirBlur1000_Ek(benchmark::State& state)
{
    engineBenchmark(state, dirBlurWork(1000.0, true));
}
void BM_DirBlur1000_Length16(benchmark::State& state)
{
    engineBenchmark(state, dirBlurWork(16.0, true));
}
void BM_ZoomBlur_Ek(benchmark::State& state)
{
    engineBenchmark(state, kZoomBlur);
}
void BM_ZoomBlur_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=16");
}
void BM_SpiralBlur_Ek(benchmark::State& state)
{
    engineBenchmark(state, kSpiralBlur);
}
void BM_SpiralBlur_ImageMagick(benchmark::State& state)
{
    const std::string folder = BenchFolder("spiral-blur-magick");
    const std::string picture = folder + "/picture.png";
    BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + picture +
             "'");
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(picture, "-rotational-blur 10", folder));
}

EK_FRAME_BENCHMARK(BM_BasicCC_Ek);
EK_FRAME_BENCHMARK(BM_BasicCC_FFmpeg);
EK_FRAME_BENCHMARK(BM_SetAlpha_Ek);
EK_FRAME_BENCHMARK(BM_SetAlpha_FFmpeg);
EK_FRAME_BENCHMARK(BM_Bilateral11_Ek);
EK_FRAME_BENCHMARK(BM_Bilateral11_FFmpeg);
EK_FRAME_BENCHMARK(BM_DirBlur100_Ek);
EK_FRAME_BENCHMARK(BM_DirBlur100_FFmpeg);
EK_FRAME_BENCHMARK(BM_DirBlur1000_Ek);
EK_FRAME_BENCHMARK(BM_DirBlur1000_Length16);
EK_FRAME_BENCHMARK(BM_ZoomBlur_Ek);
EK_FRAME_BENCHMARK(BM_ZoomBlur_FFmpeg);
EK_FRAME_BENCHMARK(BM_SpiralBlur_Ek);
EK_FRAME_BENCHMARK(BM_SpiralBlur_ImageMagick);

// Not timed: what 1,000 frames of each leave in the pool and the context.
void BM_ObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork& work : {kBasicCC, kSetAlpha, kBilateral, dirBlurWork(100.0, false),
                                  dirBlurWork(1000.0, true), kZoomBlur, kSpiralBlur}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            reportObjectsOver1000Frames(work.effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_ObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
