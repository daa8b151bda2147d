// The glitter, particle blur and beauty at 1080p on llvmpipe, beside the
// nearest filters of ffmpeg on the same picture:
//   Beauty:             default settings (preprocessing table) / bilateral, lut3d (17 levels)
//                       and unsharp (target 1x)
//   GlitterSprites:     the highlight map's read-back and the sprites built from it, on the
//                       480 x 270 map of a 1080p frame / gblur sigma 2 (target 2x)
//   Glitter:            the whole effect, for reference / gblur sigma 2
//   ParticleBlur:       radius 50 / gblur sigma 2, for reference
// After the table, 1,000 frames of each effect report the pool's textures
// and the context's objects after the first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/color/EkBeauty.h"
#include "engine/effects/color/EkGlitterEffect.h"
#include "engine/effects/color/EkGlitterSprites.h"
#include "engine/effects/color/EkParticleBlurEffect.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"

namespace {

using namespace ek_gpu_bench;

// A white sparkle drawn by ImageMagick.
std::string spritePath()
{
    static const std::string path = [] {
        const std::string made = BenchFolder("sparkle") + "/sprite.png";
        BenchRun("convert -size 32x32 radial-gradient:white-none PNG32:" + made);
        return made;
    }();
    return path;
}

// Grey with a bright 4 x 4 dot in every `tile` x `tile` square: 510
// highlights at a quarter of 1080p for tiles of 64.
EkRgbaImage dottedGrey(int32_t tile = 64)
{
    EkRgbaImage pixels = grey();
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (x % tile < 4 && y % tile < 4)
                for (int32_t c = 0; c < 3; ++c)
                    pixels[(size_t(y) * kWidth + size_t(x)) * 4 + size_t(c)] = 1.0f;
    return pixels;
}

const SWork kBeauty{"beauty", 1, [](IEkEffectSettings*) {}, {"lut", "sharpen"}};
const SWork kGlitter{"glitter",
                     1,
                     [](IEkEffectSettings* values) {
                         values->SetStringVal(CEkGlitterEffectDesc::ParamSourcePath,
                                              CEkString(spritePath().c_str()));
                     },
                     {"bilateral filter"}};
const SWork kParticleBlur{"particle blur", 1, [](IEkEffectSettings*) {}};

void BM_Beauty_Ek(benchmark::State& state)
{
    engineBenchmark(state, kBeauty);
}
void BM_Beauty_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1,
                       "[s0]bilateral,lut3d=file=" + identityCube("sparkle") + ",unsharp");
}

// What the glitter does on the CPU each frame: read the map back, build the sprites.
void BM_GlitterSprites_Ek(benchmark::State& state)
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    IEkVideoFrame* map = nullptr;
    const int32_t width = kWidth / 4, height = kHeight / 4;
    scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, {1, 1},
                                        {1, 1}, 0, &map);
    std::vector<uint8_t> bytes(size_t(width) * height * 4, 0);
    for (size_t i = 0; i < bytes.size(); i += 4 * 16)
        bytes[i] = 200;
    scene.context->UploadTexture(map->GetTexture(), bytes.data(), uint32_t(width) * 4, 0, 0,
                                 uint32_t(width), uint32_t(height), 0, 0);
    std::vector<SEkGlitterVertex> vertices;
    std::vector<uint16_t> indices;
    timeFrames(state, [&] {
        IEkVideoFrame* host = nullptr;
        SEkImagePlanes planes;
        if (EkFailed(EkConvertVideoFrame(map, scene.manager, EK_PIXFMT_RGBA, &host)) ||
            EkFailed(host->GetHostPlanes(&planes)))
            return false;
        benchmark::DoNotOptimize(EkBuildGlitterSprites(planes.planes[0], planes.lineSizes[0], width,
                                                       height, 0.5f, &vertices, &indices));
        host->Release();
        return true;
    });
    map->Release();
}
void BM_GlitterSprites_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=2");
}

void BM_Glitter_Ek(benchmark::State& state)
{
    engineBenchmark(state, kGlitter, dottedGrey());
}
void BM_Glitter_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=2");
}

void BM_ParticleBlur_Ek(benchmark::State& state)
{
    engineBenchmark(state, kParticleBlur);
}
void BM_ParticleBlur_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=2");
}

EK_FRAME_BENCHMARK(BM_Beauty_Ek);
EK_FRAME_BENCHMARK(BM_Beauty_FFmpeg);
EK_FRAME_BENCHMARK(BM_GlitterSprites_Ek);
EK_FRAME_BENCHMARK(BM_GlitterSprites_FFmpeg);
EK_FRAME_BENCHMARK(BM_Glitter_Ek);
EK_FRAME_BENCHMARK(BM_Glitter_FFmpeg);
EK_FRAME_BENCHMARK(BM_ParticleBlur_Ek);
EK_FRAME_BENCHMARK(BM_ParticleBlur_FFmpeg);

// Not timed: what 1,000 frames of each leave in the pool and the context;
// 40 sparkles a frame, which keep the sprite buffers in use at less cost.
void BM_SparkleObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork& work : {kGlitter, kParticleBlur, kBeauty}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work, dottedGrey(256));
            reportObjectsOver1000Frames(work.effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_SparkleObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
