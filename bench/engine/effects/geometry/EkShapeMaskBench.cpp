// "shape mask" at 1080p on llvmpipe: 16 bezier regions feathered by 40
// (a band of 0.16 of each region's radius to either side), beside
// ImageMagick drawing the same flattened polygons and blurring them by the
// band's width. After the table, the share of a frame spent building the
// meshes on the host.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/geometry/EkMaskOutline.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/effects/geometry/EkShapeMaskRenderParams.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

using namespace ek_gpu_bench;
using Desc = CEkShapeMaskDesc;

constexpr float kFeather = 40.0f;
constexpr int kRegions = 16;

// A closed blob of four curved segments around (x, y) in normalised
// coordinates, of half-size (a, b).
SEkMaskRegion blob(float x, float y, float a, float b)
{
    SEkMaskRegion region;
    region.shape = SEkMaskRegion::CubicCurve;
    const float k = 0.55f;
    region.points = {
        x + a, y, x + a, y - k * b, x + a, y + k * b, x, y + b, x + k * a, y + b, x - k * a, y + b,
        x - a, y, x - a, y + k * b, x - a, y - k * b, x, y - b, x - k * a, y - b, x + k * a, y - b};
    return region;
}

// Four rows of four blobs, overlapping their neighbours a little.
std::vector<SEkMaskRegion> blobs()
{
    std::vector<SEkMaskRegion> regions;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            regions.push_back(blob(-0.75f + 0.5f * column, -0.75f + 0.5f * row, 0.2f, 0.22f));
    return regions;
}

CEkMaskGeneratorRegionInfo* regionInfo()
{
    auto* info = new CEkMaskGeneratorRegionInfo();
    info->regions() = blobs();
    return info;
}

void configure(IEkEffectSettings* values)
{
    CEkMaskGeneratorRegionInfo* info = regionInfo();
    values->SetArbDataVal(Desc::ParamRegionInfo, info);
    info->release();
    values->SetFloatVal(Desc::ParamFeatherWidth, kFeather);
}

// ImageMagick's draw of the flattened outlines, in pixels with y down.
std::string polygonsDraw()
{
    std::ostringstream draw;
    for (const SEkMaskRegion& region : blobs()) {
        std::vector<float> outline;
        EkFlattenBezierPath(region.points, &outline);
        draw << " -draw 'polygon";
        for (size_t i = 0; i + 1 < outline.size(); i += 2)
            draw << " " << (outline[i] + 1.0f) / 2.0f * kWidth << ","
                 << (1.0f - outline[i + 1]) / 2.0f * kHeight;
        draw << "'";
    }
    return draw.str();
}

void BM_ShapeMask16Beziers_Ek(benchmark::State& state)
{
    engineBenchmark(state, {"shape mask", 1, configure});
}

void BM_ShapeMask16Beziers_ImageMagick(benchmark::State& state)
{
    // The band reaches 0.16 of a radius of about 200 pixels to either side.
    const double band = 2.0 * kFeather / 250.0 * 0.21 * kWidth / 2.0;
    const std::string command = "convert -size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " xc:black -fill white" + polygonsDraw() +
                                " -blur 0x" + std::to_string(band / 2.0) + " null:";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!BenchRun(command))
            state.SkipWithError("convert failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

EK_FRAME_BENCHMARK(BM_ShapeMask16Beziers_Ek);
EK_FRAME_BENCHMARK(BM_ShapeMask16Beziers_ImageMagick);

// Host mesh building beside the whole frame.
void BM_ShapeMaskMeshShare(benchmark::State& state)
{
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    const SPrepared prepared = prepare(scene, {"shape mask", 1, configure});
    scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
    CEkMaskGeneratorRegionInfo* info = regionInfo();
    constexpr int kFrames = 50;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame) {
            SEkShapeMaskRenderParams params;
            params.rect = {kWidth, kHeight, 0, 0};
            params.featherWidth = kFeather;
            params.regionInfo = info;
            EkBuildShapeMaskMeshes(&params);
            benchmark::DoNotOptimize(params.meshes.data());
        }
        const double meshes =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
            scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
        const double frames =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("meshes %.3f ms of a %.3f ms frame: %.1f %%\n", meshes * 1000.0 / kFrames,
                    frames * 1000.0 / kFrames, 100.0 * meshes / frames);
        state.SetIterationTime(frames / kFrames);
    }
    info->release();
}
BENCHMARK(BM_ShapeMaskMeshShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Not timed: what 1,000 frames create after the first, with min/max
// blending, through intermediate frames without it, and inverted.
void BM_ShapeMaskObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const bool minMax : {true, false})
            for (const bool inverse : {false, true}) {
                SScene scene;
                auto* gl = static_cast<CXraOglContext*>(scene.context.get());
                gl->SetFeatureMaskedForTesting(XraFeatureBlendMinMax, !minMax);
                const SPrepared prepared =
                    prepare(scene, {"shape mask", 1, [&](IEkEffectSettings* values) {
                                        configure(values);
                                        values->SetBooleanVal(Desc::ParamInverseRegion, inverse);
                                    }});
                const std::string name = std::string(minMax ? "max blending" : "merged frames") +
                                         (inverse ? ", inverted" : "");
                reportObjectsOver1000Frames(name.c_str(), scene, [&] {
                    return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
                });
            }
}
BENCHMARK(BM_ShapeMaskObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
