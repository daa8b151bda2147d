// One prediction of the landmark networks trained at build time, on the
// first held-out crop: _Colour (landmark.xn, RGBA), _Grey (landmark_grey.xn)
// and _Pose (landmark_pose_grey.xn, with angles and confidence). The
// networks are read from EK_BENCH_FACE_NETWORKS_DIR when it is set, so that
// another build's networks can be timed by the same program, else from
// this build's.
#include "engine/face/tracker/EkFaceLandmarkNet.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kCrop = 64, kRgba = 10, kGrey = 4;
const XSFaceHandleConfig kVideoMode{1, 1, 1, 0};

std::vector<uint8_t> networkFile(const std::string& name)
{
    const char* folder = std::getenv("EK_BENCH_FACE_NETWORKS_DIR");
    std::ifstream file(std::string(folder ? folder : EkBuildPath("EK_FACE_NETWORKS_DIR")) + "/" +
                           name,
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void BM_TrainedLandmarkNet(benchmark::State& state, const char* name, bool grey, bool pose)
{
    const std::vector<uint8_t> model = networkFile(name);
    std::vector<uint8_t> crop = networkFile("held_out_landmarks.rgba");
    crop.resize(kCrop * kCrop * 4);
    if (grey) {
        for (int32_t i = 0; i < kCrop * kCrop; ++i)
            crop[size_t(i)] = uint8_t((299 * crop[4 * size_t(i)] + 587 * crop[4 * size_t(i) + 1] +
                                       114 * crop[4 * size_t(i) + 2] + 500) /
                                      1000);
        crop.resize(kCrop * kCrop);
    }
    int32_t status = -1;
    CEkFaceLandmarkNet net(model.data(), model.size(), kVideoMode,
                           pose ? EkFaceModelVersion{1, 2, 2} : EkFaceModelVersion{1, 1, 3},
                           EkFaceLandmarkScheme::Points106, &status);
    if (status != 0) {
        state.SkipWithError("the network does not load");
        return;
    }
    const int32_t line = grey ? kCrop : kCrop * 4, format = grey ? kGrey : kRgba;
    std::vector<float> points(212);
    float confidence = 0;
    for (auto _ : state) {
        if (pose)
            net.predictCentred(crop.data(), line, 0, 0, 1.0f, points.data(), 212, format,
                               &confidence);
        else
            net.predict(crop.data(), line, 0, 0, 1.0f, points.data(), format);
        benchmark::DoNotOptimize(points.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_TrainedLandmarkNet, Colour, "landmark.xn", false, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TrainedLandmarkNet, Grey, "landmark_grey.xn", true, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TrainedLandmarkNet, Pose, "landmark_pose_grey.xn", true, true)
    ->Unit(benchmark::kMicrosecond);
