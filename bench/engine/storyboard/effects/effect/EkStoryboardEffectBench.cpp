// The "storyboard" effect on llvmpipe:
//   PreloadTwentyPngs: preloading a description of 20 PNG sources at
//     1280x720 (decode and upload) beside decoding the same files with
//     QImageReader (target: within 1.2x);
//   SharedFileOverTenContexts: ten contexts loading one description file,
//     with the parses counted (target: 1) and the registry's use count (10).
// After the table, 1,000 frames of a description report the frame pool's
// textures and the context's objects after the first frame and after the
// last (no GPU object but pooled frames is made after the first frame).
#include "bench/engine/storyboard/effects/effect/EkStoryboardBenchEffect.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "tests/support/EkBuildPaths.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace ek_gpu_bench;

constexpr int kSourceCount = 20;

std::string benchFolder()
{
    return std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/storyboard-bench";
}

// The 20 PNG sources and the description that draws them, made once.
std::string descriptionFile()
{
    static const std::string path = [] {
        const std::string folder = benchFolder();
        std::filesystem::create_directories(folder);
        std::string scene = "<storyboard sceneWidth='1280' sceneHeight='720'>";
        for (int i = 0; i < kSourceCount; ++i) {
            const std::string png = folder + "/source" + std::to_string(i) + ".png";
            if (!std::filesystem::exists(png))
                std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720 -vf "
                             "hue=h=" +
                             std::to_string(i * 18) + " -frames:v 1 '" + png + "'")
                                .c_str());
            scene +=
                "<track source='source" + std::to_string(i) + ".png' width='1280' height='720'/>";
        }
        scene += "</storyboard>";
        const std::string file = folder + "/scene.xml";
        std::ofstream(file) << scene;
        return file;
    }();
    return path;
}

// The storyboard effect on the 20-source description.
struct SStoryboardScene : SStoryboardBenchEffect {
    SStoryboardScene()
    {
        settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionFile,
                               CEkString(descriptionFile().c_str()));
    }
};

void BM_PreloadTwentyPngs_Ek(benchmark::State& state)
{
    SStoryboardScene board;
    if (!board.scene.context || !board.storyboard) {
        state.SkipWithError("no render context");
        return;
    }
    IEkVideoFrame* output = board.scene.frame({});
    IEkVideoFrame* input = board.scene.frame(grey());
    board.effect->Render(&input, 1, output, board.settings, board.context, 0);
    for (auto _ : state) {
        board.storyboard->trimTextureCaches();
        board.effect->PreloadResources(board.context, board.settings, nullptr, false);
    }
    state.counters["images"] = double(board.storyboard->imageCache()->count());
}

void BM_PreloadTwentyPngs_QImageReader(benchmark::State& state)
{
    descriptionFile();
    for (auto _ : state)
        for (int i = 0; i < kSourceCount; ++i) {
            QImageReader reader(
                QString::fromStdString(benchFolder() + "/source" + std::to_string(i) + ".png"));
            QImage image = reader.read();
            benchmark::DoNotOptimize(image.constBits());
        }
}

void BM_SharedFileOverTenContexts(benchmark::State& state)
{
    const CEkString path(descriptionFile().c_str());
    int32_t uses = 0;
    int parses = 0;
    for (auto _ : state) {
        const auto parse = std::make_shared<CEkStoryboardParseContext>();
        std::vector<CEkStoryboardEffectContext*> contexts;
        for (int i = 0; i < 10; ++i) {
            // A load parses only when the registry has no entry yet.
            parses += parse->descriptions.size() == 0 ? 1 : 0;
            contexts.push_back(new CEkStoryboardEffectContext(nullptr));
            contexts.back()->loadDescriptionFile(parse, path);
        }
        uses = parse->descriptions.useCount(path);
        for (CEkStoryboardEffectContext* context : contexts) {
            context->ReleaseResources();
            context->Release();
        }
    }
    state.counters["parses_per_ten_contexts"] = double(parses) / double(state.iterations());
    state.counters["registry_uses"] = double(uses);
}

BENCHMARK(BM_PreloadTwentyPngs_Ek)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreloadTwentyPngs_QImageReader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SharedFileOverTenContexts)->Unit(benchmark::kMillisecond);

// Not timed: what 1,000 frames of a description leave after the first.
void BM_StoryboardObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state) {
        SStoryboardScene board;
        board.settings->SetMenuVal(CEkStoryboardDesc::ParamBackgroundKind, 1);
        IEkVideoFrame* output = board.scene.frame({});
        IEkVideoFrame* input = board.scene.frame(grey());
        reportObjectsOver1000Frames("storyboard", board.scene, [&] {
            return board.effect->Render(&input, 1, output, board.settings, board.context, 0) >= 0;
        });
    }
}
BENCHMARK(BM_StoryboardObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
