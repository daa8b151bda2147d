// Describing a video track of 20,000 touching clips with a transition at
// every cut to the engine (_Ek) beside a track of 10,000 (_HalfTrack): the
// description is linear in the clips, so about 2 is expected (at most 2.2);
// 200,000 clips (DescribeLongTrack_Ek) beside 10,000 (_TwentiethTrack) at
// most 22. Each is described once before timing, as an edit re-describes a
// timeline described before. And looking
// timeline filters up by id among 2,000 (_Ek) beside 1,000 (_HalfFilters):
// a search, which should stay near 1.
#include "bench/engine/project/EkProjBenchContext.h"
#include "bench/engine/project/EkProjBenchEngineFx.h"
#include "engine/project/EkEngineTimelineBuilder.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "tests/support/EkTestTimes.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// One class serves as both the video and the audio effect; the flag given at construction decides
// which it reports. It defines no parameters.
class BenchFxDesc : public CEkAppFxDesc {
public:
    explicit BenchFxDesc(bool video) : m_video(video) {}
    CEkByteArray getName() const override { return CEkByteArray("Bench Transition"); }
    bool isVideoFx() const override { return m_video; }

protected:
    void defineParams() override {}

private:
    bool m_video;
};

// An engine description that only counts what it is given.
class CountingEngineTimeline : public IEkEngineTimelineBuilder {
public:
    // Hands out the count before raising it, so the first track is 0 and the next 1. Video and
    // audio tracks share the one sequence.
    uint32_t appendVideoTrack(SEkTrackCallback*, bool) override { return tracks++; }
    uint32_t appendAudioTrack() override { return tracks++; }
    bool addVideoClip(uint32_t, const CEkString&, int64_t, int64_t, int64_t, int64_t, bool,
                      SEkClipCallback*, int32_t) override
    {
        // The raised count is never 0 here, so as a bool it reports success, and the description
        // goes on to the next item. The other add methods do the same.
        return ++calls;
    }
    bool addImageClip(uint32_t, const CEkString&, int64_t, int64_t, SEkClipCallback*) override
    {
        return ++calls;
    }
    bool addAudioClip(uint32_t, const CEkString&, int64_t, int64_t, int64_t, int64_t, int32_t, bool,
                      bool, SEkClipCallback*) override
    {
        return ++calls;
    }
    bool addTimelineClipToVideoTrack(uint32_t, int32_t, int64_t, int64_t, int64_t, int64_t, bool,
                                     SEkClipCallback*, int32_t) override
    {
        return ++calls;
    }
    bool addTimelineClipToAudioTrack(uint32_t, int32_t, int64_t, int64_t, int64_t, int64_t, int32_t,
                                     bool, bool, SEkClipCallback*) override
    {
        return ++calls;
    }
    bool addVideoTransition(uint32_t, int64_t, int64_t, int64_t, const CEkByteArray&,
                            SEkTransitionCallback*, const std::vector<CEkByteArray>&) override
    {
        return ++calls;
    }
    bool addAudioTransition(uint32_t, int64_t, int64_t, int64_t, const CEkByteArray&,
                            SEkTransitionCallback*) override
    {
        return ++calls;
    }
    // No range is ever reported as taken, since this class keeps no record of what was placed.
    bool isAudioTrackRangeFree(uint32_t, int64_t, int64_t) const override { return true; }

    uint32_t tracks = 0;
    int64_t calls = 0;
};

// A timeline with one video track on a bench context. Both effect descriptors share one engine
// descriptor.
struct Project {
    Project()
    {
        video.init(engine);
        audio.init(engine);
        // The context creates no effects while these are null, so they are set before the timeline
        // exists and before a transition is asked for.
        context.videoFx = &video;
        context.audioFx = &audio;
        SEkVideoResolution resolution;
        resolution.imageWidth = 1280;
        resolution.imageHeight = 720;
        timeline = new CEkProjTimeline(&context, resolution, {25, 1}, {48000, 1, 2}, 0);
        timeline->appendVideoTrack(&track);
    }
    ~Project()
    {
        // The track reference from appendVideoTrack goes first, then the timeline is detached
        // while its context still exists. The descriptors and the context are members, so they
        // outlive this body.
        track->release();
        timeline->detach(&context);
        timeline->release();
        engine->Release();
    }

    BenchEngine* engine = new BenchEngine;
    BenchFxDesc video{true};
    BenchFxDesc audio{false};
    EkProjBenchContext context;
    CEkProjTimeline* timeline = nullptr;
    CEkProjVideoTrack* track = nullptr;
    const CEkString path{"clip.mp4"};
};

void describeTrack(benchmark::State& state, int clips)
{
    Project project;
    // Each clip takes the first second of the 10 s file, and appending puts it right behind the
    // one before.
    for (int i = 0; i < clips; ++i)
        project.track->appendClipWithTrim(project.path, 0, kSecond);
    // A track has one cut fewer than clips: 20,000 clips get 19,999 transitions, and a single clip
    // gets none.
    for (int i = 0; i + 1 < clips; ++i)
        project.track->setBuiltinTransition(i, CEkString("Fade"));
    CountingEngineTimeline first;
    project.timeline->createEngineTimeline(&first, {});
    for (auto _ : state) {
        // A new counter for each iteration, so track numbers and calls start at 0 again. Its
        // construction is part of the measured time but tiny beside the description.
        CountingEngineTimeline description;
        project.timeline->createEngineTimeline(&description, {});
        benchmark::DoNotOptimize(description.calls);
    }
}

void DescribeTrack_Ek(benchmark::State& state)
{
    describeTrack(state, 20000);
}
void DescribeTrack_HalfTrack(benchmark::State& state)
{
    describeTrack(state, 10000);
}
void DescribeLongTrack_Ek(benchmark::State& state)
{
    describeTrack(state, 200000);
}
// Same size as DescribeTrack_HalfTrack, under its own name to pair with DescribeLongTrack_Ek:
// 200,000 / 10,000 is 20 times the clips.
void DescribeLongTrack_TwentiethTrack(benchmark::State& state)
{
    describeTrack(state, 10000);
}

void lookupById(benchmark::State& state, int filters)
{
    Project project;
    // One 10 s clip gives the timeline a length that the filters below fit into.
    project.track->appendClipWithTrim(project.path, 0, 10 * kSecond);
    // Starts cycle through 0 to 8 s, so the last filter ends at 9 s, inside the clip. Many share a
    // start: with 2,000 filters about 222 begin at each second.
    for (int i = 0; i < filters; ++i)
        project.timeline->addBuiltinTimelineVideoFx(CEkString("Mosaic"), (i % 9) * kSecond,
                                                    kSecond);
    // The fixed seed gives the same sequence of draws on each run.
    std::mt19937 random(7);
    for (auto _ : state) {
        SEkTimelineFilterInfo info;
        // Ids are drawn from 0 to filters - 1. The draw is timed along with the lookup, at the
        // same cost in both sizes.
        benchmark::DoNotOptimize(
            project.timeline->getTimelineFilterInfo(int64_t(random() % filters), &info));
    }
}

void FilterLookup_Ek(benchmark::State& state)
{
    lookupById(state, 2000);
}
void FilterLookup_HalfFilters(benchmark::State& state)
{
    lookupById(state, 1000);
}

} // namespace

// Describing is reported in milliseconds and a single lookup in nanoseconds; the ratios compare
// benchmarks of the same unit.
BENCHMARK(DescribeTrack_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(DescribeTrack_HalfTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(DescribeLongTrack_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(DescribeLongTrack_TwentiethTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(FilterLookup_Ek)->Unit(benchmark::kNanosecond);
BENCHMARK(FilterLookup_HalfFilters)->Unit(benchmark::kNanosecond);
