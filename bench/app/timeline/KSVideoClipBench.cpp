// The video clip and video track models against the engine's own calls:
// appending 50 effects to a clip and looking each up by index; collecting the
// captions at a position on a track of 1,000; and the heap a clip with 50
// effects takes when built through the model against the engine alone
// (counter "bytes"; the ratio of the two runs is the model's share).
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/captions/EkProjTrackCaption.h"
#include "engine/project/effects/EkProjClipFilter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

namespace {

constexpr int kEffects = 50;
constexpr int kCaptions = 1000;

CKSVideoTrack* contentTrack()
{
    KSEnsureBenchApplication();
    // Every built-in effect: captions draw with the storyboard effect.
    EkRegisterBuiltinEffectsOnce();
    return CKSEngineManager::getInstance()->createDefaultTimeline()->appendVideoTrack();
}

CKSVideoClip* clipOnTrack()
{
    return static_cast<CKSVideoClip*>(contentTrack()->appendClip(kKSBenchClip));
}

// Takes every effect off the clip again, outside the timing.
void removeEffects(CEkProjVideoClip* clip)
{
    while (clip->getVideoFxCount() > 0)
        clip->removeFx(0, false, true);
}

void BM_AppendAndLookUpFx_Ks(benchmark::State& state)
{
    CKSVideoClip* clip = clipOnTrack();
    auto* engine = static_cast<CEkProjVideoClip*>(clip->engineClip());
    for (auto _ : state) {
        for (int i = 0; i < kEffects; ++i)
            clip->appendBuiltinFx("Tint");
        for (int i = 0; i < kEffects; ++i)
            benchmark::DoNotOptimize(clip->getFxByIndex(i));
        state.PauseTiming();
        while (clip->removeFx(0)) {
        }
        state.ResumeTiming();
    }
    removeEffects(engine);
    delete CKSEngineManager::getInstance();
}

void BM_AppendAndLookUpFx_Engine(benchmark::State& state)
{
    auto* engine = static_cast<CEkProjVideoClip*>(clipOnTrack()->engineClip());
    for (auto _ : state) {
        for (int i = 0; i < kEffects; ++i) {
            CEkProjVideoFx* fx = nullptr;
            engine->appendBuiltinFx(CEkString("Tint"), &fx);
            fx->release();
        }
        for (int i = 0; i < kEffects; ++i)
            benchmark::DoNotOptimize(engine->getVideoFxByIndex(i));
        state.PauseTiming();
        removeEffects(engine);
        state.ResumeTiming();
    }
    delete CKSEngineManager::getInstance();
}

// Bytes in use on the heap.
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The heap a clip with 50 effects takes: through the model (engine clip,
// engine effects, clip model and effect models) or the engine alone.
void clipHeap(benchmark::State& state, bool throughModel)
{
    CKSVideoTrack* track = contentTrack();
    CKSVideoClip* clip = nullptr;
    for (auto _ : state) {
        const size_t before = heapInUse();
        if (throughModel) {
            clip = static_cast<CKSVideoClip*>(track->appendClip(kKSBenchClip));
            for (int i = 0; i < kEffects; ++i)
                clip->appendBuiltinFx("Tint");
        } else {
            CEkProjClip* added = nullptr;
            track->engineTrack()->appendClip(CEkString::fromQString(kKSBenchClip), &added);
            auto* engine = static_cast<CEkProjVideoClip*>(added);
            for (int i = 0; i < kEffects; ++i)
                engine->appendBuiltinFx(CEkString("Tint"));
            added->release();
        }
        state.counters["bytes"] = double(heapInUse() - before);
    }
    delete CKSEngineManager::getInstance();
}

void BM_ClipHeap_Ks(benchmark::State& state)
{
    clipHeap(state, true);
}

void BM_ClipHeap_Engine(benchmark::State& state)
{
    clipHeap(state, false);
}

// A track of 1,000 modular captions one after the other over 20 image clips.
CKSVideoTrack* trackOfCaptions()
{
    CKSVideoTrack* track = contentTrack();
    for (int i = 0; i < 20; ++i)
        track->appendClip(kKSBenchClip);
    const int64_t duration = track->getDuration() / kCaptions;
    for (int i = 0; i < kCaptions; ++i)
        track->addModularCaption("Caption", i * duration, duration);
    return track;
}

void BM_CaptionsAtPosition_Ks(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfCaptions();
    const int64_t position = track->getDuration() / 2;
    std::vector<CKSTrackCaption*> captions;
    for (auto _ : state) {
        captions.clear();
        track->getCaptionsByTimelinePosition(position, captions);
        benchmark::DoNotOptimize(captions.data());
    }
    state.counters["found"] = double(captions.size());
    state.counters["captions"] = track->captionCount();
    delete CKSEngineManager::getInstance();
}

void BM_CaptionsAtPosition_Engine(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfCaptions();
    const auto* engine = static_cast<const CEkProjVideoTrack*>(track->engineTrack());
    const int64_t position = track->getDuration() / 2;
    std::vector<CEkProjTrackCaption*> captions;
    for (auto _ : state) {
        captions.clear();
        engine->getCaptionsByTimelinePosition(position, &captions);
        benchmark::DoNotOptimize(captions.data());
    }
    state.counters["found"] = double(captions.size());
    delete CKSEngineManager::getInstance();
}

} // namespace

BENCHMARK(BM_AppendAndLookUpFx_Ks);
BENCHMARK(BM_AppendAndLookUpFx_Engine);
BENCHMARK(BM_ClipHeap_Ks)->Iterations(20);
BENCHMARK(BM_ClipHeap_Engine)->Iterations(20);
BENCHMARK(BM_CaptionsAtPosition_Ks);
BENCHMARK(BM_CaptionsAtPosition_Engine);
