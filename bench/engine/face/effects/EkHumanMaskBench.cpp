// "human mask" with two entries (the face skin: the face with its forehead,
// inverted, and the eyebrows, eyes and lips) for two faces of the reference
// head at 1080p on llvmpipe, beside ImageMagick drawing the same polygons
// with -draw and feathering them with -blur (sigma half the feather band),
// combining the two by their maximum and inverting. Target: at most 2x.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "bench/tools/BenchProcess.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/face/detector/EkReprojectLandmarks3D.h"
#include "engine/face/effects/EkHumanMaskEffect.h"
#include "engine/face/effects/EkHumanMaskRegions.h"
#include "engine/io/tables/EkMeanFace3D.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

#include <cmath>
#include <sstream>

namespace {

using namespace ek_gpu_bench;

// Used both to project the landmarks in twoFaces and in the geometry that entryDrawing passes on;
// the two must agree, or the polygons would not fit the projected points.
constexpr float kFieldOfView = 45.0f;
// Serves as the menu value the engine's run sets and as the key for getRegionDescription in the
// ImageMagick run, so both draw the same region.
constexpr int32_t kFaceSkin = 0;

// Two reference heads posed in front of the camera, as the mask reads them.
CEkHumanMaskLandmarks* twoFaces()
{
    // The caller owns the returned object and must release() it, as both benchmarks do.
    auto* landmarks = new CEkHumanMaskLandmarks();
    const CEkMatrix4x4 projection = EkLandmarkCameraProjection(kFieldOfView, kWidth, kHeight);
    // Each row is a translation in x, y and z, then an angle about the vertical axis.
    const float places[2][4] = {{-110.0f, 0.0f, -520.0f, 12.0f}, {120.0f, 15.0f, -600.0f, -8.0f}};
    for (const auto& place : places) {
        SEkHumanMaskFace face;
        face.modelMatrix.translate(place[0], place[1], place[2]);
        face.modelMatrix.rotate(place[3], 0.0f, 1.0f, 0.0f);
        const CEkMatrix4x4 mvp = projection * face.modelMatrix;
        for (int k = 0; k < EkMeanFace3D106PointCount; ++k) {
            const float* p = EkReferenceFacePoint3D(k);
            face.points3D.insert(face.points3D.end(), {p[0], p[1], p[2]});
            const CEkVector3D d = mvp.map(CEkVector3D(p[0], p[1], p[2]));
            // From -1..1 with y up to pixels with y down: a mapped point (0.5, 0.5) lands at
            // (1440, 270) in 1920 x 1080.
            face.points2D.insert(face.points2D.end(),
                                 {(d.x() + 1.0f) * 0.5f * kWidth, (1.0f - d.y()) * 0.5f * kHeight});
        }
        // Both faces go into the same landmark set, so one effect instance masks them together.
        landmarks->landmarks(0).faces.push_back(face);
    }
    return landmarks;
}

// ImageMagick's drawing of one entry: its polygons, scaled as the mask
// scales them, in pixels, blurred across the feather band.
std::string entryDrawing(CEkHumanMaskEffect& effect, const SEkHumanMaskEntry& entry,
                         const CEkHumanMaskLandmarks& landmarks)
{
    SEkHumanMaskGeometry geometry;
    geometry.width = float(kWidth);
    geometry.height = float(kHeight);
    geometry.projection = EkLandmarkCameraProjection(kFieldOfView, kWidth, kHeight);
    auto* regions = new CEkMaskGeneratorRegionInfo();
    effect.buildEntryRegions(*regions, entry, landmarks, geometry);
    std::ostringstream draw;
    draw << "-size " << kWidth << "x" << kHeight << " xc:black -fill white";
    double band = 0.0;
    for (const SEkMaskRegion& r : regions->regions()) {
        draw << " -draw 'polygon";
        double cx = 0, cy = 0, radius = 0;
        const size_t n = r.points.size() / 2;
        std::vector<std::pair<double, double>> pixels;
        for (size_t k = 0; k < n; ++k) {
            // Points are scaled about the region's anchor before they become pixels: with anchor
            // 0.2, point 0.4 and scale 1.5, x is 0.5, which is pixel 1440 of 1920.
            const double x = r.anchorX + (r.points[2 * k] - r.anchorX) * r.scaleX;
            const double y = r.anchorY + (r.points[2 * k + 1] - r.anchorY) * r.scaleY;
            pixels.emplace_back((x + 1) * 0.5 * kWidth, (1 - y) * 0.5 * kHeight);
            draw << " " << pixels.back().first << "," << pixels.back().second;
            cx += pixels.back().first / double(n);
            cy += pixels.back().second / double(n);
        }
        // The mean distance from the centroid needs the finished centroid, hence the stored pixels
        // and a second pass.
        for (const auto& p : pixels)
            radius += std::hypot(p.first - cx, p.second - cy) / double(n);
        draw << "'";
        // One blur covers the whole entry, so the widest band among its regions wins. A mean
        // radius of 100 pixels with a featherWidth of 50 gives 100 * 50 / 1000 * 4 = 20 pixels, a
        // sigma of 10.
        band = std::max(band, radius * entry.featherWidth / 1000.0 * 4.0);
    }
    regions->release();
    // The floor keeps the sigma at 0.5 when the band is zero, as with no regions or no feather.
    draw << " -blur 0x" << std::max(0.5, band / 2.0);
    // Negating after the blur inverts the feathered mask, edges included.
    if (entry.inverse)
        draw << " -negate";
    return draw.str();
}

void BM_HumanMaskFaceSkinTwoFaces_Ek(benchmark::State& state)
{
    // Has to come before the scene is built, whose own registration would otherwise take effect
    // first.
    EkRegisterBuiltinEffectsOnce();
    SScene scene;
    if (!scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    CEkHumanMaskLandmarks* landmarks = twoFaces();
    const SWork work{"human mask",
                     1,
                     [&](IEkEffectSettings* values) {
                         values->SetMenuVal(CEkHumanMaskEffectDesc::ParamRegionType, kFaceSkin);
                         // The lambda captures the local pointer by reference, so it has to run
                         // before the release that follows prepare.
                         values->SetArbDataVal(CEkHumanMaskEffectDesc::ParamLandmarks, landmarks);
                     },
                     {"shape mask"}};
    const SPrepared prepared = prepare(scene, work);
    landmarks->release();
    timeFrames(state, [&] {
        return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
    });
}

void BM_HumanMaskFaceSkinTwoFaces_ImageMagick(benchmark::State& state)
{
    EkRegisterBuiltinEffectsOnce();
    SScene scene;
    // Nothing is rendered here: the scene only supplies the effect, whose region builder yields
    // the polygons. The cast gives null for a missing effect and for one of another type.
    auto* effect = dynamic_cast<CEkHumanMaskEffect*>(scene.effect("human mask"));
    if (!effect) {
        state.SkipWithError("no human mask");
        return;
    }
    CEkHumanMaskLandmarks* landmarks = twoFaces();
    const SEkHumanMaskRegionDesc* desc = effect->getRegionDescription(kFaceSkin);
    // The parentheses keep the second entry's drawing, blur and negation off the first image.
    // Lighten then takes the larger value of each pixel, and null: discards the result, so no file
    // encoding is timed.
    const std::string command = "convert " + entryDrawing(*effect, desc->entries[0], *landmarks) +
                                " \\( " + entryDrawing(*effect, desc->entries[1], *landmarks) +
                                " \\) -compose Lighten -composite -negate null:";
    landmarks->release();
    // The feathers ImageMagick draws, for the report.
    std::string label;
    // Adding 6 skips "-blur " so that the next space found ends the sigma: "-blur 0x10 -negate"
    // contributes "-blur 0x10".
    for (size_t at = command.find("-blur"); at != std::string::npos;
         at = command.find("-blur", at + 1))
        label += command.substr(at, command.find(' ', at + 6) - at) + " ";
    state.SetLabel(label);
    const std::string empty = "convert -size 1920x1080 xc:black null:";
    for (auto _ : state) {
        const auto seconds = [](const std::string& run) {
            const auto start = std::chrono::steady_clock::now();
            BenchRun(run);
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // Taking off a run that only makes a black canvas removes process start and canvas set-up:
        // 0.25 s less 0.06 s reports 0.19 s. Timing noise could push the difference below zero,
        // hence the clamp.
        state.SetIterationTime(std::max(seconds(command) - seconds(empty), 0.0));
    }
}

EK_FRAME_BENCHMARK(BM_HumanMaskFaceSkinTwoFaces_Ek);
EK_FRAME_BENCHMARK(BM_HumanMaskFaceSkinTwoFaces_ImageMagick);

} // namespace
