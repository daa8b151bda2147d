// fitFace of the bundled 106-point head model in video mode on one face
// (pitch 15, yaw 30, roll 20 degrees, 800 units deep, 1280 x 720 through a
// 40-degree camera): _Cold starts each fit from a new state (the box
// estimate), _Tracked carries the state as a video does.
// ek_fit_face_scipy.py solves the cold problem with
// scipy.optimize.least_squares; the target is at least 10 times faster.
#include "engine/face/detector/EkLandmarkFittingContext.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr float kPose[6] = {0.2617994f, 0.5235988f, 0.3490659f, 20.0f, -15.0f, 800.0f};
constexpr uint32_t kImageSize[2] = {1280, 720};
constexpr float kFieldOfView = 40.0f;

struct SProblem {
    CEkLandmarkFittingContext context;
    std::vector<float> points;
    std::vector<float> weights;
    SEkLandmarkFittingOptions options;

    SProblem()
    {
        if (!context.loadModel(CEkLandmarkFittingContext::HeadModel))
            std::abort();
        context.setSvdSeed(1);
        const SEkCameraIntrinsics camera = EkCameraFromFieldOfView(kImageSize, kFieldOfView);
        const CEkFloatMatrix projected = context.calcShape2D(CEkFloatMatrix(), kPose, camera);
        const int K = projected.rows / 2;
        for (int i = 0; i < K; ++i) {
            points.push_back(projected.data[i]);
            points.push_back(projected.data[K + i]);
        }
        weights.assign(K, 1.0f);
        options.videoMode = true;
        options.fieldOfView = kFieldOfView;
    }

    void fit(SEkLandmarkFitState& state)
    {
        std::vector<float> points3D;
        float translation[3], rotation[3];
        context.fitFace(points3D, translation, rotation, state, points, weights, kPose, kImageSize,
                        options);
        benchmark::DoNotOptimize(points3D.data());
    }
};

void BM_FitFace_VideoCold(benchmark::State& state)
{
    SProblem problem;
    for (auto _ : state) {
        SEkLandmarkFitState face;
        problem.fit(face);
    }
}
BENCHMARK(BM_FitFace_VideoCold)->Unit(benchmark::kMicrosecond);

void BM_FitFace_VideoTracked(benchmark::State& state)
{
    SProblem problem;
    SEkLandmarkFitState face;
    for (auto _ : state)
        problem.fit(face);
}
BENCHMARK(BM_FitFace_VideoTracked)->Unit(benchmark::kMicrosecond);

} // namespace
