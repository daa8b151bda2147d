// The face library's drawing effects at 1080p on llvmpipe beside ImageMagick
// on the CPU: "shape" with a rounded rectangle beside -draw roundrectangle,
// "segmentation edge" around an opaque disk beside blurring the alpha with
// the same sigma and compositing the edge colour, "line color" in colour mode
// beside +level-colors. Then what 1,000 frames of each leave after the first.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/face/effects/EkLineColorEffect.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/face/effects/EkShape.h"

namespace {

using namespace ek_gpu_bench;

constexpr float kEdgeWidth = 5.0f; // the blur radius; its sigma is half of it
const char kFolder[] = "face-effects";

// The face effects' rows too; the scene's own colour-and-geometry
// registration is then refused.
void registerAll()
{
    EkRegisterBuiltinEffectsOnce();
}

void configureShape(IEkEffectSettings* values)
{
    values->SetFloatVal(CEkShapeDesc::ParamWidth, 1000.0);
    values->SetFloatVal(CEkShapeDesc::ParamHeight, 600.0);
    values->SetFloatVal(CEkShapeDesc::ParamBorderRadius, 80.0);
    values->SetColorVal(CEkShapeDesc::ParamColor, {1.0f, 1.0f, 1.0f, 1.0f});
}

void configureEdge(IEkEffectSettings* values)
{
    values->SetFloatVal(CEkSegmentationEdgeDesc::ParamWidth, kEdgeWidth);
    values->SetColorVal(CEkSegmentationEdgeDesc::ParamColor, {1.0f, 0.5f, 0.0f, 1.0f});
}

void configureLineColor(IEkEffectSettings* values)
{
    values->SetColorVal(CEkLineColorEffectDesc::ParamColor, {1.0f, 0.0f, 0.0f, 1.0f});
}

// An opaque white disk of radius 300 in the middle of a transparent frame.
EkRgbaImage diskPicture()
{
    EkRgbaImage pixels(size_t(kWidth) * kHeight * 4, 0.0f);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const float dx = x + 0.5f - kWidth / 2.0f, dy = y + 0.5f - kHeight / 2.0f;
            if (dx * dx + dy * dy <= 300.0f * 300.0f)
                std::fill_n(&pixels[(size_t(y) * kWidth + size_t(x)) * 4], 4, 1.0f);
        }
    return pixels;
}

const SWork kShape{"shape", 1, configureShape};
const SWork kEdge{"segmentation edge", 1, configureEdge, {"gaussian blur"}};
const SWork kLineColor{"line color", 1, configureLineColor, {"shape"}};

// Frames of the work with an effect context of its own, as the graph renders
// effects that keep one.
void contextBenchmark(benchmark::State& state, const SWork& work, const EkRgbaImage& picture)
{
    registerAll();
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    const SPrepared prepared = prepare(scene, work, picture);
    IEkEffectContext* context = nullptr;
    prepared.effect->CreateContext(false, &context);
    timeFrames(state, [&] {
        return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings, context);
    });
    if (context)
        context->Release();
}

// Seconds of a whole convert run, as a user would draw the figure.
void convertBenchmark(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!BenchRun(command))
            state.SkipWithError("convert failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The picture written once as a PNG for ImageMagick into `folder`.
std::string picturePng(const std::string& folder, const char* name, const std::string& drawing)
{
    const std::string path = folder + "/" + name + ".png";
    BenchRun("convert -size 1920x1080 " + drawing + " '" + path + "'");
    return path;
}

void BM_ShapeRoundedRectangle_Ek(benchmark::State& state)
{
    contextBenchmark(state, kShape, grey());
}

void BM_ShapeRoundedRectangle_ImageMagick(benchmark::State& state)
{
    convertBenchmark(state, "convert -size 1920x1080 xc:none -fill white"
                            " -draw 'roundrectangle 460,240 1460,840 80,80' null:");
}

void BM_SegmentationEdge_Ek(benchmark::State& state)
{
    contextBenchmark(state, kEdge, diskPicture());
}

void BM_SegmentationEdge_ImageMagick(benchmark::State& state)
{
    const std::string folder = BenchFolder(kFolder);
    const std::string disk =
        picturePng(folder, "disk", "xc:none -fill white -draw 'circle 960,540 960,240'");
    const std::string sigma = std::to_string(kEdgeWidth / 2.0f);
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(
            disk,
            "-alpha extract -blur 0x" + sigma +
                " \\( +clone -fill '#ff8000' -colorize 100 \\) +swap -alpha off"
                " -compose CopyOpacity -composite",
            folder));
}

void BM_LineColorColour_Ek(benchmark::State& state)
{
    contextBenchmark(state, kLineColor, grey());
}

void BM_LineColorColour_ImageMagick(benchmark::State& state)
{
    const std::string folder = BenchFolder(kFolder);
    const std::string art =
        picturePng(folder, "line-art",
                   "xc:white -stroke black -strokewidth 4 -fill none"
                   " -draw 'circle 960,540 960,240' -draw 'line 100,1000 1800,80'");
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(art, "+level-colors red,white", folder));
}

EK_FRAME_BENCHMARK(BM_ShapeRoundedRectangle_Ek);
EK_FRAME_BENCHMARK(BM_ShapeRoundedRectangle_ImageMagick);
EK_FRAME_BENCHMARK(BM_SegmentationEdge_Ek);
EK_FRAME_BENCHMARK(BM_SegmentationEdge_ImageMagick);
EK_FRAME_BENCHMARK(BM_LineColorColour_Ek);
EK_FRAME_BENCHMARK(BM_LineColorColour_ImageMagick);

// Not timed: the pool's textures and the context's objects over 1,000 frames.
void BM_FaceEffectObjectsOver1000Frames(benchmark::State& state)
{
    registerAll();
    const struct {
        const char* name;
        const SWork* work;
        EkRgbaImage picture;
    } cases[] = {{"shape", &kShape, grey()},
                 {"segmentation edge", &kEdge, diskPicture()},
                 {"line color", &kLineColor, grey()}};
    for (auto _ : state)
        for (const auto& c : cases) {
            SScene scene;
            const SPrepared prepared = prepare(scene, *c.work, c.picture);
            IEkEffectContext* context = nullptr;
            prepared.effect->CreateContext(false, &context);
            reportObjectsOver1000Frames(c.name, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings,
                                         context);
            });
            if (context)
                context->Release();
        }
}
BENCHMARK(BM_FaceEffectObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
