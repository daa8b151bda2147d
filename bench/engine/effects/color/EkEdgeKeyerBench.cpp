// The edge effect and the master keyer at 1080p on llvmpipe, beside ffmpeg's
// nearest filters on the same testsrc2 frame:
//   EdgeSobel:      Sobel at strength 0.1 / sobel scale 0.1768 (target 1x)
//   EdgeRoberts:    Roberts / roberts (no target of its own)
//   EdgeShining:    the shining mode, its bilateral filter and two blurs
//                   (no reference)
//   MasterKeyer:    the master wedge on green / chromakey (target 1x)
//   MasterKeyerSpillShrink: with spill removal and shrink 1 / chromakey with
//                   despill (no target of its own)
// After the table, 1,000 frames of each report the pool's textures and the
// context's objects after the first frame and after the last.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/effects/color/EkEdge.h"
#include "engine/effects/color/EkMasterKeyer.h"

namespace {

using namespace ek_gpu_bench;

const EkRgbaImage& testPicture()
{
    static const EkRgbaImage picture = testsrcPicture("edge_keyer");
    return picture;
}

std::function<void(IEkEffectSettings*)> edge(const char* type, bool shining = false)
{
    return [=](IEkEffectSettings* values) {
        values->SetStringVal(CEkEdgeDesc::ParamType, type);
        values->SetFloatVal(CEkEdgeDesc::ParamStrength, 0.1);
        values->SetBooleanVal(CEkEdgeDesc::ParamEdgeShining, shining);
    };
}

std::function<void(IEkEffectSettings*)> keyer(bool spillAndShrink)
{
    return [=](IEkEffectSettings* values) {
        values->SetColorVal(CEkMasterKeyerDesc::ParamKeyColor, SEkColor{0.0f, 1.0f, 0.0f, 1.0f});
        values->SetFloatVal(CEkMasterKeyerDesc::ParamSoftenessAmendment, 0.2);
        values->SetBooleanVal(CEkMasterKeyerDesc::ParamSpillRemoval, spillAndShrink);
        values->SetFloatVal(CEkMasterKeyerDesc::ParamShrinkIntensity, spillAndShrink ? 1.0 : 0.0);
    };
}

const std::vector<const char*> kEdgeDependents = {"bilateral filter", "gaussian blur"};
const SWork kEdgeSobel{"edge", 1, edge("sobel"), kEdgeDependents};
const SWork kEdgeRoberts{"edge", 1, edge("roberts"), kEdgeDependents};
const SWork kEdgeShining{"edge", 1, edge("sobel", true), kEdgeDependents};
const SWork kMasterKeyer{"master keyer", 1, keyer(false)};
const SWork kMasterKeyerSpillShrink{"master keyer", 1, keyer(true)};

void BM_EdgeSobel_Ek(benchmark::State& state)
{
    engineBenchmark(state, kEdgeSobel, testPicture());
}
void BM_EdgeSobel_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]sobel=scale=0.1768");
}
void BM_EdgeRoberts_Ek(benchmark::State& state)
{
    engineBenchmark(state, kEdgeRoberts, testPicture());
}
void BM_EdgeRoberts_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]roberts");
}
void BM_EdgeShining_Ek(benchmark::State& state)
{
    engineBenchmark(state, kEdgeShining, testPicture());
}
void BM_MasterKeyer_Ek(benchmark::State& state)
{
    engineBenchmark(state, kMasterKeyer, testPicture());
}
void BM_MasterKeyer_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1, "[s0]chromakey=color=0x00ff00:similarity=0.2:blend=0.1");
}
void BM_MasterKeyerSpillShrink_Ek(benchmark::State& state)
{
    engineBenchmark(state, kMasterKeyerSpillShrink, testPicture());
}
void BM_MasterKeyerSpillShrink_FFmpeg(benchmark::State& state)
{
    referenceBenchmark(state, 1,
                       "[s0]chromakey=color=0x00ff00:similarity=0.2:blend=0.1,despill=type=green");
}

EK_FRAME_BENCHMARK(BM_EdgeSobel_Ek);
EK_FRAME_BENCHMARK(BM_EdgeSobel_FFmpeg);
EK_FRAME_BENCHMARK(BM_EdgeRoberts_Ek);
EK_FRAME_BENCHMARK(BM_EdgeRoberts_FFmpeg);
EK_FRAME_BENCHMARK(BM_EdgeShining_Ek);
EK_FRAME_BENCHMARK(BM_MasterKeyer_Ek);
EK_FRAME_BENCHMARK(BM_MasterKeyer_FFmpeg);
EK_FRAME_BENCHMARK(BM_MasterKeyerSpillShrink_Ek);
EK_FRAME_BENCHMARK(BM_MasterKeyerSpillShrink_FFmpeg);

// Not timed: what 1,000 frames of each leave in the pool and the context.
void BM_EdgeKeyerObjectsOver1000Frames(benchmark::State& state)
{
    for (auto _ : state)
        for (const SWork& work :
             {kEdgeSobel, kEdgeShining, kMasterKeyer, kMasterKeyerSpillShrink}) {
            SScene scene;
            const SPrepared prepared = prepare(scene, work);
            reportObjectsOver1000Frames(work.effect, scene, [&] {
                return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
            });
        }
}
BENCHMARK(BM_EdgeKeyerObjectsOver1000Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
