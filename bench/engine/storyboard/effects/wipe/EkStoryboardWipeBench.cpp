// The "Dip To Black" storyboard wipe at 1280x720 on llvmpipe, at 250 ms of
// its second (the mask and the overlay both draw), beside ffmpeg's
// xfade=transition=fadeblack on still frames of the same size (target:
// within 2x). After the table, 1,000 frames report the frame pool's
// textures and the render context's objects after the first frame and
// after the last (target: no GPU object made after the first frame).
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard/effects/EkStoryboardWipeDesc.h"

namespace {

using namespace ek_gpu_bench;

constexpr int32_t kWipeFrameWidth = 1280;
constexpr int32_t kWipeFrameHeight = 720;
const char kFolder[] = ":/appfx/storyboard/transition/diptoblack/";

struct SWipeScene {
    SScene scene;
    IEkVideoEffect* effect = nullptr;
    IEkEffectSettings* settings = nullptr;
    IEkEffectContext* context = nullptr;
    IEkVideoFrame* frames[3] = {}; // source, destination, output

    SWipeScene()
    {
        static const bool registered = [] {
            EkRegisterTestVideoEffects(EkBuiltinStoryboardEffectRows());
            return true;
        }();
        (void)registered;
        if (!scene.context)
            return;
        effect = scene.effect("storyboard wipe");
        effect->AddDependentEffect(CEkByteArray("storyboard"), scene.effect("storyboard"));
        settings = scene.settings(effect);
        settings->SetStringVal(CEkStoryboardWipeDesc::ParamMaskDescriptionFile,
                               CEkString((std::string(kFolder) + "wipemask.xml").c_str()));
        settings->SetStringVal(CEkStoryboardWipeDesc::ParamOverlayDescriptionFile,
                               CEkString((std::string(kFolder) + "wipeoverlay.xml").c_str()));
        settings->SetTimes(250000, 0, 1000000);
        effect->CreateContext(false, &context);
        for (IEkVideoFrame*& frame : frames)
            scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                {kWipeFrameWidth, kWipeFrameHeight, 0, 0}, {1, 1},
                                                {1, 1}, 0, &frame);
    }
    ~SWipeScene()
    {
        for (IEkVideoFrame* frame : frames)
            if (frame)
                frame->Release();
        if (context) {
            context->ReleaseResources();
            context->Release();
        }
    }
    SWipeScene(const SWipeScene&) = delete;
    SWipeScene& operator=(const SWipeScene&) = delete;

    // One frame, waited for by reading a pixel back.
    bool render()
    {
        const bool drawn = effect->Render(frames, 2, frames[2], settings, context, 0) >= 0;
        uint8_t pixel[4];
        scene.context->DownloadTexture(frames[2]->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
        return drawn;
    }
};

void BM_DipToBlackWipe720p_Ek(benchmark::State& state)
{
    SWipeScene wipe;
    if (!wipe.effect) {
        state.SkipWithError("no render context");
        return;
    }
    timeFrames(state, [&] { return wipe.render(); });
}

void BM_DipToBlackWipe720p_FFmpeg(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(ffmpegSecondsPerFrame(
            2, "[s0][s1]xfade=transition=fadeblack:duration=4:offset=0", "1280x720"));
}

EK_FRAME_BENCHMARK(BM_DipToBlackWipe720p_Ek);
EK_FRAME_BENCHMARK(BM_DipToBlackWipe720p_FFmpeg);

// Not timed: what 1,000 frames of the wipe leave after the first.
void BM_WipeObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        SWipeScene wipe;
        if (wipe.effect)
            reportObjectsOver1000Frames("storyboard wipe", wipe.scene,
                                        [&] { return wipe.render(); });
    }
}
BENCHMARK(BM_WipeObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
