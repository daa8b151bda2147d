// fitFaceModels of 10 faces of the bundled head model (yaw from -30 to 30
// degrees, depths 500 to 1400, 1280 x 720 through a 40-degree camera) on T
// runner threads, each face fitted from scratch as a new face id would be.
// The target: T threads take at most 1.5 x ceil(10 / T) / 10 of the time of
// one thread. Run pinned to the benchmark cores (taskset -c 0-5): T above the
// cores given measures oversubscription, not the split. CPU time is the
// whole process's, the team's polling included. The second benchmark gives
// the ratio itself.
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

constexpr uint32_t kModelsImageSize[2] = {1280, 720};
constexpr float kModelsFieldOfView = 40.0f;
constexpr int kFaces = 10;

SEkFaceModel2DList projectedFaces(CEkLandmarkFittingContext& context)
{
    const SEkCameraIntrinsics camera =
        EkCameraFromFieldOfView(kModelsImageSize, kModelsFieldOfView);
    SEkFaceModel2DList list;
    for (int f = 0; f < kFaces; ++f) {
        const float yaw = (float(f) / (kFaces - 1) * 60.0f - 30.0f) * 0.01745329f;
        const float pose[6] = {0.1f, yaw, -0.15f, float(f % 5) * 40.0f - 80.0f, 10.0f,
                               500.0f + 100.0f * float(f)};
        const CEkFloatMatrix projected = context.calcShape2D(CEkFloatMatrix(), pose, camera);
        SEkFaceModel2D face;
        face.faceId = f;
        const int K = projected.rows / 2;
        for (int i = 0; i < K; ++i)
            face.landmarks.insert(face.landmarks.end(), {projected.data[i], projected.data[K + i]});
        face.weights.assign(size_t(K), 1.0f);
        list.faces.push_back(std::move(face));
    }
    list.faceCount = kFaces;
    return list;
}

// A context of `threads` threads with the head model, fitting the same way
// on every run.
std::unique_ptr<CEkLandmarkFittingContext> fittingContext(int threads)
{
    auto context = std::make_unique<CEkLandmarkFittingContext>();
    context->setThreadCount(threads);
    if (!context->loadModel(CEkLandmarkFittingContext::HeadModel))
        std::abort();
    context->setSvdSeed(1);
    return context;
}

// One pass over the faces, every face new: false when one was not fitted.
bool fitFromScratch(CEkLandmarkFittingContext& context, const SEkFaceModel2DList& faces)
{
    context.resetTracking();
    SEkFittedFaceList out;
    context.fitFaceModels(out, faces, kModelsImageSize, kModelsFieldOfView, false);
    benchmark::DoNotOptimize(out.faces.data());
    return out.count == kFaces;
}

void BM_FitFaceModels(benchmark::State& state)
{
    const auto context = fittingContext(int(state.range(0)));
    const SEkFaceModel2DList faces = projectedFaces(*context);
    for (auto _ : state) {
        if (!fitFromScratch(*context, faces))
            state.SkipWithError("a face was not fitted");
    }
}
BENCHMARK(BM_FitFaceModels)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The target as one figure: `ratio` is T threads' time over one thread's,
// both taken in the same run, one pass of each in turn, so that the core's
// speed, which here moves by up to half between runs, divides out. The
// team's polling outlasts the one-thread pass, so the team is as awake as
// in back-to-back passes; longer turns let its cores idle, and a core back
// from idle here runs a fit up to a third slower for a few passes (the
// frame-apart benchmark below measures that case). `limit` is the target's
// bound on the ratio.
void BM_FitFaceModelsAgainstOneThread(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const auto one = fittingContext(1);
    const auto team = fittingContext(threads);
    const SEkFaceModel2DList faces = projectedFaces(*one);
    const auto timedPass = [&](CEkLandmarkFittingContext& context) {
        const auto start = std::chrono::steady_clock::now();
        if (!fitFromScratch(context, faces))
            state.SkipWithError("a face was not fitted");
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    double oneMs = 0.0, teamMs = 0.0;
    for (auto _ : state) {
        oneMs += timedPass(*one);
        teamMs += timedPass(*team);
    }
    const double passes = double(state.iterations());
    state.counters["one_ms"] = oneMs / passes;
    state.counters["team_ms"] = teamMs / passes;
    state.counters["ratio"] = teamMs / oneMs;
    state.counters["limit"] = 1.5 * std::ceil(double(kFaces) / threads) / kFaces;
}
BENCHMARK(BM_FitFaceModelsAgainstOneThread)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// Passes a frame apart, as the editor tracks faces at 30 frames a second:
// the team sleeps between them, so every pass wakes it. The time is the
// pass's own; CPU time is the whole process's over pass and gap, the team's
// polling after each pass included.
void BM_FitFaceModelsFrameApart(benchmark::State& state)
{
    constexpr std::chrono::milliseconds kFrameGap(33);
    const auto context = fittingContext(int(state.range(0)));
    const SEkFaceModel2DList faces = projectedFaces(*context);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!fitFromScratch(*context, faces))
            state.SkipWithError("a face was not fitted");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(kFrameGap);
    }
}
BENCHMARK(BM_FitFaceModelsFrameApart)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(8)
    ->Iterations(60)->Unit(benchmark::kMillisecond)->UseManualTime()->MeasureProcessCPUTime();

} // namespace
