// The skin effects on llvmpipe beside ImageMagick on the CPU:
//   Inflation6:  radius 6 at 1080p / convert -blur 0x2.5 (target 1x)
//   Neat:        defaults at 1080p / -blur and -compose Overlay (target 1x)
//   Freckle:     level 1 at 2160p against 1080p (target 1.6x)
//   KeepSmallComponents: the spot step at 960 x 540 / memcpy of the mask (target 30x)
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/skin/EkFreckleEffect.h"
#include "engine/effects/beauty/skin/EkInflationEffect.h"
#include "engine/render/image/EkKeepSmallComponents.h"

#include <cstring>

namespace {

using namespace ek_gpu_bench;

constexpr const char* kFolder = "skin-effects";

// Every effect library, so that the skin effects and their dependents exist;
// ahead of the scene's own registration of fewer rows.
void registerAll()
{
    EkRegisterBuiltinEffectsOnce();
}

// A 1080p picture with detail everywhere, as a PNG for ImageMagick, in a
// folder BenchFolder has just emptied.
std::string picturePath(const std::string& folder)
{
    const std::string path = folder + "/plasma.png";
    BenchRun("convert -size 1920x1080 -seed 7 plasma:tan-pink '" + path + "'");
    return path;
}

void BM_Inflation6_Ek(benchmark::State& state)
{
    registerAll();
    engineBenchmark(state, {"inflation", 1, [](IEkEffectSettings* values) {
                                values->SetFloatVal(CEkInflationEffectDesc::ParamRadius, 6.0);
                            }});
}
void BM_Inflation6_ImageMagick(benchmark::State& state)
{
    const std::string folder = BenchFolder(kFolder);
    const std::string picture = picturePath(folder);
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(picture, "-blur 0x2.5", folder));
}

void BM_Neat_Ek(benchmark::State& state)
{
    registerAll();
    engineBenchmark(state, {"neat", 1, [](IEkEffectSettings*) {}, {"highpass", "gaussian blur"}});
}
void BM_Neat_ImageMagick(benchmark::State& state)
{
    // The picture less its blur around mid-grey, laid over the picture.
    const std::string folder = BenchFolder(kFolder);
    const std::string picture = picturePath(folder);
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(
            picture,
            "\\( +clone \\( +clone -blur 0x6 \\) -compose Mathematics -define "
            "compose:args=0,-1,1,0.5 -composite \\) -compose Overlay -composite",
            folder));
}

// "freckle" at an output of width x height, its dependents attached.
void freckleBenchmark(benchmark::State& state, int32_t width, int32_t height)
{
    registerAll();
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    IEkVideoEffect* freckle = scene.effect("freckle");
    for (const char* dependent : {"surface blur", "inflation", "blend with mask"})
        freckle->AddDependentEffect(CEkByteArray(dependent), scene.effect(dependent));
    IEkEffectSettings* values = scene.settings(freckle);
    IEkVideoFrame* frames[2] = {};
    for (IEkVideoFrame*& frame : frames) {
        scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, {1, 1},
                                            {1, 1}, 0, &frame);
        scene.frames.push_back(frame);
    }
    timeFrames(state, [&] {
        if (EkFailed(freckle->Render(&frames[0], 1, frames[1], values, nullptr, 0)))
            return false;
        uint8_t pixel[4];
        scene.context->DownloadTexture(frames[1]->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
        return true;
    });
}
void BM_Freckle1080_Ek(benchmark::State& state)
{
    freckleBenchmark(state, 1920, 1080);
}
void BM_Freckle2160_Ek(benchmark::State& state)
{
    freckleBenchmark(state, 3840, 2160);
}

// A 960 x 540 mask of 3 x 3 spots every 8 pixels, some joined into larger ones.
struct SMask {
    static constexpr uint32_t kWidth = 960, kHeight = 540;
    std::vector<uint8_t> source = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0);
    std::vector<uint8_t> destination = std::vector<uint8_t>(source.size(), 0);
    SEkImagePlanes in, out;
    SMask()
    {
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x)
                if (x % 8 < 3 + (y / 64) % 2 * 5 && y % 8 < 3)
                    source[(size_t(y) * kWidth + x) * 4] = 255;
        in.planes[0] = source.data();
        out.planes[0] = destination.data();
        in.lineSizes[0] = out.lineSizes[0] = int32_t(kWidth * 4);
    }
};

void BM_KeepSmallComponents960x540(benchmark::State& state)
{
    SMask mask;
    for (auto _ : state) {
        EkcKeepSmallComponents(&mask.in, &mask.out, EK_PIXFMT_RGBA, SMask::kWidth, SMask::kHeight,
                               128.0f, 255.0f, 1, 9);
        benchmark::DoNotOptimize(mask.destination.data());
    }
}
void BM_MaskCopy960x540(benchmark::State& state)
{
    SMask mask;
    for (auto _ : state) {
        std::memcpy(mask.destination.data(), mask.source.data(), mask.source.size());
        benchmark::DoNotOptimize(mask.destination.data());
    }
}

EK_FRAME_BENCHMARK(BM_Inflation6_Ek);
EK_FRAME_BENCHMARK(BM_Inflation6_ImageMagick);
EK_FRAME_BENCHMARK(BM_Neat_Ek);
EK_FRAME_BENCHMARK(BM_Neat_ImageMagick);
EK_FRAME_BENCHMARK(BM_Freckle1080_Ek);
EK_FRAME_BENCHMARK(BM_Freckle2160_Ek);
BENCHMARK(BM_KeepSmallComponents960x540)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskCopy960x540)->Unit(benchmark::kMicrosecond);

} // namespace
