// "panoramic mapping" of a 1080p picture into a 3840x1920 panorama beside
// ffmpeg's v360 from a flat picture to an equirectangular one of the same
// size; "specific warp" with three active face parts at 1280x720 beside one
// frame copy of the same size; and what 1,000 frames of each create after
// the first.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/geometry/EkPanoramicMapping.h"
#include "engine/effects/geometry/EkWarpEffects.h"

namespace {

using namespace ek_gpu_bench;

constexpr int32_t kPanoramaWidth = 3840, kPanoramaHeight = 1920;
constexpr int32_t kWarpWidth = 1280, kWarpHeight = 720;

IEkVideoFrame* sizedFrame(SScene& scene, int32_t width, int32_t height)
{
    IEkVideoFrame* made = nullptr;
    scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, {1, 1},
                                        {1, 1}, 0, &made);
    if (made)
        scene.frames.push_back(made);
    return made;
}

// One render of the effect into a pooled frame of the size, waited for.
bool renderSized(SScene& scene, IEkVideoEffect* effect, std::vector<IEkVideoFrame*> inputs,
                 IEkEffectSettings* settings, IEkEffectContext* context, int32_t width,
                 int32_t height)
{
    const SEkEffectOutputSpec spec{width, height};
    IEkVideoFrame* out = nullptr;
    if (EkFailed(EkRenderVideoEffect(effect, inputs.data(), uint32_t(inputs.size()), settings,
                                     context, 0, &spec, &out)) ||
        !out)
        return false;
    uint8_t pixel[4];
    scene.context->DownloadTexture(out->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
    benchmark::DoNotOptimize(pixel);
    out->Release();
    return true;
}

struct SPanorama {
    IEkVideoEffect* effect;
    IEkEffectSettings* settings;
    std::vector<IEkVideoFrame*> inputs;
};

// A 60 x 40 degree view of a 1080p picture over a 3840x1920 panorama.
SPanorama preparePanorama(SScene& scene)
{
    SPanorama made{scene.effect("panoramic mapping"), nullptr, {}};
    made.settings = scene.settings(made.effect);
    made.settings->SetFloatVal(CEkPanoramicMappingDesc::ParamOrthoAngleRange, 60.0);
    made.settings->SetFloatVal(CEkPanoramicMappingDesc::ParamPolarAngleRange, 40.0);
    made.settings->SetFloatVal(CEkPanoramicMappingDesc::ParamRotation, 20.0);
    made.inputs = {sizedFrame(scene, kPanoramaWidth, kPanoramaHeight), scene.frame(grey())};
    return made;
}

void BM_PanoramicMapping_Ek(benchmark::State& state)
{
    SScene scene;
    const SPanorama p = preparePanorama(scene);
    timeFrames(state, [&] {
        return renderSized(scene, p.effect, p.inputs, p.settings, nullptr, kPanoramaWidth,
                           kPanoramaHeight);
    });
}
void BM_PanoramicMapping_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]v360=input=flat:output=e:w=3840:h=1920");
}
EK_FRAME_BENCHMARK(BM_PanoramicMapping_Ek);
EK_FRAME_BENCHMARK(BM_PanoramicMapping_FFmpeg);

// One synthetic face (eyes a fifth of the frame apart) through the float
// arrays, with eye size, face width and nose length at full strength.
struct SWarp {
    IEkVideoEffect* effect;
    IEkEffectSettings* settings;
    IEkEffectContext* context = nullptr;
    IEkVideoFrame* input;
};

SWarp prepareWarp(SScene& scene)
{
    SWarp made{scene.effect("specific warp"), nullptr, nullptr, nullptr};
    made.settings = scene.settings(made.effect);
    made.effect->CreateContext(false, &made.context);
    scene.objects.push_back(made.context);
    const float matrix[16] = {0.2f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 1};
    std::vector<float> points;
    for (int k = 0; k < 106; ++k)
        points.insert(points.end(), {-1.2f + 0.022f * float(k), -1.5f + 0.3f * float(k % 11), 0});
    points[3 * 74] = -1.0f;
    points[3 * 74 + 1] = 0.0f;
    points[3 * 77] = 1.0f;
    points[3 * 77 + 1] = 0.0f;
    made.settings->SetFloatArray(EkWarpParams::ParamFaceMatrices, matrix, 16);
    made.settings->SetFloatArray(EkWarpParams::ParamFacePoints, points.data(), int(points.size()));
    made.settings->SetIntVal(EkWarpParams::ParamInputLandmarkType, 2);
    made.settings->SetIntVal(CEkSpecificWarpEffectDesc::ParamProcessLandmarkType, 4);
    for (int32_t strength : {140, 160, 250})
        made.settings->SetFloatVal(strength, 0.8);
    made.input = sizedFrame(scene, kWarpWidth, kWarpHeight);
    return made;
}

void BM_SpecificWarp_Ek(benchmark::State& state)
{
    SScene scene;
    const SWarp w = prepareWarp(scene);
    timeFrames(state, [&] {
        return renderSized(scene, w.effect, {w.input}, w.settings, w.context, kWarpWidth,
                           kWarpHeight);
    });
}
// The yardstick: one copy of the same frame through the engine's copy program.
void BM_SpecificWarp_FrameCopy(benchmark::State& state)
{
    SScene scene;
    IEkVideoFrame* source = sizedFrame(scene, kWarpWidth, kWarpHeight);
    IEkVideoFrame* target = sizedFrame(scene, kWarpWidth, kWarpHeight);
    timeFrames(state, [&] {
        if (EkFailed(EkCopyGpuVideoFrame(source, target, scene.manager)))
            return false;
        uint8_t pixel[4];
        scene.context->DownloadTexture(target->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
        return true;
    });
}
EK_FRAME_BENCHMARK(BM_SpecificWarp_Ek);
EK_FRAME_BENCHMARK(BM_SpecificWarp_FrameCopy);

// Not timed: what 1,000 frames create after the first.
void BM_PanoramaAndWarpObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        SScene scene;
        const SPanorama p = preparePanorama(scene);
        reportObjectsOver1000Frames("panoramic mapping", scene, [&] {
            return renderSized(scene, p.effect, p.inputs, p.settings, nullptr, kPanoramaWidth,
                               kPanoramaHeight);
        });
        const SWarp w = prepareWarp(scene);
        reportObjectsOver1000Frames("specific warp", scene, [&] {
            return renderSized(scene, w.effect, {w.input}, w.settings, w.context, kWarpWidth,
                               kWarpHeight);
        });
    }
}
BENCHMARK(BM_PanoramaAndWarpObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
