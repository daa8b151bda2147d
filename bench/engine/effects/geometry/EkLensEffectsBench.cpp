// The grid, line, multi shots, vignette, camera distortion and optical
// compensation at 1080p on llvmpipe beside ffmpeg and ImageMagick on the
// same picture: vignette beside vignette, camera distortion beside
// lenscorrection=k1=0.5:k2=0.5, optical compensation beside lenscorrection,
// multi shots 2 x 3 beside crop, scale and a 2 x 3 stack of the same shots,
// the grid's 19,800 segments beside ImageMagick drawing them; and what 1,000
// frames of each create after the first.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/geometry/EkCameraDistortion.h"
#include "engine/effects/geometry/EkGrid.h"
#include "engine/effects/geometry/EkLineEffect.h"
#include "engine/effects/geometry/EkMultiShots.h"
#include "engine/effects/geometry/EkOpticalCompensation.h"
#include "engine/effects/geometry/EkVignetteEffect.h"

#include <fstream>

namespace {

using namespace ek_gpu_bench;

const SWork kVignette = {"vignette", 1, [](IEkEffectSettings* values) {
                             values->SetFloatVal(CEkVignetteEffectDesc::ParamDegree, 0.6);
                         }};
const SWork kCameraDistortion = {"camera distortion", 1, [](IEkEffectSettings*) {}};
const SWork kOpticalCompensation = {"optical compensation", 1, [](IEkEffectSettings* values) {
                                        values->SetFloatVal(CEkOpticalCompensationDesc::ParamFov,
                                                            100.0);
                                    }};
const SWork kMultiShots = {"multi shots", 1, [](IEkEffectSettings* values) {
                               values->SetIntVal(CEkMultiShotsDesc::ParamHorizontalShotCount, 2);
                               values->SetIntVal(CEkMultiShotsDesc::ParamVerticalShotCount, 3);
                           }};
const SWork kGrid = {"grid", 1, [](IEkEffectSettings* values) {
                         values->SetFloatVal(CEkGridDesc::ParamAmplitude, 0.0);
                     }};
const SWork kLine = {"line", 1, [](IEkEffectSettings* values) {
                         values->SetStringVal(CEkLineEffectDesc::ParamStyle, CEkString("blur"));
                         values->SetFloatVal(CEkLineEffectDesc::ParamProgress, 0.4);
                     }};

// The grid's 19,800 flat segments as ImageMagick draws them on a 1080p
// transparent canvas, in seconds beyond making and writing the canvas.
double imageMagickGridSecondsPerFrame()
{
    const std::string folder = BenchFolder("lens-effects-magick");
    const std::string drawing = folder + "/grid.mvg", out = folder + "/grid.png";
    {
        std::ofstream mvg(drawing);
        mvg << "viewbox 0 0 1920 1080\nstroke white stroke-width 1 stroke-antialias 0\n";
        const CEkGrid::SMesh mesh = CEkGrid::mesh(0, kWidth, kHeight, false);
        const double scale = 1.0 / std::tan(22.5 * 3.141592653589793 / 180.0) / 2.4;
        const auto at = [&](uint16_t index) {
            const float* vertex = &mesh.vertices[size_t(index) * 5];
            return std::to_string((vertex[0] * scale + 1) * 0.5 * kWidth) + "," +
                   std::to_string((1 - vertex[1] * scale) * 0.5 * kHeight);
        };
        for (size_t i = 0; i + 1 < mesh.indices.size(); i += 2)
            mvg << "line " << at(mesh.indices[i]) << " " << at(mesh.indices[i + 1]) << "\n";
    }
    // The drawing is read as an MVG picture: the usual security policy refuses
    // -draw @file.
    const auto run = [&](const std::string& canvas) {
        const auto start = std::chrono::steady_clock::now();
        BenchRun("convert -size 1920x1080 -background none " + canvas + " '" + out + "'");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    return std::max(run("mvg:'" + drawing + "'") - run("xc:none"), 0.0);
}

void BM_Vignette_Ek(benchmark::State& state)
{
    engineBenchmark(state, kVignette);
}
void BM_Vignette_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]vignette");
}
void BM_CameraDistortion_Ek(benchmark::State& state)
{
    engineBenchmark(state, kCameraDistortion);
}
void BM_CameraDistortion_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]lenscorrection=k1=0.5:k2=0.5");
}
void BM_OpticalCompensation_Ek(benchmark::State& state)
{
    engineBenchmark(state, kOpticalCompensation);
}
void BM_OpticalCompensation_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]lenscorrection=k1=-0.2:k2=-0.05");
}
void BM_MultiShots2x3_Ek(benchmark::State& state)
{
    engineBenchmark(state, kMultiShots);
}
void BM_MultiShots2x3_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1,
                       "[s0]crop=iw:ih*2/3,scale=960:360:flags=neighbor,split=6[a][b][c][d][e][f];"
                       "[a][b][c][d][e][f]xstack=inputs=6:"
                       "layout=0_0|w0_0|0_h0|w0_h0|0_h0+h0|w0_h0+h0");
}
void BM_Grid_Ek(benchmark::State& state)
{
    engineBenchmark(state, kGrid);
}
void BM_Grid_ImageMagick(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(imageMagickGridSecondsPerFrame());
}
void BM_LineBlur_Ek(benchmark::State& state)
{
    engineBenchmark(state, kLine);
}

EK_FRAME_BENCHMARK(BM_Vignette_Ek);
EK_FRAME_BENCHMARK(BM_Vignette_FFmpeg);
EK_FRAME_BENCHMARK(BM_CameraDistortion_Ek);
EK_FRAME_BENCHMARK(BM_CameraDistortion_FFmpeg);
EK_FRAME_BENCHMARK(BM_OpticalCompensation_Ek);
EK_FRAME_BENCHMARK(BM_OpticalCompensation_FFmpeg);
EK_FRAME_BENCHMARK(BM_MultiShots2x3_Ek);
EK_FRAME_BENCHMARK(BM_MultiShots2x3_FFmpeg);
EK_FRAME_BENCHMARK(BM_Grid_Ek);
EK_FRAME_BENCHMARK(BM_Grid_ImageMagick);
EK_FRAME_BENCHMARK(BM_LineBlur_Ek);

// Not timed: what 1,000 frames of each effect create after the first.
void BM_LensEffectObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork* work : {&kVignette, &kCameraDistortion, &kOpticalCompensation,
                                  &kMultiShots, &kGrid, &kLine}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, *work);
            reportObjectsOver1000Frames(work->effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_LensEffectObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
