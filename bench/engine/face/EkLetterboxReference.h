#pragma once

// The reference side of the network-input benchmarks of the face and
// segmentation code: libswscale's bilinear scale of a 1280 x 720 RGBA
// picture to the 256 x 144 that a 256-pixel letterbox holds, and the
// reproducible picture both sides read.
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> EkBenchPixels(size_t count)
{
    std::vector<uint8_t> pixels(count);
    for (size_t i = 0; i < count; ++i)
        pixels[i] = uint8_t((i * 2654435761u) >> 24);
    return pixels;
}

inline void EkBenchLetterboxSws(benchmark::State& state)
{
    constexpr int kSide = 256;
    std::vector<uint8_t> pixels = EkBenchPixels(1280 * 720 * 4);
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
