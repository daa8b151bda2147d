// Track edits and the lookup by timeline position on a track of 20,000 clips
// (_Ek) beside the same work on a track of 10,000 (_HalfTrack): the printed
// ratio shows how the cost grows with the track. Edits touch every following
// clip, so about 2 is linear; the lookup is a search and should stay near 1.
// TrackMemory reports the bytes a track holds per clip.
#include "bench/engine/project/EkProjBenchContext.h"
#include "engine/project/EkProjAudioTrack.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "tests/support/EkTestTimes.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <random>

namespace {

struct TrackProject {
    explicit TrackProject(int clips)
    {
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        timeline = new CEkProjTimeline(&context, video, {25, 1}, {48000, 1, 2}, 0);
        timeline->appendVideoTrack(&track);
        for (int i = 0; i < clips; ++i)
            track->appendClipWithTrim(path, 0, kSecond + i % 7);
    }
    ~TrackProject()
    {
        track->release();
        timeline->detach(&context);
        timeline->release();
    }

    EkProjBenchContext context;
    CEkProjTimeline* timeline = nullptr;
    CEkProjVideoTrack* track = nullptr;
    const CEkString path{"clip.mp4"};
};

// One round of every kind of edit near the middle of the track; the track
// ends the round with as many clips as it started with.
void editRound(TrackProject& project, std::mt19937& random)
{
    CEkProjTrack* track = project.track;
    const int count = track->getClipCount();
    const int middle = count / 2 + int(random() % 100);
    track->insertClipWithTrim(project.path, 0, kSecond, middle);
    track->removeClip(middle, false);
    track->moveClip(middle, middle + 50);
    track->moveClip(middle + 50, middle);
    CEkProjClip* clip = track->getClipByIndex(middle);
    track->splitClip(middle, clip->getInPoint() + kSecond / 2);
    track->removeClip(middle + 1, true);
    clip->changeTrimOutPoint(clip->getTrimOut() + kSecond / 2, true);
    clip->changeSpeed(2.0, false);
    clip->changeSpeed(1.0, false);
    track->changeClipInPoint(middle, clip->getInPoint() + kSecond / 4, true, false);
    const int64_t start = track->getClipByIndex(middle + 3)->getInPoint();
    track->clearTimeRange(start, start + kSecond / 3, false);
    track->addClip(project.path, start, 0, kSecond / 3);
}

void editsOn(benchmark::State& state, int clips)
{
    TrackProject project(clips);
    std::mt19937 random(7);
    for (auto _ : state)
        editRound(project, random);
    benchmark::DoNotOptimize(project.track->getDuration());
}

void lookupsOn(benchmark::State& state, int clips)
{
    TrackProject project(clips);
    std::mt19937_64 random(7);
    const int64_t duration = project.track->getDuration();
    for (auto _ : state) {
        int64_t found = 0;
        for (int i = 0; i < 1000; ++i)
            found +=
                project.track->getClipByTimelinePosition(int64_t(random() % duration)) != nullptr;
        benchmark::DoNotOptimize(found);
    }
}

void TrackEdits_Ek(benchmark::State& state)
{
    editsOn(state, 20000);
}
void TrackEdits_HalfTrack(benchmark::State& state)
{
    editsOn(state, 10000);
}
void PositionLookup_Ek(benchmark::State& state)
{
    lookupsOn(state, 20000);
}
void PositionLookup_HalfTrack(benchmark::State& state)
{
    lookupsOn(state, 10000);
}

// The heap a track of 20,000 clips holds, per clip.
void TrackMemory(benchmark::State& state)
{
    double perClip = 0.0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        TrackProject project(20000);
        perClip = double(mallinfo2().uordblks - before) / 20000.0;
    }
    state.counters["bytes_per_clip"] = perClip;
}

BENCHMARK(TrackEdits_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackEdits_HalfTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(PositionLookup_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(PositionLookup_HalfTrack)->Unit(benchmark::kMicrosecond);
BENCHMARK(TrackMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
