// The segmentation handle's own work per frame, without the network run:
// letterboxing a 1280 x 720 RGBA picture into a 256 x 256 canvas, normalising
// it into the network's input and turning a 256 x 256 two-channel output into
// the 256 x 144 mask (_Ek), beside libswscale's bilinear scale of the same
// picture to the same 256 x 144 (_Sws). Target: at most 2 times.
#include "engine/face/segmenter/EkXSSegmentWorkArea.h"
#include "engine/face/segmenter/EkXSSegmenter.h"
#include "engine/face/tracker/EkTensorConverters.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <vector>

namespace {

constexpr int32_t kSide = 256;

// A reproducible picture: a smooth pattern with some texture.
std::vector<uint8_t> picture(size_t bytes)
{
    std::vector<uint8_t> pixels(bytes);
    for (size_t i = 0; i < bytes; ++i)
        pixels[i] = uint8_t((i * 7 + (i >> 12) * 13) & 0xff);
    return pixels;
}

void BM_SegmentPreparation_Ek(benchmark::State& state)
{
    std::vector<uint8_t> pixels = picture(1280 * 720 * 4);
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
    std::vector<uint8_t> pixels = picture(1280 * 720 * 4);
    std::vector<uint8_t> scaled(kSide * 144 * 4);
    SwsContext* context = sws_getContext(1280, 720, AV_PIX_FMT_RGBA, kSide, 144, AV_PIX_FMT_RGBA,
                                         SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* sourcePlanes[1] = {pixels.data()};
    const int sourceLines[1] = {1280 * 4};
    uint8_t* targetPlanes[1] = {scaled.data()};
    const int targetLines[1] = {kSide * 4};
    for (auto _ : state) {
        sws_scale(context, sourcePlanes, sourceLines, 0, 720, targetPlanes, targetLines);
        benchmark::DoNotOptimize(scaled.data());
    }
    sws_freeContext(context);
}

} // namespace

BENCHMARK(BM_SegmentPreparation_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentPreparation_Sws)->Unit(benchmark::kMicrosecond);
