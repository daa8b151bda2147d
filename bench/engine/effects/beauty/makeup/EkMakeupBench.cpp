// The makeup effect on llvmpipe:
//   UnchangedUpdates1000 / ParseDescription: 1,000 context updates with
//     unchanged parameters beside one parse of the whole-look description
//     (target below 1x; the updates open no file: the file is deleted after
//     the first update)
//   Selection1000: 1,000 part selections, each with its update
//   NineParts720p_Ek / NineStoryboards720p_Alone: nine parts of one 2D layer
//     each beside the same storyboard rendered nine times in a chain (target
//     1.3x)
//   FramePool: the pool's textures in use before and after a render (printed)
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/beauty/makeup/EkMakeupDescriptionCache.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupReferenceFace.h"
#include "tests/support/EkEffectWithDependents.h"

#include <filesystem>

namespace {

using namespace ek_gpu_bench;
using Desc = CEkMakeupDesc;

// Writes a small storyboard and a makeup description to a bench folder, loads them through the
// makeup effect, and times its updates, selections and renders beside simpler baselines.
// SWholeLook does the setup in a fixed order: files first, then SMakeup's effect, context and
// settings, then the input frame. The benchmarks drive that one context directly for CPU work, or
// through render720 for whole frames. The parse and storyboard baselines use the same file writers
// without the makeup effect.
constexpr const char* kFolder = "makeup";
constexpr int32_t kWidth720 = 1280;
constexpr int32_t kHeight720 = 720;
constexpr int kUpdates = 1000;

std::string write(const std::string& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder + "/" + name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned. An older file of that name is replaced.
    std::ofstream(path) << text;
    return path;
}

// A half-transparent red storyboard over the whole 720p frame.
std::string storyboard(const std::string& folder)
{
    // The quotes keep the shell from reading the parentheses of the colour. The 64 x 64 picture is
    // stretched to the full scene by the track's width and height.
    BenchRun("convert -size 64x64 xc:'rgba(255,0,0,0.5)' '" + folder + "/red.png'");
    // The track names red.png without a folder, so both files are written side by side.
    return write(folder, "sb.xml",
                 "<storyboard sceneWidth='1280' sceneHeight='720' duration='1000'><track "
                 "source='red.png' width='1280' height='720' clipStart='0' clipDuration='1000'/>"
                 "</storyboard>");
}

// The whole look: every part with one 2D layer of the storyboard.
std::string wholeLook(const std::string& folder)
{
    // Only makeup.xml is written here. The sb.xml that each part names comes from storyboard(),
    // which a caller that renders must run on the same folder.
    std::string xml = "<makeup>";
    for (const char* part : kEkMakeupPartNames)
        xml += std::string("<effect id='") + part +
               "'><effect2D id='paint' source='sb.xml'/></effect>";
    return write(folder, "makeup.xml", xml + "</makeup>");
}

// The makeup effect with its sub-effects (and theirs) on the scene, a
// shared context and settings carrying our reference head.
struct SMakeup {
    IEkVideoEffect* effect = nullptr;
    IEkEffectContext* context = nullptr;
    IEkEffectSettings* settings = nullptr;

    explicit SMakeup(SScene& scene)
    {
        // The effect goes on the scene's object list and the settings come from the scene, which
        // leaves the context as the one object the destructor releases.
        EkCreateVideoEffectWithDependents("makeup", scene.manager, &effect);
        scene.objects.push_back(effect);
        effect->CreateContext(true, &context);
        settings = scene.settings(effect);
        settings->SetTimes(0, 0, 1000000);
        CEkStoryboard3DFakeFaceLandmarks* face = EkMakeupReferenceFace();
        settings->SetArbDataVal(Desc::ParamFaceLandmarks, face);
        face->release();
        // The matrix is a temporary that lives until the end of this call, long enough for the 16
        // floats to be read through data().
        settings->SetFloatArray(Desc::ParamPoseMatrix, EkMakeupPoseAt(400.0f).data(), 16);
    }
    ~SMakeup() { context->Release(); }
};

// Declared ahead because SWholeLook's constructor calls it before its definition.
IEkVideoFrame* frame720(SScene& scene);

// A render thread with the makeup effect loading the whole look of nine
// parts over a 720p input.
struct SWholeLook {
    // Every effect library, ahead of the scene's own registration of fewer rows.
    struct SRegistered {
        SRegistered() { EkRegisterBuiltinEffectsOnce(); }
    } registered;
    SScene scene;
    std::string folder = BenchFolder(kFolder);
    // Built late, once the storyboard is on disk. Being declared after scene, it is destroyed
    // first, so the context is released while the scene still exists.
    std::unique_ptr<SMakeup> makeup;
    IEkVideoFrame* input = nullptr;

    SWholeLook()
    {
        storyboard(folder);
        makeup = std::make_unique<SMakeup>(scene);
        makeup->settings->SetStringVal(Desc::ParamWholeLookFile,
                                       CEkString(wholeLook(folder).c_str()));
        input = frame720(scene);
    }
    CEkMakeup* effect() const { return dynamic_cast<CEkMakeup*>(makeup->effect); }
    CEkMakeupContext* context() const { return dynamic_cast<CEkMakeupContext*>(makeup->context); }
};

IEkVideoFrame* frame720(SScene& scene)
{
    IEkVideoFrame* made = nullptr;
    scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth720, kHeight720, 0, 0},
                                        {1, 1}, {1, 1}, 0, &made);
    // The scene's list takes the frame, so callers use the pointer without releasing it.
    scene.frames.push_back(made);
    return made;
}

// Renders into a new output frame and returns false if the render fails or yields no frame. The
// output belongs to this call and is released before it returns.
bool render720(SScene& scene, IEkVideoEffect* effect, IEkVideoFrame* input,
               IEkEffectSettings* settings, IEkEffectContext* context)
{
    const SEkEffectOutputSpec spec{kWidth720, kHeight720};
    IEkVideoFrame* out = nullptr;
    if (EkFailed(EkRenderVideoEffect(effect, &input, 1, settings, context, 0, &spec, &out)) || !out)
        return false;
    uint8_t pixel[4];
    // Reading one pixel back waits for the drawing to finish. Without it the time would cover
    // little more than handing the commands over.
    scene.context->DownloadTexture(out->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
    benchmark::DoNotOptimize(pixel);
    out->Release();
    return true;
}

void BM_UnchangedUpdates1000(benchmark::State& state)
{
    SWholeLook look;
    CEkMakeupContext* context = look.context();
    CEkMakeup& effect = *look.effect();
    context->update(effect, look.makeup->settings);
    // Each SWholeLook writes the file again, so a repeated run of this benchmark starts with it in
    // place.
    std::filesystem::remove(look.folder + "/makeup.xml"); // an update that opened it would now fail
    for (auto _ : state) {
        // One iteration is 1,000 updates, so a reported 250 microseconds means 250 nanoseconds for
        // each update.
        for (int i = 0; i < kUpdates; ++i)
            context->update(effect, look.makeup->settings);
    }
    // Checked after the loop, so the test adds nothing to the measured time.
    if (!context->description(0))
        state.SkipWithError("an unchanged update dropped the description");
}

void BM_Selection1000(benchmark::State& state)
{
    SWholeLook look;
    CEkMakeup* effect = look.effect();
    CEkMakeupContext* context = look.context();
    for (auto _ : state) {
        for (int i = 0; i < kUpdates; ++i)
            benchmark::DoNotOptimize(effect->selectEffects(context, look.makeup->settings));
    }
}

void BM_ParseDescription(benchmark::State& state)
{
    const std::string folder = BenchFolder(kFolder);
    const CEkString path(wholeLook(folder).c_str());
    CEkMakeupDescriptionCache cache;
    for (auto _ : state) {
        // The description is destroyed at the end of each pass, so freeing it counts in the time
        // along with loading it.
        std::unique_ptr<SEkMakeupDescription> description =
            SEkMakeupDescription::load(&cache, path, 0);
        benchmark::DoNotOptimize(description.get());
    }
}

void BM_NineParts720p_Ek(benchmark::State& state)
{
    SWholeLook look;
    timeFrames(state, [&] {
        return render720(look.scene, look.makeup->effect, look.input, look.makeup->settings,
                         look.makeup->context);
    });
}

void BM_NineStoryboards720p_Alone(benchmark::State& state)
{
    EkRegisterBuiltinEffectsOnce();
    SScene scene;
    const std::string folder = BenchFolder(kFolder);
    const CEkString description(storyboard(folder).c_str());
    IEkVideoEffect* storyboardEffect = scene.effect("storyboard");
    IEkEffectContext* context = nullptr;
    storyboardEffect->CreateContext(true, &context);
    IEkEffectSettings* settings = scene.settings(storyboardEffect);
    settings->SetStringVal(100, description);
    settings->SetTimes(0, 0, INT64_MIN);
    IEkVideoFrame* input = frame720(scene);
    // Two targets are enough for the chain: step 0 draws input into chain[0], step 1 chain[0] into
    // chain[1], step 2 back into chain[0]. No step reads the frame it writes, and input stays
    // untouched for the next round.
    std::vector<IEkVideoFrame*> chain = {frame720(scene), frame720(scene)};
    const auto nine = [&] {
        IEkVideoFrame* source = input;
        for (int i = 0; i < 9; ++i) {
            IEkVideoFrame* target = chain[size_t(i % 2)];
            if (EkFailed(storyboardEffect->Render(&source, 1, target, settings, context, 0)))
                return false;
            source = target;
        }
        uint8_t pixel[4];
        // After nine steps source is chain[0], the last target. Each step reads the one before, so
        // waiting for this pixel waits for all nine.
        scene.context->DownloadTexture(source->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
        return true;
    };
    timeFrames(state, nine);
    // Released only after timing, since the lambda uses it by reference, and while the scene is
    // still alive.
    context->Release();
}

void BM_FramePool(benchmark::State& state)
{
    SWholeLook look;
    const auto inUse = [&] {
        const SEkTextureManagerStats stats =
            static_cast<CEkGpuVideoFrameAllocator*>(look.scene.allocator)
                ->textureManager()
                ->stats();
        // Free textures stay in the total count, so they are taken off: 12 textures with 5 free
        // are 7 in use.
        return stats.textureCount - stats.freeCount;
    };
    const auto render = [&] {
        return render720(look.scene, look.makeup->effect, look.input, look.makeup->settings,
                         look.makeup->context);
    };
    // An untimed render first, so that textures the effect takes on first use and keeps are
    // already in the starting count.
    render();
    const int32_t before = inUse();
    for (auto _ : state)
        render();
    std::printf("makeup frame pool: textures in use %d before a render, %d after\n", before,
                inUse());
    // Compared once after all renders: with three iterations, a render that kept one texture each
    // time would end 3 above the start.
    if (inUse() != before)
        state.SkipWithError("the frame pool did not come back to its start");
}

} // namespace

BENCHMARK(BM_UnchangedUpdates1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Selection1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseDescription)->Unit(benchmark::kMicrosecond);
EK_FRAME_BENCHMARK(BM_NineParts720p_Ek);
EK_FRAME_BENCHMARK(BM_NineStoryboards720p_Alone);
BENCHMARK(BM_FramePool)->Iterations(3);
