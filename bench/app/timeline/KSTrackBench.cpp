// Inserting a clip at the start of a track through the model, which rebuilds
// its lists afterwards, against the engine track's own insertion; and the
// resident memory over many insert and remove pairs.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "bench/app/timeline/KSBenchSupport.h"
#include "engine/project/EkProjTrack.h"

#include <benchmark/benchmark.h>

namespace {

// The black picture of the engine's resources: a clip needing no media tool.

// A current timeline with a content track of the clip count.
CKSVideoTrack* trackOfClips(int count)
{
    KSEnsureBenchApplication();
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    CKSTimeline* timeline = manager->createDefaultTimeline();
    CKSVideoTrack* track = timeline->appendVideoTrack();
    for (int i = 0; i < count; ++i)
        track->appendClip(kKSBenchClip);
    return track;
}

void BM_InsertClipAtStart_Ek(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfClips(int(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(track->insertClip(kKSBenchClip, 0));
        state.PauseTiming();
        track->removeClip(0, false);
        state.ResumeTiming();
    }
    delete CKSEngineManager::getInstance();
}

void BM_InsertClipAtStart_Engine(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfClips(int(state.range(0)));
    CEkProjTrack* engine = track->engineTrack();
    const CEkString clip(kKSBenchClip);
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine->insertClip(clip, 0));
        state.PauseTiming();
        engine->removeClip(0, false);
        state.ResumeTiming();
    }
    delete CKSEngineManager::getInstance();
}

// Resident memory after 1000 pairs less that after the first 100.
void BM_InsertRemovePairsMemory(benchmark::State& state)
{
    CKSVideoTrack* track = trackOfClips(100);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            track->insertClip(kKSBenchClip, 0);
            track->removeClip(0, false);
        }
        const long settled = KSResidentKilobytes();
        for (int i = 0; i < 1000; ++i) {
            track->insertClip(kKSBenchClip, 0);
            track->removeClip(0, false);
        }
        state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - settled);
    }
    delete CKSEngineManager::getInstance();
}

} // namespace

BENCHMARK(BM_InsertClipAtStart_Ek)->Arg(10)->Arg(100)->Arg(300);
BENCHMARK(BM_InsertClipAtStart_Engine)->Arg(10)->Arg(100)->Arg(300);
BENCHMARK(BM_InsertRemovePairsMemory)->Iterations(1);
