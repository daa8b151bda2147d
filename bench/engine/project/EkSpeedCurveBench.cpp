// The file position the engine asks a curve clip for (slot 17), over 100,000
// random timeline positions inside a clip that shows 10 s of its file along
// a random curve.
// - EnginePosition: the clip's answer from its segment table (_Ek) beside
//   Simpson's rule over the speed curve with as many steps as it needs to
//   land within 0.1 us of the exact answer everywhere (_Simpson, timed on
//   every hundredth position); the ratio should be at most 0.02.
// - ManyKeyframes: the clip's answer on a curve of 1,000 keyframes (_Ek)
//   beside a curve of 10 (_TenKeyframes); the ratio should be at most 3.
#include "bench/engine/project/EkProjBenchContext.h"
#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/project/EkProjClip.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/EkSpeedCurve.h"
#include "tests/engine/project/EkSpeedCurveReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPositions = 100000;

// One clip showing the whole 10 s file along the curve.
struct CurveClip {
    explicit CurveClip(int keyframes)
    {
        std::mt19937 curves(keyframes);
        text = EkRandomSpeedCurveText(curves, keyframes);
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        timeline = new CEkProjTimeline(&context, video, {25, 1}, {48000, 1, 2}, 0);
        timeline->appendVideoTrack(&track);
        track->appendClip(CEkString("clip.mp4"), &clip);
        clip->changeCurvesVariableSpeed(CEkString(text.c_str()), false);
        std::mt19937_64 random(17);
        std::uniform_int_distribution<int64_t> position(clip->getInPoint(),
                                                        clip->getOutPoint() - 1);
        for (int i = 0; i < kPositions; ++i)
            positions.push_back(position(random));
    }
    ~CurveClip()
    {
        clip->release();
        track->release();
        timeline->detach(&context);
        timeline->release();
    }

    std::string text;
    EkProjBenchContext context;
    CEkProjTimeline* timeline = nullptr;
    CEkProjVideoTrack* track = nullptr;
    CEkProjClip* clip = nullptr;
    std::vector<int64_t> positions;
};

// Every case times itself, so that the Simpson side may time a sample.
template <typename Work>
void timeIterations(benchmark::State& state, double scale, Work work)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() * scale);
    }
}

void enginePositions(benchmark::State& state, int keyframes)
{
    CurveClip curve(keyframes);
    timeIterations(state, 1.0, [&] {
        int64_t sum = 0;
        for (int64_t t : curve.positions)
            sum += curve.clip->getClipPosByTimelinePosForEngine(t);
        benchmark::DoNotOptimize(sum);
    });
}

// The clip's converted curve integrated by Simpson's rule with the steps,
// beside the exact area of its segment table.
struct SimpsonPosition {
    SimpsonPosition(const CurveClip& curve, int steps) : steps(steps)
    {
        data.curve = EkSpeedCurveFromString(CEkString(curve.text.c_str()));
        EkSpeedCurveBuildSegments(data.curve, &data);
        in = curve.clip->getInPoint();
        trimIn = curve.clip->getTrimIn();
        scale = (data.lastX - data.firstX) / double(curve.clip->getOutPoint() - in);
    }

    double operator()(int64_t t) const
    {
        const double x = data.firstX + double(t - in) * scale;
        return double(trimIn) + EkSimpsonCurveArea(data.curve, data.firstX, x, steps) / scale;
    }
    double exact(int64_t t)
    {
        const double x = data.firstX + double(t - in) * scale;
        return double(trimIn) + EkSpeedCurveAreaAt(&data, x) / scale;
    }

    SEkSpeedCurveData data;
    int steps;
    int64_t in = 0;
    int64_t trimIn = 0;
    double scale = 0.0;
};

// The fewest (even) steps that keep Simpson's rule within 0.1 us of the
// exact position, unrounded, on the first thousand positions.
int stepsForSameAccuracy(const CurveClip& curve)
{
    for (int steps = 2;; steps *= 2) {
        SimpsonPosition simpson(curve, steps);
        bool close = true;
        for (int i = 0; i < 1000 && close; ++i) {
            const int64_t t = curve.positions[size_t(i)];
            close = std::fabs(simpson(t) - simpson.exact(t)) < 0.1;
        }
        if (close)
            return steps;
    }
}

void EnginePosition_Ek(benchmark::State& state)
{
    enginePositions(state, 10);
}

// Thousands of steps per position would take minutes over all of them: the
// time of every hundredth position, times 100, stands for the whole work.
void EnginePosition_Simpson(benchmark::State& state)
{
    CurveClip curve(10);
    const SimpsonPosition simpson(curve, stepsForSameAccuracy(curve));
    timeIterations(state, 100.0, [&] {
        int64_t sum = 0;
        for (size_t i = 0; i < curve.positions.size(); i += 100)
            sum += int64_t(std::floor(simpson(curve.positions[i]) + 0.5));
        benchmark::DoNotOptimize(sum);
    });
    state.counters["simpson_steps"] = simpson.steps;
}

void ManyKeyframes_Ek(benchmark::State& state)
{
    enginePositions(state, 1000);
}

void ManyKeyframes_TenKeyframes(benchmark::State& state)
{
    enginePositions(state, 10);
}

BENCHMARK(EnginePosition_Ek)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(EnginePosition_Simpson)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ManyKeyframes_Ek)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(ManyKeyframes_TenKeyframes)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
