// The warp and pixel effects at 1080p on llvmpipe beside the nearest filters
// of ffmpeg and ImageMagick on the same picture: distortion and water ripple
// beside displace, emptiness beside a 9 x 9 avgblur, liquefaction beside
// ImageMagick's implode, pixel gap fill beside a multiply blend, mosaic beside
// scaling down by area and up by nearest, VR rotation beside v360; and what
// 1,000 frames of each create after the first.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/geometry/EkDistortion.h"
#include "engine/effects/geometry/EkEmptiness.h"
#include "engine/effects/geometry/EkLiquefaction.h"
#include "engine/effects/geometry/EkMosaicEffect.h"
#include "engine/effects/geometry/EkVRRotation.h"
#include "engine/effects/geometry/EkWaterRipple.h"

namespace {

using namespace ek_gpu_bench;

// A testsrc2 picture written once as a PNG: the ripple pattern and
// ImageMagick's input.
std::string picturePath()
{
    // The static is initialised on the first call only, so ffmpeg runs at most once per process
    // however many benchmarks ask for the path, and not at all when no selected benchmark needs
    // the picture.
    static const std::string path = [] {
        const std::string made = BenchFolder("warp-effects") + "/picture.png";
        // testsrc2 has no end of its own, so -frames:v 1 is what stops the command. -y replaces a
        // picture left by an earlier run instead of asking.
        BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + made +
                 "'");
        return made;
    }();
    return path;
}

const SWork kDistortion = {"distortion", 1, [](IEkEffectSettings*) {}};
const SWork kEmptiness = {"emptiness", 1, [](IEkEffectSettings*) {}};
const SWork kLiquefaction = {"liquefaction", 1, [](IEkEffectSettings* values) {
                                 values->SetStringVal(CEkLiquefactionDesc::ParamType,
                                                      CEkString("in"));
                             }};
const SWork kPixelGapFill = {"pixel gap fill", 1, [](IEkEffectSettings*) {}};
const SWork kMosaic = {"mosaic", 1, [](IEkEffectSettings*) {}};
// Keep these angles in step with BM_VRRotation_FFmpeg, which gives v360 the same 40 and 20 as
// yaw=-40 and pitch=20, the first with its sign reversed.
const SWork kVRRotation = {"vr rotation", 1, [](IEkEffectSettings* values) {
                               values->SetFloatVal(CEkVRRotationDesc::ParamAngleX, 40.0);
                               values->SetFloatVal(CEkVRRotationDesc::ParamAngleY, 20.0);
                           }};
// Sets no pattern path, unlike kRipple. Both use the same times, so the two ripple rows differ by
// the pattern alone.
const SWork kHeartRiver = {"water ripple", 1,
                           [](IEkEffectSettings* values) { values->SetTimes(500000, 0, 10000000); }};
const SWork kRipple = {"water ripple", 1, [](IEkEffectSettings* values) {
                           // The path is asked for inside the callback, so building this constant
                           // at program start does not launch ffmpeg; that waits until the
                           // settings are filled in.
                           values->SetStringVal(CEkWaterRippleDesc::ParamPatternPath,
                                                CEkString(picturePath().c_str()));
                           values->SetTimes(500000, 0, 10000000);
                       }};

void BM_Distortion_Ek(benchmark::State& state)
{
    engineBenchmark(state, kDistortion);
}
void BM_Distortion_FFmpeg(benchmark::State& state)
{
    // displace needs three pictures: the one to be moved, then one map for the horizontal and one
    // for the vertical shifts.
    referenceBenchmark(state, 3, "[s0][s1][s2]displace");
}
void BM_WaterRippleDrops_Ek(benchmark::State& state)
{
    engineBenchmark(state, kHeartRiver);
}
void BM_WaterRippleDrops_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 3, "[s0][s1][s2]displace");
}
void BM_WaterRipplePattern_Ek(benchmark::State& state)
{
    engineBenchmark(state, kRipple);
}
void BM_WaterRipplePattern_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 3, "[s0][s1][s2]displace");
}
void BM_Emptiness_Ek(benchmark::State& state)
{
    engineBenchmark(state, kEmptiness);
}
void BM_Emptiness_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]avgblur=sizeX=9:sizeY=9");
}
void BM_Liquefaction_Ek(benchmark::State& state)
{
    engineBenchmark(state, kLiquefaction);
}
void BM_Liquefaction_ImageMagick(benchmark::State& state)
{
    // The reported time is what the helper returns. Its arguments are evaluated before it starts,
    // so making the picture in the first iteration is not counted.
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(picturePath(), "-implode 0.5",
                                                          BenchFolder("warp-effects-magick")));
}
void BM_PixelGapFill_Ek(benchmark::State& state)
{
    engineBenchmark(state, kPixelGapFill);
}
void BM_PixelGapFill_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 2, "[s0][s1]blend=all_mode=multiply");
}
void BM_Mosaic_Ek(benchmark::State& state)
{
    engineBenchmark(state, kMosaic);
}
void BM_Mosaic_FFmpeg(benchmark::State& state)
{
    // Going down to 20 x 12 averages blocks of 1920 / 20 = 96 by 1080 / 12 = 90 pixels, and
    // nearest-neighbour scaling back up repeats each average over its block, which gives the
    // mosaic look.
    referenceBenchmark(state, 1, "[s0]scale=20:12:flags=area,scale=1920:1080:flags=neighbor");
}
void BM_VRRotation_Ek(benchmark::State& state)
{
    engineBenchmark(state, kVRRotation);
}
void BM_VRRotation_FFmpeg(benchmark::State& state)
{
    // Input and output are both equirectangular (e), so v360 only rotates the view and does not
    // change the projection.
    referenceBenchmark(state, 1, "[s0]v360=input=e:output=e:yaw=-40:pitch=20");
}

// Benchmarks run in the order they are registered, so each engine row is followed directly by its
// reference row.
EK_FRAME_BENCHMARK(BM_Distortion_Ek);
EK_FRAME_BENCHMARK(BM_Distortion_FFmpeg);
EK_FRAME_BENCHMARK(BM_WaterRippleDrops_Ek);
EK_FRAME_BENCHMARK(BM_WaterRippleDrops_FFmpeg);
EK_FRAME_BENCHMARK(BM_WaterRipplePattern_Ek);
EK_FRAME_BENCHMARK(BM_WaterRipplePattern_FFmpeg);
EK_FRAME_BENCHMARK(BM_Emptiness_Ek);
EK_FRAME_BENCHMARK(BM_Emptiness_FFmpeg);
EK_FRAME_BENCHMARK(BM_Liquefaction_Ek);
EK_FRAME_BENCHMARK(BM_Liquefaction_ImageMagick);
EK_FRAME_BENCHMARK(BM_PixelGapFill_Ek);
EK_FRAME_BENCHMARK(BM_PixelGapFill_FFmpeg);
EK_FRAME_BENCHMARK(BM_Mosaic_Ek);
EK_FRAME_BENCHMARK(BM_Mosaic_FFmpeg);
EK_FRAME_BENCHMARK(BM_VRRotation_Ek);
EK_FRAME_BENCHMARK(BM_VRRotation_FFmpeg);

// Not timed: what 1,000 frames of each effect create after the first, and
// how many curves the distortion uploaded.
void BM_WarpEffectObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork* work : {&kDistortion, &kEmptiness, &kLiquefaction, &kPixelGapFill,
                                  &kMosaic, &kVRRotation, &kHeartRiver, &kRipple}) {
            // Each effect gets its own scene, so its count does not start with scene state left by
            // the effect before it. The scene is declared first and so outlives what is prepared
            // on it.
            SScene scene;
            const SPrepared prepared = prepare(scene, *work);
            // The label is the effect's name, so the last two reports both read "water ripple":
            // kHeartRiver's comes first, then kRipple's with the pattern.
            reportObjectsOver1000Frames(work->effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
            // The cast gives null for the other effects, so this prints once per pass. It reads
            // the cache after the frames have run, so the upload total covers them all.
            if (auto* distortion = dynamic_cast<CEkDistortion*>(prepared.effect))
                std::printf("distortion: %lld curve uploads, %zu curves kept\n",
                            static_cast<long long>(distortion->curveCache().uploads()),
                            distortion->curveCache().count());
        }
}
// One iteration is fixed because the body already renders 1,000 frames for each of eight works;
// otherwise the library could repeat it to reach its minimum time.
BENCHMARK(BM_WarpEffectObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
