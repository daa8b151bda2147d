// "segmentation" at 1080p on llvmpipe with a 256 x 144 person mask from a
// detector pool (the detection itself not counted: the pool's detector hands
// out a ready mask), beside ImageMagick scaling and blurring the same mask
// and multiplying the picture by it (target: at most 2 times); and what
// 1,000 frames leave after the first.
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/face/effects/EkSegmentation.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"

#include <cmath>

namespace {

using namespace ek_gpu_bench;

constexpr int32_t kMaskWidth = 256;
constexpr int32_t kMaskHeight = 144;

uint8_t maskValue(int32_t x, int32_t y)
{
    const float dx = (x - 128.0f) / 60.0f;
    const float dy = (y - 90.0f) / 70.0f;
    return uint8_t(std::lround(std::clamp(1.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) * 255));
}

// Hands out one ready mask for every segmentation request.
class CEkReadyMaskDetector : public CEkScriptedDetector {
public:
    explicit CEkReadyMaskDetector(IEkVideoFrame* mask) : m_mask(mask) {}

protected:
    bool PlatformSegment(SEkHumanDetectionResult& result, IEkVideoFrame*,
                         const SEkHumanDetectionRequest&) override
    {
        result.masks[0].frame = CEkVideoFrameRef::share(m_mask);
        return true;
    }

private:
    IEkVideoFrame* m_mask;
};

// A pool (of the scene's thread flag) whose detector has the mask.
struct SMaskPool {
    CEkVideoFrameRef mask;
    SMaskPool()
    {
        CEkHostVideoFrame* frame = CEkHostVideoFrame::create(
            6, {kMaskWidth, kMaskHeight, 0, 0}, 1, {1, 1}, {1, 1}, 0);
        SEkImagePlanes planes;
        frame->GetHostPlanes(&planes);
        for (int32_t y = 0; y < kMaskHeight; ++y)
            for (int32_t x = 0; x < kMaskWidth; ++x)
                planes.planes[0][y * planes.lineSizes[0] + x] = maskValue(x, y);
        *mask.receive() = frame;
        SEkHumanDetectorPoolSetup setup;
        setup.models[0] = {0x100, CEkString("person.xsseg"), CEkString()};
        IEkVideoFrame* shared = frame;
        setup.createDetector = [shared]() -> IEkHumanDetector* {
            auto* detector = new CEkReadyMaskDetector(shared);
            detector->AddRef();
            return detector;
        };
        CEkHumanDetectorPool::createPool(true, std::move(setup));
    }
    ~SMaskPool() { CEkHumanDetectorPool::destroyPool(true); }
};

const SWork kSegmentation{"segmentation", 1,
                          [](IEkEffectSettings* values) {
                              values->SetStringVal(CEkSegmentationDesc::ParamSegmentType,
                                                   CEkString("background"));
                          },
                          {"gaussian blur", "tangent field"}};

void BM_Segmentation_Ek(benchmark::State& state)
{
    EkRegisterBuiltinEffectsOnce();
    SMaskPool pool;
    engineBenchmark(state, kSegmentation, testsrcPicture("segmentation"));
}

void BM_Segmentation_ImageMagick(benchmark::State& state)
{
    const std::string folder = BenchFolder("segmentation-magick");
    const std::string picture = folder + "/picture.png";
    const std::string mask = folder + "/mask.pgm";
    BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + picture +
             "'");
    {
        std::ofstream out(mask, std::ios::binary);
        out << "P5\n" << kMaskWidth << ' ' << kMaskHeight << "\n255\n";
        for (int32_t y = 0; y < kMaskHeight; ++y)
            for (int32_t x = 0; x < kMaskWidth; ++x)
                out.put(char(maskValue(x, y)));
    }
    const std::string operation = "\\( '" + mask +
                                  "' -resize 1920x1080! -blur 0x3 \\) -compose multiply -composite";
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(picture, operation, folder));
}

EK_FRAME_BENCHMARK(BM_Segmentation_Ek);
EK_FRAME_BENCHMARK(BM_Segmentation_ImageMagick);

// Not timed: what 1,000 frames leave in the pool and the context.
void BM_SegmentationObjectsOver1000Frames(benchmark::State& state)
{
    EkRegisterBuiltinEffectsOnce();
    SMaskPool pool;
    for (auto _ : state) {
        SScene scene;
        const SPrepared prepared = prepare(scene, kSegmentation);
        reportObjectsOver1000Frames("segmentation", scene, [&] {
            return scene.renderFrame(prepared.effect, prepared.inputs, prepared.settings);
        });
    }
}
BENCHMARK(BM_SegmentationObjectsOver1000Frames)->Iterations(1);

} // namespace
