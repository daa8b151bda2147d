// A detection's post-processing in video mode over five faces of the
// bundled head at 1280 x 720 through the default 45-degree camera: display
// mapping, landmark smoothing, the head fit, re-projection and lip
// correction, from a platform that hands out the same five raw faces every
// frame. ek_post_process_scipy.py solves the same five fits with
// scipy.optimize.least_squares; the target is at least 10 times faster.
#include "engine/face/detector/EkBaseHumanDetector.h"
#include "engine/face/detector/EkHumanDetection.h"
#include "engine/face/detector/EkLandmarkFittingContext.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t kPostProcessImageSize[2] = {1280, 720};
constexpr float kPostProcessFieldOfView = 45.0f;
// Pitch, yaw, roll (radians), x, y, depth of each face; the script's table.
constexpr float kPoses[5][6] = {{0.10f, -0.30f, 0.05f, -420.0f, -40.0f, 1300.0f},
                                {-0.05f, 0.20f, -0.10f, -210.0f, 30.0f, 1200.0f},
                                {0.00f, 0.00f, 0.00f, 0.0f, 0.0f, 1100.0f},
                                {0.15f, 0.35f, 0.10f, 210.0f, -30.0f, 1250.0f},
                                {-0.10f, -0.15f, -0.05f, 420.0f, 40.0f, 1350.0f}};

class CFiveFaces : public CEkBaseHumanDetector {
public:
    CFiveFaces() : CEkBaseHumanDetector(1)
    {
        CEkLandmarkFittingContext head;
        if (!head.loadModel(CEkLandmarkFittingContext::HeadModel))
            std::abort();
        const SEkCameraIntrinsics camera =
            EkCameraFromFieldOfView(kPostProcessImageSize, kPostProcessFieldOfView);
        for (uint32_t id = 0; id < 5; ++id) {
            const CEkFloatMatrix projected = head.calcShape2D(CEkFloatMatrix(), kPoses[id], camera);
            SEkDetectedFace face;
            face.id = id;
            const int K = projected.rows / 2;
            for (int i = 0; i < K; ++i)
                face.landmarks.insert(face.landmarks.end(),
                                      {projected.data[i], projected.data[K + i]});
            face.landmarkVisibility.assign(size_t(K), 1.0f);
            m_faces.push_back(face);
        }
    }

protected:
    void PlatformSetDefaultParams() override {}
    bool PlatformDetectFaces(SEkHumanDetectionResult& result, IEkVideoFrame*,
                             const SEkHumanDetectionRequest&) override
    {
        result.faces = m_faces;
        return true;
    }

private:
    std::vector<SEkDetectedFace> m_faces;
};

void BM_PostProcessFiveFaces_Video(benchmark::State& state)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    if (EkCreateHostVideoFrameAllocator(0, &allocator) != EkOk)
        std::abort();
    SEkImagePosition rect;
    rect.width = int32_t(kPostProcessImageSize[0]);
    rect.height = int32_t(kPostProcessImageSize[1]);
    IEkVideoFrame* frame = nullptr;
    allocator->AllocateVideoFrame(10, rect, {1, 1}, {1, 1}, 0, &frame);
    auto* detector = new CFiveFaces();
    detector->AddRef();
    detector->Initialize(CEkString("five faces"), CEkString(), 0x1);
    SEkHumanDetectionRequest request;
    request.faceFlags = 0x3;
    SEkHumanDetectionResult result;
    for (auto _ : state) {
        detector->Detect(result, frame, request);
        benchmark::DoNotOptimize(result.faces.data());
    }
    detector->Release();
    frame->Release();
    allocator->Release();
}
BENCHMARK(BM_PostProcessFiveFaces_Video)->Unit(benchmark::kMicrosecond);

} // namespace
