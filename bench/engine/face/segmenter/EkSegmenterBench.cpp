// The segmentation handle's own work per frame, without the network run:
// letterboxing a 1280 x 720 RGBA picture into a 256 x 256 canvas, normalising
// it into the network's input and turning a 256 x 256 two-channel output into
// the 256 x 144 mask (_Ek), beside libswscale's bilinear scale of the same
// picture to the same 256 x 144 (_Sws). Target: at most 2 times.
#include "bench/engine/face/EkLetterboxReference.h"
#include "engine/face/segmenter/EkXSSegmentWorkArea.h"
#include "engine/face/segmenter/EkXSSegmenter.h"
#include "engine/face/tracker/EkTensorConverters.h"

#include <vector>

namespace {

constexpr int32_t kSide = 256;

void BM_SegmentPreparation_Ek(benchmark::State& state)
{
    std::vector<uint8_t> pixels = EkBenchPixels(1280 * 720 * 4);
    EkcImageView source;
    source.planes.planes[0] = pixels.data();
    source.planes.lineSizes[0] = 1280 * 4;
    source.format = 10;
    source.width = 1280;
    source.height = 720;
    CEkXSSegmentWorkArea workArea;
    workArea.allocate(kSide, kSide);
    std::vector<float> input(size_t(kSide) * kSide * 3);
    std::vector<float> output(size_t(kSide) * kSide * 2);
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = float(i % 97) / 97.0f;
    const float mean[3] = {127.5f, 127.5f, 127.5f};
    const float scale[3] = {0.007843138f, 0.007843138f, 0.007843138f};
    for (auto _ : state) {
        EkcImageView network;
        workArea.prepareLetterboxed(source, 0, &network);
        EkPixelsToTensorRGBA(network.planes.planes[0], network.planes.lineSizes[0], kSide, kSide,
                             input.data(), mean, scale);
        const EkcImageView mask = workArea.networkMask();
        EkSmoothEdgeMask(output.data(), kSide, kSide, false, mask.planes.planes[0],
                         mask.planes.lineSizes[0]);
        EkcImageView finished;
        workArea.finishMask(false, &finished);
        benchmark::DoNotOptimize(finished.planes.planes[0]);
        benchmark::DoNotOptimize(input.data());
    }
}

void BM_SegmentPreparation_Sws(benchmark::State& state)
{
    EkBenchLetterboxSws(state);
}

} // namespace

BENCHMARK(BM_SegmentPreparation_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentPreparation_Sws)->Unit(benchmark::kMicrosecond);
