// fitFaceModels of 10 faces of the bundled head model (yaw from -30 to 30
// degrees, depths 500 to 1400, 1280 x 720 through a 40-degree camera) on T
// runner threads, each face fitted from scratch as a new face id would be.
// The target: T threads take at most 1.5 x ceil(10 / T) / 10 of the time of
// one thread. Run pinned to the benchmark cores (taskset -c 0-5): T above the
// cores given measures oversubscription, not the split. CPU time is the
// whole process's, the team's polling included.
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/project/effects/EkFxArbitraryDataFaceModel2DSet.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr uint32_t kImageSize[2] = {1280, 720};
constexpr float kFieldOfView = 40.0f;
constexpr int kFaces = 10;

SEkFaceModel2DList projectedFaces(CEkLandmarkFittingContext& context)
{
    const SEkCameraIntrinsics camera = EkCameraFromFieldOfView(kImageSize, kFieldOfView);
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

void BM_FitFaceModels(benchmark::State& state)
{
    CEkLandmarkFittingContext context;
    context.setThreadCount(int(state.range(0)));
    if (!context.loadModel(CEkLandmarkFittingContext::HeadModel))
        std::abort();
    context.setSvdSeed(1);
    const SEkFaceModel2DList faces = projectedFaces(context);
    for (auto _ : state) {
        context.resetTracking();
        SEkFittedFaceList out;
        context.fitFaceModels(out, faces, kImageSize, kFieldOfView, false);
        if (out.count != kFaces)
            state.SkipWithError("a face was not fitted");
        benchmark::DoNotOptimize(out.faces.data());
    }
}
BENCHMARK(BM_FitFaceModels)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace
