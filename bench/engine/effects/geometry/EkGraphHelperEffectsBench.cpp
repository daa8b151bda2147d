// The helper effects the streaming graph renders every frame, at 1080p on
// llvmpipe, beside ffmpeg's nearest filters on the same work:
//   Composite2Layers: two RGBA layers through "gpu_compositor" / overlay
//   FastBlur32:       "fast blur" radius 32 / gblur sigma 9
//   FastBlur64:       radius 64 / the fast blur at radius 1 (same passes)
//   Transform30:      "gpu_transform2d" rotating by 30 degrees / rotate
// The ffmpeg side runs 100 frames of a still picture with and without the
// filter and counts the difference per frame, so that neither the process
// start nor the source counts; its filter threads are LP_NUM_THREADS (or
// every processor), as llvmpipe's. Each engine frame waits for its result by
// reading one pixel back; its first frame, which builds the programs, is
// not timed. After the table, 1,000 frames of each effect through
// EkRenderVideoEffect report how many textures the frame pool holds
// after the first frame and after the last.
#include "bench/tools/BenchProcess.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/color/EkFastBlur.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/effects/geometry/EkGpuTransform2D.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int kReferenceFrames = 100;
constexpr int kEngineFrames = 20;

std::string filterThreads()
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads ? threads : std::to_string(std::thread::hardware_concurrency());
}

// Seconds per frame that `filter` adds to a graph of still RGBA frames
// (`inputs` of them, named [0], [1], ...; the filter reads them and ends
// in one stream).
double ffmpegSecondsPerFrame(int inputs, const std::string& filter)
{
    std::string sources, still;
    for (int i = 0; i < inputs; ++i) {
        sources += " -f lavfi -i testsrc2=size=1920x1080:rate=25";
        still += "[" + std::to_string(i) +
                 "]trim=end_frame=1,format=rgba,loop=loop=" + std::to_string(kReferenceFrames) +
                 ":size=1[s" + std::to_string(i) + "];";
    }
    const auto run = [&](const std::string& tail) {
        const auto start = std::chrono::steady_clock::now();
        BenchRun("ffmpeg -v error -filter_threads " + filterThreads() + sources +
                 " -filter_complex \"" + still + tail + "\" -frames:v " +
                 std::to_string(kReferenceFrames) + " -f null -");
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::string passThrough = "[s0]null";
    for (int i = 1; i < inputs; ++i)
        passThrough += ";[s" + std::to_string(i) + "]nullsink";
    const double with = run(filter), without = run(passThrough);
    return std::max(with - without, 0.0) / kReferenceFrames;
}

void referenceBenchmark(benchmark::State& state, int inputs, const std::string& filter)
{
    for (auto _ : state)
        state.SetIterationTime(ffmpegSecondsPerFrame(inputs, filter));
}

// A render thread with the built-in effects and 1080p frames.
struct SScene {
    EkGpuTestContext context;
    IEkVideoFrameAllocator* allocator = nullptr;
    IEkVideoEffectResourceManager* manager = nullptr;
    std::vector<IEkVideoFrame*> frames;
    std::vector<IUnknown*> objects;

    SScene()
    {
        static const bool registered = [] {
            EkRegisterBuiltinVideoEffects(
                {EkBuiltinColorEffectRows(), EkBuiltinGeometryEffectRows()});
            return true;
        }();
        (void)registered;
        EkCreateGpuVideoFrameAllocator(1ull << 30, false, true, &allocator);
        CreateVideoEffectResourceManager(nullptr, allocator, true, &manager);
    }
    ~SScene()
    {
        for (IEkVideoFrame* frame : frames)
            frame->Release();
        for (IUnknown* object : objects)
            object->Release();
        manager->Shutdown();
        manager->Release();
        allocator->Shutdown();
        allocator->Release();
    }
    IEkVideoFrame* frame(const EkRgbaImage& pixels)
    {
        IEkVideoFrame* made = nullptr;
        allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, {1, 1},
                                      {1, 1}, 0, &made);
        if (!pixels.empty()) {
            std::vector<uint8_t> bytes;
            for (float value : pixels)
                bytes.push_back(uint8_t(value * 255.0f));
            context->UploadTexture(made->GetTexture(), bytes.data(), kWidth * 4, 0, 0, kWidth,
                                   kHeight, 0, 0);
        }
        frames.push_back(made);
        return made;
    }
    IEkVideoEffect* effect(const char* name)
    {
        IEkVideoEffect* made = nullptr;
        EkCreateVideoEffect(name, manager, true, &made);
        objects.push_back(made);
        return made;
    }
    IEkEffectSettings* settings(IEkVideoEffect* of)
    {
        IEkEffectSettings* made = nullptr;
        of->CreateSettings(&made);
        objects.push_back(made);
        return made;
    }
    // One render into a frame of the pool, waited for, the frame let go.
    bool renderFrame(IEkVideoEffect* of, std::vector<IEkVideoFrame*> inputs,
                     IEkEffectSettings* with)
    {
        const SEkEffectOutputSpec spec{kWidth, kHeight};
        IEkVideoFrame* out = nullptr;
        if (EkFailed(EkRenderVideoEffect(of, inputs.data(), uint32_t(inputs.size()), with, nullptr,
                                         0, &spec, &out)) ||
            !out)
            return false;
        uint8_t pixel[4];
        context->DownloadTexture(out->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
        out->Release();
        return true;
    }
    int32_t poolTextures() const
    {
        return static_cast<CEkGpuVideoFrameAllocator*>(allocator)
            ->textureManager()
            ->stats()
            .textureCount;
    }
};

EkRgbaImage grey()
{
    return EkRgbaImage(size_t(kWidth) * kHeight * 4, 0.5f);
}

// The effect's work as one graph step: the effect, its inputs and settings.
struct SWork {
    const char* effect;
    int inputs;
    std::function<void(IEkEffectSettings*)> configure;
};

const SWork kComposite{"gpu_compositor", 2, [](IEkEffectSettings* values) {
                           const int32_t modes[] = {0, 0};
                           const float opacities[] = {1.0f, 0.8f};
                           values->SetIntArray(-100, modes, 2);
                           values->SetFloatArray(-200, opacities, 2);
                       }};
SWork blurWork(double radius)
{
    return {"fast blur", 1, [radius](IEkEffectSettings* values) {
                values->SetFloatVal(CEkFastBlurDesc::ParamRadius, radius);
            }};
}
const SWork kTransform{"gpu_transform2d", 1, [](IEkEffectSettings* values) {
                           values->SetFloatVal(CEkGpuTransform2DDesc::ParamRotation, 30.0);
                       }};

struct SPrepared {
    IEkVideoEffect* effect;
    IEkEffectSettings* settings;
    std::vector<IEkVideoFrame*> inputs;
};

// The work's effect, its settings and grey 1080p inputs on the scene.
SPrepared prepare(SScene& scene, const SWork& work)
{
    SPrepared prepared{scene.effect(work.effect), nullptr, {}};
    prepared.settings = scene.settings(prepared.effect);
    work.configure(prepared.settings);
    for (int i = 0; i < work.inputs; ++i)
        prepared.inputs.push_back(scene.frame(grey()));
    return prepared;
}

void engineBenchmark(benchmark::State& state, const SWork& work)
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    const SPrepared prepared = prepare(scene, work);
    scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kEngineFrames; ++frame)
            if (!scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings))
                state.SkipWithError("render failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
            kEngineFrames);
    }
}

void BM_Composite2Layers_Ek(benchmark::State& state)
{
    engineBenchmark(state, kComposite);
}
void BM_Composite2Layers_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]overlay=format=rgb");
}
void BM_FastBlur32_Ek(benchmark::State& state)
{
    engineBenchmark(state, blurWork(32.0));
}
void BM_FastBlur32_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=9");
}
void BM_FastBlur64_Ek(benchmark::State& state)
{
    engineBenchmark(state, blurWork(64.0));
}
void BM_FastBlur64_Radius1(benchmark::State& state)
{
    engineBenchmark(state, blurWork(1.0));
}
void BM_Transform30_Ek(benchmark::State& state)
{
    engineBenchmark(state, kTransform);
}
void BM_Transform30_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]rotate=30*PI/180");
}

// Both sides time whole frames by hand (a frame's average per iteration),
// so that their names pair up for the ratio.
#define EK_FRAME_BENCHMARK(name)                                                                   \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
EK_FRAME_BENCHMARK(BM_Composite2Layers_Ek);
EK_FRAME_BENCHMARK(BM_Composite2Layers_FFmpeg);
EK_FRAME_BENCHMARK(BM_FastBlur32_Ek);
EK_FRAME_BENCHMARK(BM_FastBlur32_FFmpeg);
EK_FRAME_BENCHMARK(BM_FastBlur64_Ek);
EK_FRAME_BENCHMARK(BM_FastBlur64_Radius1);
EK_FRAME_BENCHMARK(BM_Transform30_Ek);
EK_FRAME_BENCHMARK(BM_Transform30_FFmpeg);

// Not timed: the frame pool's textures over 1,000 frames of each effect.
void BM_PoolTexturesOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        for (const SWork& work : {kComposite, blurWork(64.0), kTransform}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            const int32_t afterFirst = scene.poolTextures();
            for (int frame = 1; frame < 1000; ++frame)
                scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            std::printf("%s: %d pool textures after the first frame, %d after 1,000\n", work.effect,
                        afterFirst, scene.poolTextures());
        }
    }
}
BENCHMARK(BM_PoolTexturesOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
