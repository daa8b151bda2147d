// A 40-glyph caption of three components (outline, inner outline, body)
// with a shadow over a 1280x720 frame on llvmpipe, with its glyphs cached
// after the first frame, beside ffmpeg's drawtext with a border and a
// shadow on the same frame size (target: within 1.5x), and beside one copy
// of the frame (target: within 3x). After the table, 100 frames report the
// GPU objects, pipelines and pooled textures after the first frame and
// after the last, and the layouts built (one).
#include "bench/engine/storyboard/effects/effect/EkStoryboardBenchEffect.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/effects/text/EkTextLayoutCache.h"
#include "tests/support/EkGuiApplication.h"

#include <chrono>
#include <string>

namespace {

using namespace ek_gpu_bench;

constexpr int kTextTrackFrameWidth = 1280;
constexpr int kTextTrackFrameHeight = 720;
const char kText[] = "Forty glyphs of a caption drawn per frame"; // 41 with one blank

std::string textTrackDescription()
{
    return std::string("<storyboard sceneWidth='1280' sceneHeight='720' duration='1000'>"
                       "<textTrack source='") +
           kText +
           "' fontFamily='DejaVu Sans' height='48' color='1,1,1,1' drawShadow='1' "
           "shadowColor='0,0,0,0.8' clipStart='0' clipDuration='1000'>"
           "<complexRender><layer component='outline' outlineWidth='6' color='0,0,0,1'/>"
           "<layer component='outline' outlineWidth='3' color='1,0.8,0,1'/>"
           "<layer component='body' color='1,1,1,1'/></complexRender></textTrack>"
           "</storyboard>";
}

struct SCaptionScene : SStoryboardBenchEffect {
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    SCaptionScene()
    {
        // Text layout needs a GUI application; no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        EkEnsureGuiApplication();
        settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString,
                               CEkString(textTrackDescription().c_str()));
        settings->SetTimes(0, 0, 1000000);
        for (IEkVideoFrame** frame : {&input, &output})
            scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                {kTextTrackFrameWidth, kTextTrackFrameHeight, 0, 0},
                                                {1, 1}, {1, 1}, 0, frame);
    }
    ~SCaptionScene()
    {
        input->Release();
        output->Release();
    }

    // Waited for by reading a pixel back.
    void finish()
    {
        uint8_t pixel[4];
        scene.context->DownloadTexture(output->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
    }
    bool render()
    {
        const bool drawn = effect->Render(&input, 1, output, settings, context, 0) >= 0;
        finish();
        return drawn;
    }
    bool copy()
    {
        const bool copied = EkSucceeded(EkCopyGpuVideoFrame(input, output, scene.manager));
        finish();
        return copied;
    }
};

void BM_Caption40Glyphs720p_Ek(benchmark::State& state)
{
    SCaptionScene caption;
    if (!caption.scene.context || !caption.storyboard) {
        state.SkipWithError("no render context");
        return;
    }
    timeFrames(state, [&] { return caption.render(); });
}

void BM_Caption40Glyphs720p_FFmpeg(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(ffmpegSecondsPerFrame(
            1,
            std::string("[s0]drawtext=fontfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf:"
                        "text='") +
                kText +
                "':fontsize=48:fontcolor=white:borderw=6:bordercolor=black:shadowx=10:"
                "shadowy=10:shadowcolor=black@0.8:x=(w-text_w)/2:y=(h-text_h)/2",
            "1280x720"));
}

void BM_Caption40Glyphs720p_CopyFrame(benchmark::State& state)
{
    SCaptionScene caption;
    if (!caption.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    timeFrames(state, [&] { return caption.copy(); });
}

EK_FRAME_BENCHMARK(BM_Caption40Glyphs720p_Ek);
EK_FRAME_BENCHMARK(BM_Caption40Glyphs720p_FFmpeg);
EK_FRAME_BENCHMARK(BM_Caption40Glyphs720p_CopyFrame);

// Not timed: what 100 frames of the caption leave after the first.
void BM_CaptionObjectsOver100Frames(benchmark::State& state)
{
    for (auto _ : state) {
        SCaptionScene caption;
        caption.render();
        const size_t objects = caption.scene.context->GetLiveResourceCount();
        const int32_t pipelines = caption.storyboard->pipelines().builtCount();
        const int32_t textures = caption.scene.poolTextures();
        for (int frame = 1; frame < 100; ++frame)
            caption.render();
        auto* storyboardContext = dynamic_cast<CEkStoryboardEffectContext*>(caption.context);
        std::printf("caption: context objects %zu -> %zu, pipelines %d -> %d, pool textures "
                    "%d -> %d, layouts built %d, layout entries built %d\n",
                    objects, caption.scene.context->GetLiveResourceCount(), pipelines,
                    caption.storyboard->pipelines().builtCount(), textures,
                    caption.scene.poolTextures(),
                    caption.storyboard->textLayoutCache().layoutsBuilt(),
                    storyboardContext ? storyboardContext->textLayouts().entriesBuilt() : -1);
    }
}
BENCHMARK(BM_CaptionObjectsOver100Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
