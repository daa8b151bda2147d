// The engine timeline's build and per-frame costs beside the standard map
// work they amount to:
// - Compile: compiling 10 tracks of 1,000 clips with 500 transitions (_Ek)
//   against inserting the same 10,000 keys into a std::map (_StdMap); the
//   target is at most 20x.
// - SectionLookup: 10^6 section lookups by time (_Ek) against as many
//   std::map::upper_bound calls on the section starts (_StdMap); at most 3x.
// - Sweep: the section sweep alone, with a visitor that keeps nothing; the
//   "allocations" counter (operator new calls per sweep) must be 0 while the
//   timeline has fewer than 256 boundaries.
#include "bench/support/EkCountingAllocator.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/timeline/EkSectionSweep.h"
#include "engine/streaming/timeline/EkStreamingTimeline.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

constexpr int kTracks = 10;
constexpr int64_t kClip = 1000000;

// Tracks shifted against each other so that most boundaries differ; every
// 20th cut of a track carries a transition.
struct BenchTimeline {
    explicit BenchTimeline(int clipsPerTrack)
    {
        SEkVideoResolution video;
        video.imageWidth = 1920;
        video.imageHeight = 1080;
        description =
            std::make_unique<CEkEngineTimeline>(video, SEkRational{30, 1}, 1, 48000, 2, nullptr);
        for (int track = 0; track < kTracks; ++track) {
            description->appendVideoTrack(nullptr, true);
            const int64_t shift = track * 37000;
            for (int clip = 0; clip < clipsPerTrack; ++clip) {
                const int64_t in = shift + clip * kClip;
                description->addVideoClip(uint32_t(track), "clip.mp4", in, in + kClip, 0, kClip,
                                          false, nullptr, 0);
                keys.push_back(in);
            }
            for (int clip = 10; clip + 1 < clipsPerTrack; clip += 20) {
                const int64_t cut = shift + (clip + 1) * kClip;
                description->addVideoTransition(uint32_t(track), cut - kClip, cut - 100000,
                                                cut + 100000, "fade", &transition, {});
            }
        }
    }

    CFakeTransitionCallback transition;
    std::unique_ptr<CEkEngineTimeline> description;
    std::vector<int64_t> keys;
};

void BM_Compile_Ek(benchmark::State& state)
{
    BenchTimeline timeline(1000);
    for (auto _ : state) {
        CEkStreamingTimeline* compiled = CEkStreamingTimeline::create(timeline.description.get());
        benchmark::DoNotOptimize(compiled);
        compiled->release();
    }
}
BENCHMARK(BM_Compile_Ek)->Unit(benchmark::kMillisecond);

void BM_Compile_StdMap(benchmark::State& state)
{
    BenchTimeline timeline(1000);
    for (auto _ : state) {
        std::map<int64_t, int64_t> map;
        for (int64_t key : timeline.keys)
            map.emplace(key, key);
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(BM_Compile_StdMap)->Unit(benchmark::kMillisecond);

// The same pseudo-random times for both sides.
std::vector<int64_t> lookupTimes(int64_t duration)
{
    std::mt19937_64 random(7);
    std::vector<int64_t> times(1000000);
    for (int64_t& time : times)
        time = int64_t(random() % uint64_t(duration));
    return times;
}

void BM_SectionLookup_Ek(benchmark::State& state)
{
    BenchTimeline timeline(1000);
    CEkStreamingTimeline* compiled = CEkStreamingTimeline::create(timeline.description.get());
    const std::vector<int64_t> times = lookupTimes(compiled->duration());
    std::vector<CEkStreamingClip*> clips;
    for (auto _ : state) {
        for (int64_t time : times) {
            compiled->getVideoSectionClips(time, &clips);
            benchmark::DoNotOptimize(clips.data());
        }
    }
    compiled->release();
}
BENCHMARK(BM_SectionLookup_Ek)->Unit(benchmark::kMillisecond);

void BM_SectionLookup_StdMap(benchmark::State& state)
{
    BenchTimeline timeline(1000);
    CEkStreamingTimeline* compiled = CEkStreamingTimeline::create(timeline.description.get());
    std::map<int64_t, int64_t> starts;
    for (const auto& entry : compiled->videoSections())
        starts.emplace(entry.first, entry.second.end);
    const std::vector<int64_t> times = lookupTimes(compiled->duration());
    compiled->release();
    for (auto _ : state) {
        for (int64_t time : times)
            benchmark::DoNotOptimize(starts.upper_bound(time));
    }
}
BENCHMARK(BM_SectionLookup_StdMap)->Unit(benchmark::kMillisecond);

void BM_Sweep(benchmark::State& state)
{
    BenchTimeline timeline(int(state.range(0)));
    CEkStreamingTimeline* compiled = CEkStreamingTimeline::create(timeline.description.get());
    uint64_t allocations = 0;
    int64_t sections = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        EkSweepSections(compiled->videoTracks(),
                        [&](int64_t, int64_t, CEkStreamingClip* const*, int) { ++sections; });
        allocations += EkHeapAllocationCount().load() - before;
    }
    benchmark::DoNotOptimize(sections);
    std::set<int64_t> boundaries;
    for (const auto& track : compiled->videoTracks()) {
        for (const auto& entry : track->clips) {
            boundaries.insert(entry.second->effectiveIn);
            boundaries.insert(entry.second->effectiveOut);
        }
    }
    state.counters["boundaries"] = double(boundaries.size());
    state.counters["allocations"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
    compiled->release();
}
// 10 tracks of 12 clips stay below 256 boundaries; 1,000 clips go far beyond.
BENCHMARK(BM_Sweep)->Arg(12)->Arg(1000);

} // namespace
