#pragma once

// What the GPU effect benchmarks share: the reference side, ffmpeg's filter
// on 1080p still frames timed per frame, and a render thread with the
// built-in colour and geometry effects, a 1080p frame pool and the counts
// of its pooled textures and linked programs.
#include "bench/tools/BenchProcess.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/color/EkBuiltinColorEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/geometry/EkBuiltinGeometryEffect.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace ek_gpu_bench {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int kReferenceFrames = 100;

// ffmpeg's filter threads: LP_NUM_THREADS, as llvmpipe's, or every processor.
inline std::string filterThreads()
{
    const char* threads = std::getenv("LP_NUM_THREADS");
    return threads ? threads : std::to_string(std::thread::hardware_concurrency());
}

// Seconds per frame that `filter` adds to a graph of still RGBA frames
// (`inputs` of them, named [s0], [s1], ...; the filter reads them and ends
// in one stream), so that neither the process start nor the source counts.
inline double ffmpegSecondsPerFrame(int inputs, const std::string& filter,
                                    const std::string& size = "1920x1080")
{
    std::string sources, still;
    for (int i = 0; i < inputs; ++i) {
        sources += " -f lavfi -i testsrc2=size=" + size + ":rate=25";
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

// A 17-level identity cube for lut3d, the size of the engine's bundled
// tables, written into the bench folder `folder`.
inline std::string identityCube(const std::string& folder)
{
    const std::string path = BenchFolder(folder) + "/identity17.cube";
    std::ofstream cube(path);
    cube << "LUT_3D_SIZE 17\n";
    for (int b = 0; b < 17; ++b)
        for (int g = 0; g < 17; ++g)
            for (int r = 0; r < 17; ++r)
                cube << r / 16.0 << ' ' << g / 16.0 << ' ' << b / 16.0 << '\n';
    return path;
}

inline void referenceBenchmark(benchmark::State& state, int inputs, const std::string& filter)
{
    for (auto _ : state)
        state.SetIterationTime(ffmpegSecondsPerFrame(inputs, filter));
}

// Seconds ImageMagick's `operation` adds to reading `picture` and writing it
// as a PNG into `folder`. Each command's time is its fastest of a few runs:
// the difference of two single process runs swings by more than the
// operation itself takes.
inline double imageMagickSecondsPerFrame(const std::string& picture, const std::string& operation,
                                         const std::string& folder)
{
    constexpr int kRuns = 3;
    const std::string out = folder + "/out.png";
    const auto fastestRun = [&](const std::string& middle) {
        double fastest = std::numeric_limits<double>::infinity();
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            BenchRun("convert '" + picture + "' " + middle + " '" + out + "'");
            fastest = std::min(fastest, std::chrono::duration<double>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
        }
        return fastest;
    };
    return std::max(fastestRun(operation) - fastestRun(""), 0.0);
}

// A render thread with the built-in effects and 1080p frames.
struct SScene {
    EkGpuTestContext context;
    IEkVideoFrameAllocator* allocator = nullptr;
    // Host frames for effects that read their pictures back.
    IEkVideoFrameAllocator* hostAllocator = nullptr;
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
        EkCreateHostVideoFrameAllocator(0, &hostAllocator);
        CreateVideoEffectResourceManager(hostAllocator, allocator, true, &manager);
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
        hostAllocator->Release();
    }
    SScene(const SScene&) = delete;
    SScene& operator=(const SScene&) = delete;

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
                     IEkEffectSettings* with, IEkEffectContext* effectContext = nullptr)
    {
        const SEkEffectOutputSpec spec{kWidth, kHeight};
        IEkVideoFrame* out = nullptr;
        if (EkFailed(EkRenderVideoEffect(of, inputs.data(), uint32_t(inputs.size()), with,
                                         effectContext, 0, &spec, &out)) ||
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
    int32_t linkedPrograms() const
    {
        return static_cast<CXraOglContext*>(context.get())->GetProgramCache().GetProgramCount();
    }
};

inline EkRgbaImage grey()
{
    return EkRgbaImage(size_t(kWidth) * kHeight * 4, 0.5f);
}

// The effect's work as one graph step: the effect, its inputs and settings.
struct SWork {
    const char* effect;
    int inputs;
    std::function<void(IEkEffectSettings*)> configure;
    // Effects attached by name as its dependents, as the streaming graph attaches them.
    std::vector<const char*> dependents = {};
};

struct SPrepared {
    IEkVideoEffect* effect;
    IEkEffectSettings* settings;
    std::vector<IEkVideoFrame*> inputs;
};

// The work's effect, its settings and 1080p inputs (grey unless given) on the scene.
inline SPrepared prepare(SScene& scene, const SWork& work, const EkRgbaImage& picture = grey())
{
    SPrepared prepared{scene.effect(work.effect), nullptr, {}};
    for (const char* dependent : work.dependents)
        prepared.effect->AddDependentEffect(CEkByteArray(dependent), scene.effect(dependent));
    prepared.settings = scene.settings(prepared.effect);
    work.configure(prepared.settings);
    for (int i = 0; i < work.inputs; ++i)
        prepared.inputs.push_back(scene.frame(picture));
    return prepared;
}

constexpr int kEngineFrames = 20;

// Seconds per frame of `render`, each frame waited for; the first frame,
// which builds the programs, is not timed.
inline void timeFrames(benchmark::State& state, const std::function<bool()>& render)
{
    render();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kEngineFrames; ++frame)
            if (!render())
                state.SkipWithError("render failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
            kEngineFrames);
    }
}

// The work's seconds per frame on a scene of its own, from `picture`.
inline void engineBenchmark(benchmark::State& state, const SWork& work,
                            const EkRgbaImage& picture = grey())
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    const SPrepared prepared = prepare(scene, work, picture);
    timeFrames(state, [&] {
        return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
    });
}

// Prints what 1,000 frames of `render` leave after the first: the frame
// pool's textures and the render context's live objects (textures,
// buffers, samplers, pipelines).
inline void reportObjectsOver1000Frames(const char* name, SScene& scene,
                                        const std::function<bool()>& render)
{
    render();
    const int32_t textures = scene.poolTextures();
    const size_t objects = scene.context->GetLiveResourceCount();
    for (int frame = 1; frame < 1000; ++frame)
        render();
    std::printf("%s: pool textures %d -> %d, context objects %zu -> %zu\n", name, textures,
                scene.poolTextures(), objects, scene.context->GetLiveResourceCount());
}

// The first frame of testsrc2 at 1080p, the picture ffmpeg's side filters,
// made in the bench folder `folder`; grey when it cannot be made.
inline EkRgbaImage testsrcPicture(const std::string& folder)
{
    const std::string path = BenchFolder(folder) + "/testsrc2.rgba";
    BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 -f rawvideo "
             "-pix_fmt rgba '" +
             path + "'");
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    if (bytes.size() != size_t(kWidth) * kHeight * 4)
        return grey();
    EkRgbaImage picture;
    picture.reserve(bytes.size());
    for (const char byte : bytes)
        picture.push_back(uint8_t(byte) / 255.0f);
    return picture;
}

} // namespace ek_gpu_bench

// Both sides time whole frames by hand (a frame's average per iteration),
// so that their names pair up for the ratio.
#define EK_FRAME_BENCHMARK(name)                                                                   \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)
