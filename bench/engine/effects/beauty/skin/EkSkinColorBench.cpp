// "skin color" on llvmpipe at 1080p beside ImageMagick's -clut on the CPU:
//   SkinColorCached:     preset 3 with the colour cached / -clut (target 1x)
//   SkinColorEstimating: every frame estimates first / cached (target 2x)
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/skin/EkSkinColorAdjustDesc.h"
#include "engine/project/effects/EkFaceLandmarks2D.h"

namespace {

using namespace ek_gpu_bench;
using Desc = CEkSkinColorAdjustDesc;

constexpr const char* kFolder = "skin-color";

// Cheek pairs about a face in the middle of the frame, placed so that the
// estimate meets mid-tones and drops the rest, as on a real face: the left
// patch straddles testsrc2's green and yellow bars (yellow is too bright to
// count), the right one lies on the noisy checkerboard over the magenta bar.
// Flat bars alone would leave no mid-tone pixel and the estimate grey.
CEkFaceLandmarks2D* benchFace()
{
    auto* face = new CEkFaceLandmarks2D();
    face->landmarks().resize(106);
    face->landmarks()[6] = {580.0f, 800.0f};
    face->landmarks()[82] = {700.0f, 800.0f};
    face->landmarks()[83] = {1280.0f, 740.0f};
    face->landmarks()[26] = {1280.0f, 860.0f};
    return face;
}

void skinColorBenchmark(benchmark::State& state, bool estimating)
{
    EkRegisterBuiltinEffectsOnce();
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    const EkRgbaImage picture = testsrcPicture(kFolder);
    const SPrepared prepared = prepare(scene,
                                       {"skin color",
                                        1,
                                        [](IEkEffectSettings* values) {
                                            values->SetBooleanVal(Desc::ParamAutoAdjust, false);
                                            values->SetIntVal(Desc::ParamSelectedColor, 3);
                                        },
                                        {"lut"}},
                                       picture);
    CEkFaceLandmarks2D* face = benchFace();
    prepared.settings->SetArbDataVal(Desc::ParamFaceLandmarks, face);
    face->release();
    prepared.settings->SetBooleanVal(Desc::ParamEstimateAgain, estimating);
    IEkEffectDescriptor* descriptor = nullptr;
    IEkEffectContext* context = nullptr;
    if (EkSucceeded(EkCreateVideoEffectDescriptor("skin color", &descriptor))) {
        descriptor->CreateContext(true, &context);
        descriptor->Release();
    }
    timeFrames(state, [&] {
        return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings, context);
    });
    if (context)
        context->Release();
}

void BM_SkinColorCached_Ek(benchmark::State& state)
{
    skinColorBenchmark(state, false);
}
void BM_SkinColorEstimating_Ek(benchmark::State& state)
{
    skinColorBenchmark(state, true);
}
void BM_SkinColor_ImageMagick(benchmark::State& state)
{
    // A per-channel curve of 256 entries applied to the 1080p picture.
    const std::string folder = BenchFolder(kFolder);
    const std::string picture = folder + "/testsrc2.png";
    const std::string clut = folder + "/clut.png";
    BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + picture +
             "'");
    BenchRun("convert -size 1x256 gradient:white-black -gamma 0.8 '" + clut + "'");
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(picture, "'" + clut + "' -clut", folder));
}

EK_FRAME_BENCHMARK(BM_SkinColorCached_Ek);
EK_FRAME_BENCHMARK(BM_SkinColorEstimating_Ek);
EK_FRAME_BENCHMARK(BM_SkinColor_ImageMagick);

} // namespace
