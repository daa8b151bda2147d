// One "ar scene" frame at 1280 x 720 on llvmpipe:
//   SingleBufferFrame:  detection by a detector sleeping 20 ms on "Human
//                       Detector" while the host picture is uploaded and
//                       turned (target at most 1.2 x max(20 ms, UploadAndTurn));
//                       rss_added_kb over 500 frames (target flat)
//   UploadAndTurn:      the host picture uploaded and turned a quarter alone
//   PassesOnly:         the input copied to the output and read back, which
//                       both frames above include
//   SettingsFiveFaces:  makeup, face shape, custom avatar and 3D settings for
//                       five faces (target below CopyFrame720p)
#include "bench/engine/effects/beauty/arscene/EkARSceneBenchScene.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFacePoses.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"

namespace {

using namespace ek_arscene_bench;

void BM_SingleBufferFrame(benchmark::State& state)
{
    SARScene ar;
    if (!ar.scene.context || !ar.effect) {
        state.SkipWithError("no render context or effect");
        return;
    }
    IEkVideoFrame* input = ar.gpuFrame();
    IEkVideoFrame* output = ar.gpuFrame();
    IEkEffectSettings* values = ar.scene.settings(ar.effect);
    values->SetFloatVal(11500, 0.0);
    values->SetBooleanVal(4200, true); // faces wanted
    values->SetBooleanVal(250, true);
    ar.host->SetDisplayRotation(1);
    auto frame = [&] {
        ar.effect->Render(&input, 1, output, values, ar.context, 0);
        ar.waitFor(output);
    };
    frame();
    long before = 0;
    int frames = 0;
    for (auto _ : state) {
        frame();
        if (++frames == 10)
            before = EkStatusKilobytes("VmRSS:");
    }
    if (frames >= 500)
        state.counters["rss_added_kb"] = double(EkStatusKilobytes("VmRSS:") - before);
}
BENCHMARK(BM_SingleBufferFrame)->Unit(benchmark::kMillisecond)->Iterations(500);

// Frames of an "ar scene" that detects nothing (makeup off), each waited
// for; singleBuffer makes its source the host picture turned a quarter.
void timeUndetectedFrames(benchmark::State& state, bool singleBuffer)
{
    SARScene ar;
    if (!ar.scene.context || !ar.effect) {
        state.SkipWithError("no render context or effect");
        return;
    }
    IEkVideoFrame* input = ar.gpuFrame();
    IEkVideoFrame* output = ar.gpuFrame();
    IEkEffectSettings* values = ar.scene.settings(ar.effect);
    values->SetFloatVal(11500, 0.0);
    values->SetBooleanVal(250, singleBuffer);
    ar.host->SetDisplayRotation(1);
    for (auto _ : state) {
        ar.effect->Render(&input, 1, output, values, ar.context, 0);
        ar.waitFor(output);
    }
}

void BM_UploadAndTurn(benchmark::State& state)
{
    timeUndetectedFrames(state, true);
}
BENCHMARK(BM_UploadAndTurn)->Unit(benchmark::kMillisecond);

// The rest of the frame without the host picture: the input copied to the
// output and read back, which the two above include.
void BM_PassesOnly(benchmark::State& state)
{
    timeUndetectedFrames(state, false);
}
BENCHMARK(BM_PassesOnly)->Unit(benchmark::kMillisecond);

void BM_SettingsFiveFaces(benchmark::State& state)
{
    SARScene ar;
    if (!ar.scene.context || !ar.effect) {
        state.SkipWithError("no render context or effect");
        return;
    }
    IEkVideoFrame* input = ar.gpuFrame();
    IEkVideoFrame* output = ar.gpuFrame();
    IEkEffectSettings* values = ar.scene.settings(ar.effect);
    ar.effect->Render(&input, 1, output, values, ar.context, 0); // brings the renderer up
    SEkARSceneFrameState frame;
    frame.frameRect = {kFrameWidth, kFrameHeight, 0, 0};
    frame.settings = values;
    frame.context = dynamic_cast<CEkARSceneContext*>(ar.context);
    frame.needsFakeFaceMesh = true;
    for (uint32_t id = 0; id < 5; ++id) {
        SEkDetectedFace face;
        face.id = id;
        face.landmarks.assign(212, 10.0f);
        face.landmarks3D.assign(318, 1.0f);
        face.eeValues[17] = 0.5f;
        face.headTranslation[2] = -500.0f;
        frame.detection.faces.push_back(face);
        auto pose = std::make_unique<SEkARSceneFacePose>();
        pose->poseMatrix = EkARScenePoseMatrix(face.headTranslation, face.headRotation);
        pose->fakeFaceMesh = face.landmarks3D;
        frame.facePoses[id] = std::move(pose);
    }
    CEkARSceneEffect3D hat(nullptr);
    hat.source = CEkString("hat.xml");
    for (auto _ : state)
        for (const SEkDetectedFace& face : frame.detection.faces) {
            IEkEffectSettings* made[4] = {};
            ar.effect->makeMakeupSettings(&frame, int32_t(face.id), &made[0]);
            ar.effect->makeShapeWarpSettings(frame, face, &made[1]);
            ar.effect->makeCustomAvatarSettings(&frame, int32_t(face.id), &made[2]);
            ar.effect->make3DEffectSettings(nullptr, hat, &frame, int32_t(face.id),
                                            CEkString("/s/"), &made[3]);
            for (IEkEffectSettings* one : made)
                if (one)
                    one->Release();
        }
}
BENCHMARK(BM_SettingsFiveFaces)->Unit(benchmark::kMicrosecond);

} // namespace
