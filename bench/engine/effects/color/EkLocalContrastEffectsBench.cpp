// The definition, the fill colour and the texture style at 1080p on
// llvmpipe, beside ffmpeg's nearest filters on the same picture:
//   Definition:         default settings, bilateral-smoothed maps / cas (target 1.5x)
//   FillColor:          an opaque colour, luma kept / hue=s=0 (target 1x)
//   FillColorFillLuma:  the same with the mean luma read back / hue=s=0, for reference
//   TextureStyle:       a 512 x 512 ImageMagick texture, intensity 0.5 / blend
//                       all_mode=overlay of two frames (target 1x)
// After the table, 1,000 frames of each report the pool's textures and the
// context's objects after the first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/effects/color/EkDefinition.h"
#include "engine/effects/color/EkFillColor.h"
#include "engine/effects/color/EkTextureStyle.h"

namespace {

using namespace ek_gpu_bench;

// A canvas-like grain drawn by ImageMagick.
std::string texturePath()
{
    static const std::string path = [] {
        const std::string made = BenchFolder("local-contrast") + "/paper.png";
        BenchRun("convert -seed 3 -size 512x512 xc:gray50 -attenuate 2 +noise Gaussian PNG32:" +
                 made);
        return made;
    }();
    return path;
}

const SWork kDefinition{"definition", 1, [](IEkEffectSettings*) {}, {"bilateral filter"}};
SWork fillColor(bool fillLuma)
{
    return {"fill color", 1, [fillLuma](IEkEffectSettings* values) {
                values->SetColorVal(CEkFillColorDesc::ParamColor, SEkColor{0.9f, 0.5f, 0.2f, 1.0f});
                values->SetBooleanVal(CEkFillColorDesc::ParamFillLuma, fillLuma);
            }};
}
const SWork kTextureStyle{"texture style", 1, [](IEkEffectSettings* values) {
                              values->SetStringVal(CEkTextureStyleDesc::ParamTexFilePath,
                                                   CEkString(texturePath().c_str()));
                          }};

void BM_Definition_Ek(benchmark::State& state)
{
    engineBenchmark(state, kDefinition);
}
void BM_Definition_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]cas");
}
void BM_FillColor_Ek(benchmark::State& state)
{
    engineBenchmark(state, fillColor(false));
}
void BM_FillColor_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]hue=s=0");
}
void BM_FillColorFillLuma_Ek(benchmark::State& state)
{
    engineBenchmark(state, fillColor(true));
}
void BM_FillColorFillLuma_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]hue=s=0");
}
void BM_TextureStyle_Ek(benchmark::State& state)
{
    engineBenchmark(state, kTextureStyle);
}
void BM_TextureStyle_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]blend=all_mode=overlay");
}

EK_FRAME_BENCHMARK(BM_Definition_Ek);
EK_FRAME_BENCHMARK(BM_Definition_FFmpeg);
EK_FRAME_BENCHMARK(BM_FillColor_Ek);
EK_FRAME_BENCHMARK(BM_FillColor_FFmpeg);
EK_FRAME_BENCHMARK(BM_FillColorFillLuma_Ek);
EK_FRAME_BENCHMARK(BM_FillColorFillLuma_FFmpeg);
EK_FRAME_BENCHMARK(BM_TextureStyle_Ek);
EK_FRAME_BENCHMARK(BM_TextureStyle_FFmpeg);

// Not timed: what 1,000 frames of each leave in the pool and the context.
void BM_LocalContrastObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork& work : {kDefinition, fillColor(true), kTextureStyle}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            reportObjectsOver1000Frames(work.effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_LocalContrastObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
