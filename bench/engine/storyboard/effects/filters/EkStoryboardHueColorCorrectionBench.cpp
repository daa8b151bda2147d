// The hue colour correction filter at 1920x1080 on llvmpipe beside ffmpeg's
// huesaturation on the same frame (target: within 1.5x), for a selection
// that is corrected in one pass and for a darkening one (four passes with
// the smoothed weights). After the table, 1,000 frames of each report the
// frame pool's textures and the context's objects after the first frame and
// after the last (no pipeline or buffer is made after the first frame).
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/filters/EkStoryboardHueColorCorrection.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace ek_gpu_bench;

const char* const kCorrect =
    "<effect name='hueColorCorrection'><param name='hueGain' value='60'/>"
    "<param name='saturationGain' value='20'/>"
    "<param name='softLeft' value='-30'/><param name='hardLeft' value='0'/>"
    "<param name='hardRight' value='60'/>"
    "<param name='softRight' value='90'/></effect>";
const char* const kDarken =
    "<effect name='hueColorCorrection'><param name='valueGain' value='-50'/>"
    "<param name='softLeft' value='-30'/><param name='hardLeft' value='0'/>"
    "<param name='hardRight' value='60'/>"
    "<param name='softRight' value='90'/></effect>";

// The filter with one parsed effect, a 1080p input and an output frame.
struct SHueScene {
    SScene scene;
    EkStoryboardEffectSnippets snippets;
    std::unique_ptr<SEkStoryboardEffectInfo> effect;
    std::unique_ptr<CEkStoryboardHueColorCorrection> filter;
    std::unique_ptr<CEkStoryboardEffectInstanceContext> instance;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    explicit SHueScene(const char* xml)
    {
        effect = snippets.parse(xml);
        filter = std::make_unique<CEkStoryboardHueColorCorrection>(effect->type, scene.manager);
        filter->initRenderer(nullptr);
        filter->buildPipelines();
        instance =
            std::make_unique<CEkStoryboardEffectInstanceContext>(effect.get(), nullptr, nullptr);
        input = scene.frame(testsrcPicture("hue"));
        output = scene.frame({});
    }
    ~SHueScene()
    {
        instance.reset();
        filter.reset();
    }
    SHueScene(const SHueScene&) = delete;
    SHueScene& operator=(const SHueScene&) = delete;

    // One frame, waited for by reading a pixel back.
    bool render()
    {
        const bool drawn = filter->renderFrame(instance.get(), 0.0, 1.0f, input, output);
        uint8_t pixel[4];
        scene.context->DownloadTexture(output->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        benchmark::DoNotOptimize(pixel);
        return drawn;
    }
};

void hueBenchmark(benchmark::State& state, const char* xml)
{
    SHueScene hue(xml);
    if (!hue.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    timeFrames(state, [&] { return hue.render(); });
}

void BM_HueColorCorrection_Ek(benchmark::State& state)
{
    hueBenchmark(state, kCorrect);
}
void BM_HueColorCorrection_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]huesaturation=hue=60:saturation=0.2:colors=r+y");
}
void BM_HueColorCorrectionDarken_Ek(benchmark::State& state)
{
    hueBenchmark(state, kDarken);
}
void BM_HueColorCorrectionDarken_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]huesaturation=intensity=-0.5:colors=r+y");
}

EK_FRAME_BENCHMARK(BM_HueColorCorrection_Ek);
EK_FRAME_BENCHMARK(BM_HueColorCorrection_FFmpeg);
EK_FRAME_BENCHMARK(BM_HueColorCorrectionDarken_Ek);
EK_FRAME_BENCHMARK(BM_HueColorCorrectionDarken_FFmpeg);

// Not timed: what 1,000 frames leave after the first.
void BM_HueColorCorrectionObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const auto& [name, xml] :
             {std::make_pair("hue one pass", kCorrect), std::make_pair("hue darkening", kDarken)}) {
            SHueScene hue(xml);
            reportObjectsOver1000Frames(name, hue.scene, [&] { return hue.render(); });
        }
}
BENCHMARK(BM_HueColorCorrectionObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
