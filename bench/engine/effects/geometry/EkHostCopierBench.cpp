// "host_copier" from YUV420P to RGBA at 1080p in strips on every thread of
// the parallel runner, beside the same conversion as one strip on the
// calling thread; the ratio is the time on all over the time on one (at T
// threads it should be at most 2 / T).
#include "bench/engine/effects/framework/EkHostEffectBenchScene.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"

#include <benchmark/benchmark.h>

namespace {

// The copier with its single-strip path in reach.
class EkBenchHostCopier : public CEkHostCopier {
public:
    EkResult renderOnOneThread(IEkVideoFrame* input, IEkVideoFrame* output)
    {
        const EkResult prepared = PrepareRender(&input, 1, output, nullptr, nullptr, 0, 1);
        return EkFailed(prepared)
                   ? prepared
                   : RenderEffectInThread(&input, 1, output, nullptr, nullptr, 0, 0, 1);
    }
};

using SCopierScene = SEkHostEffectBenchScene<EkBenchHostCopier, CEkHostCopierDesc>;

// The copier between 1080p YUV420P and RGBA, the input varying in every plane.
struct SYuvToRgbaScene : SCopierScene {
    SYuvToRgbaScene() : SCopierScene("host_copier", EK_PIXFMT_YUV420P, EK_PIXFMT_RGBA)
    {
        SEkImagePlanes planes;
        input->GetHostPlanes(&planes);
        for (int plane = 0; plane < 3; ++plane) {
            const int32_t rows = plane ? 540 : 1080;
            for (int32_t y = 0; y < rows; ++y)
                for (int32_t x = 0; x < planes.lineSizes[plane]; ++x)
                    planes.planes[plane][y * planes.lineSizes[plane] + x] =
                        uint8_t((x * (plane + 1) + y * 3) & 0xFF);
        }
    }
};

void BM_HostCopierYuv420pToRgba1080p_Ek(benchmark::State& state)
{
    SYuvToRgbaScene scene;
    scene.renderOnAllThreads(state);
}
BENCHMARK(BM_HostCopierYuv420pToRgba1080p_Ek)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HostCopierYuv420pToRgba1080p_OneThread(benchmark::State& state)
{
    SYuvToRgbaScene scene;
    for (auto _ : state)
        if (scene.typedEffect()->renderOnOneThread(scene.input, scene.output) != EkOk)
            state.SkipWithError("render failed");
}
BENCHMARK(BM_HostCopierYuv420pToRgba1080p_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
