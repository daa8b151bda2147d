// "gpu_positioner" at 1080p on llvmpipe beside ffmpeg's nearest filters:
//   PositionerIdentity: a 1080p clip on a 1080p canvas / scale (bilinear)
//   PositionerRotate30: the clip turned by 30 degrees / rotate
//   PositionerBlurredBackground: the clip at half size over its blurred
//                       copy (radius 32) / gblur sigma 9
// Engine frames wait for their result by reading one pixel back; the first,
// which builds the programs, is not timed. After the table, 1,000 frames of
// each (multisampled too) report the frame pool's textures and the linked
// GL programs after the first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/render/opengl/XraOglContext.h"

#include <functional>

namespace {

using namespace ek_gpu_bench;
using Param = CEkGpuPositionerDesc::Param;

// The positioner made as the video processor makes it: with the dependents
// that can be made here, and its context.
struct SPositioner {
    IEkVideoEffect* effect = nullptr;
    IEkEffectContext* context = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkVideoFrame* clip = nullptr;

    SPositioner(SScene& scene, const std::function<void(IEkEffectSettings*)>& configure)
    {
        effect = scene.effect("gpu_positioner");
        for (const char* name : {"fast blur", "gpu_resizer", "gpu_compositor"})
            if (IEkVideoEffect* dependent = scene.effect(name))
                effect->AddDependentEffect(CEkByteArray(name), dependent);
        IEkEffectDescriptor* descriptor = nullptr;
        effect->GetDescriptor(&descriptor);
        descriptor->CreateContext(false, &context);
        descriptor->Release();
        scene.objects.push_back(context);
        settings = scene.settings(effect);
        settings->SetTimes(0, 0, 10000000);
        configure(settings);
        clip = scene.frame(grey());
    }
    bool render(SScene& scene) { return scene.renderFrame(effect, {clip}, settings, context); }
};

const std::function<void(IEkEffectSettings*)> kIdentity = [](IEkEffectSettings*) {};
const std::function<void(IEkEffectSettings*)> kRotate30 = [](IEkEffectSettings* values) {
    values->SetFloatVal(Param::ParamRotation, 30.0);
};
const std::function<void(IEkEffectSettings*)> kBlurredBackground = [](IEkEffectSettings* values) {
    values->SetFloatVal(Param::ParamScaleX, 0.5);
    values->SetFloatVal(Param::ParamScaleY, 0.5);
    values->SetMenuVal(Param::ParamBackgroundMode, CEkGpuPositionerDesc::BackgroundBlur);
    values->SetFloatVal(Param::ParamBackgroundBlurRadius, 32.0);
};
const std::function<void(IEkEffectSettings*)> kMultisampled = [](IEkEffectSettings* values) {
    kRotate30(values);
    values->SetBooleanVal(Param::ParamMultiSample, true);
};

void positionerBenchmark(benchmark::State& state,
                         const std::function<void(IEkEffectSettings*)>& configure)
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    SPositioner positioner(scene, configure);
    timeFrames(state, [&] { return positioner.render(scene); });
}

void BM_PositionerIdentity_Ek(benchmark::State& state)
{
    positionerBenchmark(state, kIdentity);
}
void BM_PositionerIdentity_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]scale=1920:1080:flags=bilinear");
}
void BM_PositionerRotate30_Ek(benchmark::State& state)
{
    positionerBenchmark(state, kRotate30);
}
void BM_PositionerRotate30_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]rotate=30*PI/180");
}
void BM_PositionerBlurredBackground_Ek(benchmark::State& state)
{
    positionerBenchmark(state, kBlurredBackground);
}
void BM_PositionerBlurredBackground_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]gblur=sigma=9");
}

EK_FRAME_BENCHMARK(BM_PositionerIdentity_Ek);
EK_FRAME_BENCHMARK(BM_PositionerIdentity_FFmpeg);
EK_FRAME_BENCHMARK(BM_PositionerRotate30_Ek);
EK_FRAME_BENCHMARK(BM_PositionerRotate30_FFmpeg);
EK_FRAME_BENCHMARK(BM_PositionerBlurredBackground_Ek);
EK_FRAME_BENCHMARK(BM_PositionerBlurredBackground_FFmpeg);

// Not timed: what 1,000 frames create after the first.
void BM_PositionerObjectsOver1000Frames(benchmark::State& state)
{
    const std::pair<const char*, std::function<void(IEkEffectSettings*)>> works[] = {
        {"identity", kIdentity},
        {"rotation 30", kRotate30},
        {"blurred background", kBlurredBackground},
        {"multisampled rotation 30", kMultisampled}};
    for (auto _ : state) {
        for (const auto& [name, configure] : works) {
            SScene scene;
            SPositioner positioner(scene, configure);
            auto* gl = static_cast<CXraOglContext*>(scene.context.get());
            positioner.render(scene);
            const int32_t textures = scene.poolTextures();
            const int32_t programs = gl->GetProgramCache().GetProgramCount();
            for (int frame = 1; frame < 1000; ++frame)
                positioner.render(scene);
            std::printf("%s: pool textures %d -> %d, GL programs %d -> %d\n", name, textures,
                        scene.poolTextures(), programs, gl->GetProgramCache().GetProgramCount());
        }
    }
}
BENCHMARK(BM_PositionerObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
