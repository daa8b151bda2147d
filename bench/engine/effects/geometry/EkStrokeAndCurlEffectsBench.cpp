// The noise wave, horror, point net and page curl at 1080p on llvmpipe beside
// ffmpeg on the same pictures: noise wave beside displace, horror beside
// edgedetect and a multiply blend, point net (a 16 x 16 tile at a hundredth
// of the width) beside a multiply blend over a second picture, the page curl
// (as filter and as transition) beside xfade's circleopen; the page curl's
// CPU mesh alone, and what 1,000 frames of each create after the first.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/geometry/EkNoiseWave.h"
#include "engine/effects/geometry/EkPageCurl.h"
#include "engine/effects/geometry/EkPointNet.h"

namespace {

using namespace ek_gpu_bench;

// A 16 x 16 testsrc2 tile written once as a PNG.
std::string tilePath()
{
    static const std::string path = [] {
        const std::string made = BenchFolder("point-net") + "/tile.png";
        BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=16x16 -frames:v 1 '" + made + "'");
        return made;
    }();
    return path;
}

const SWork kNoiseWave = {"noise wave", 1,
                          [](IEkEffectSettings* values) { values->SetTimes(500000, 0, 10000000); }};
const SWork kHorror = {"horror", 1, [](IEkEffectSettings*) {}};
const SWork kPointNet = {"point net", 1, [](IEkEffectSettings* values) {
                             values->SetStringVal(CEkPointNetDesc::ParamTexFilePath,
                                                  CEkString(tilePath().c_str()));
                         }};
const SWork kPageCurl = {"page curl", 1, [](IEkEffectSettings* values) {
                             values->SetFloatVal(CEkPageCurlDesc::ParamProgress, 0.4);
                         }};
const SWork kPageCurlTransition = {"page curl", 2, [](IEkEffectSettings* values) {
                                       values->SetFloatVal(CEkPageCurlDesc::ParamTransitionProgress,
                                                           0.4);
                                   }};

void BM_NoiseWave_Ek(benchmark::State& state)
{
    engineBenchmark(state, kNoiseWave);
}
void BM_NoiseWave_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 3, "[s0][s1][s2]displace");
}
void BM_Horror_Ek(benchmark::State& state)
{
    engineBenchmark(state, kHorror);
}
void BM_Horror_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]split[a][b];[a]edgedetect[e];[b][e]blend=all_mode=multiply");
}
void BM_PointNet_Ek(benchmark::State& state)
{
    engineBenchmark(state, kPointNet);
}
void BM_PointNet_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]blend=all_mode=multiply");
}
void BM_PageCurl_Ek(benchmark::State& state)
{
    engineBenchmark(state, kPageCurl);
}
void BM_PageCurlTransition_Ek(benchmark::State& state)
{
    engineBenchmark(state, kPageCurlTransition);
}
void BM_PageCurl_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]xfade=transition=circleopen:duration=3:offset=0");
}

EK_FRAME_BENCHMARK(BM_NoiseWave_Ek);
EK_FRAME_BENCHMARK(BM_NoiseWave_FFmpeg);
EK_FRAME_BENCHMARK(BM_Horror_Ek);
EK_FRAME_BENCHMARK(BM_Horror_FFmpeg);
EK_FRAME_BENCHMARK(BM_PointNet_Ek);
EK_FRAME_BENCHMARK(BM_PointNet_FFmpeg);
EK_FRAME_BENCHMARK(BM_PageCurl_Ek);
EK_FRAME_BENCHMARK(BM_PageCurlTransition_Ek);
EK_FRAME_BENCHMARK(BM_PageCurl_FFmpeg);

// The sheet of one 1080p frame on the CPU, to set beside the page curl's render.
void BM_PageCurlMesh(benchmark::State& state)
{
    const SScene scene; // registers the effects
    IEkEffectDescriptor* descriptor = nullptr;
    if (EkFailed(EkCreateVideoEffectDescriptor("page curl", &descriptor))) {
        state.SkipWithError("no page curl");
        return;
    }
    IEkEffectSettings* settings = nullptr;
    descriptor->CreateSettings(&settings);
    settings->SetFloatVal(CEkPageCurlDesc::ParamProgress, 0.4);
    const SEkPageCurlBounds bounds{-960.0f, 540.0f, 960.0f, -540.0f};
    std::vector<uint16_t> indices;
    std::vector<SEkPageCurlVertex> vertices;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CEkPageCurl::curlMesh(settings, false, false, bounds, &indices, &vertices));
    settings->Release();
    descriptor->Release();
}
BENCHMARK(BM_PageCurlMesh)->Unit(benchmark::kMillisecond);

// Not timed: what 1,000 frames of each effect create after the first.
void BM_StrokeAndCurlObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork* work :
             {&kNoiseWave, &kHorror, &kPointNet, &kPageCurl, &kPageCurlTransition}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, *work);
            reportObjectsOver1000Frames(work->effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_StrokeAndCurlObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
