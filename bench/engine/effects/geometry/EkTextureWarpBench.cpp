// "texture warp" at 1080p on llvmpipe, a 1080p PNG overlay dodged over the
// video, beside ffmpeg's blend=all_mode=dodge of two 1080p pictures.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/geometry/EkTextureWarp.h"

namespace {

using namespace ek_gpu_bench;

// A testsrc2 picture as the overlay, made once.
std::string overlayPath()
{
    static const std::string path = [] {
        const std::string made = BenchFolder("texture-warp") + "/overlay.png";
        BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + made +
                 "'");
        return made;
    }();
    return path;
}

void configureWarp(IEkEffectSettings* values)
{
    values->SetStringVal(CEkTextureWarpDesc::ParamTexFilePath, CEkString(overlayPath().c_str()));
    values->SetTimes(0, 0, 10000000);
}

void BM_TextureWarp_Ek(benchmark::State& state)
{
    engineBenchmark(state, {"texture warp", 1, configureWarp});
}
void BM_TextureWarp_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]blend=all_mode=dodge");
}

EK_FRAME_BENCHMARK(BM_TextureWarp_Ek);
EK_FRAME_BENCHMARK(BM_TextureWarp_FFmpeg);

// Not timed: what 1,000 frames create after the first.
void BM_TextureWarpObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        SScene scene;
        const SPrepared prepared = prepare(scene, {"texture warp", 1, configureWarp});
        reportObjectsOver1000Frames("texture warp", scene, [&] {
            return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
        });
    }
}
BENCHMARK(BM_TextureWarpObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
