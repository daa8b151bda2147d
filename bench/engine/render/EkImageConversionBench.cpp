// Host image conversion beside libswscale and memcpy on the same 1920 x 1080
// frames, one thread; the shared main prints the ratios:
//   BM_Nv12ToRgba, BM_RgbaToNv12: same-size conversion (_Ek) beside
//     sws_scale with SWS_POINT (_Swscale);
//   BM_RgbaToBgra: the channel swap (_Ek) beside a memcpy of the bytes
//     (_Memcpy);
//   BM_RgbaHalve: RGBA to 960 x 540 (_Ek) beside SWS_FAST_BILINEAR
//     (_Swscale);
//   BM_Nv12Rotate: a quarter turn of NV12 (_Ek) beside a memcpy (_Memcpy).
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkImageOrientation.h"
#include "engine/render/image/EkImageScaler.h"
#include "engine/render/image/EkPixelFormat.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <cstring>
#include <vector>

namespace {

// Times the engine's image conversion, scaling and rotation against libswscale or a plain copy on
// generated frames. Each benchmark builds its images, and the converter or swscale context if it
// uses one, before the loop over state and frees them after it, so that setup stays out of the
// measured time. The loops that several benchmarks share sit in three helpers, which take the
// pixel formats as arguments; the engine's halving and rotation have loops of their own.
constexpr uint32_t kConversionWidth = 1920, kConversionHeight = 1080;

// A host image with smooth gradients and some detail.
struct SBenchImage {
    SBenchImage(int32_t format, uint32_t width, uint32_t height)
        : format(format), width(width), height(height),
          bytes(EkcImageBufferSize(format, width, height, 64))
    {
        // The planes are laid out over the address of bytes, so the buffer must have its final
        // size first and must not be resized later. Both calls get the same format, size and 64,
        // which keeps the layout within the buffer.
        EkcGetImagePlanesLayout(&layout, bytes.data(), format, width, height, 64);
        // The sum is cut to its low eight bits: i = 100 gives 700 + 0 + 3 = 703, stored as 191.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + (i >> 11) * 3 + ((i >> 5) & 15));
    }
    int32_t format;
    uint32_t width, height;
    std::vector<uint8_t> bytes;
    // Points into bytes. A default copy of the struct would still point into the buffer of the
    // image it came from, so each benchmark constructs its images in place.
    SEkImagePlanes layout;
};

// Every format but NV12 becomes RGBA, so callers may pass only these two; BGRA would be read with
// red and blue exchanged.
AVPixelFormat avFormat(int32_t format)
{
    return format == EK_PIXFMT_NV12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_RGBA;
}

void convertWithEngine(benchmark::State& state, int32_t from, int32_t to)
{
    const SBenchImage source(from, kConversionWidth, kConversionHeight);
    SBenchImage destination(to, kConversionWidth, kConversionHeight);
    SEkImageConverter converter;
    EkcInitImageConverter(&converter);
    // One converter serves all iterations, so its init and release are not part of the result.
    for (auto _ : state)
        EkcConvertImage(&converter, &source.layout, from, kConversionWidth, kConversionHeight,
                        &destination.layout, to, 0, 0);
    EkcReleaseImageConverter(&converter);
}

void scaleWithSwscale(benchmark::State& state, int32_t from, int32_t to, uint32_t width,
                      uint32_t height, int flags)
{
    const SBenchImage source(from, kConversionWidth, kConversionHeight);
    SBenchImage destination(to, width, height);
    SwsContext* context =
        sws_getContext(int(kConversionWidth), int(kConversionHeight), avFormat(from), int(width),
                       int(height), avFormat(to), flags, nullptr, nullptr, nullptr);
    // The slice starts at row 0 and spans all 1080 source rows, so one call handles a whole frame.
    for (auto _ : state)
        sws_scale(context, source.layout.planes, source.layout.lineSizes, 0, int(kConversionHeight),
                  destination.layout.planes, destination.layout.lineSizes);
    sws_freeContext(context);
}

void copyBytes(benchmark::State& state, int32_t format)
{
    const SBenchImage source(format, kConversionWidth, kConversionHeight);
    SBenchImage destination(format, kConversionWidth, kConversionHeight);
    for (auto _ : state) {
        std::memcpy(destination.bytes.data(), source.bytes.data(), source.bytes.size());
        // The destination's address has already been passed to the layout call, so the compiler
        // must assume this barrier reads the copied bytes and cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
}

void BM_Nv12ToRgba_Ek(benchmark::State& state)
{
    convertWithEngine(state, EK_PIXFMT_NV12, EK_PIXFMT_RGBA);
}
BENCHMARK(BM_Nv12ToRgba_Ek);

void BM_Nv12ToRgba_Swscale(benchmark::State& state)
{
    scaleWithSwscale(state, EK_PIXFMT_NV12, EK_PIXFMT_RGBA, kConversionWidth, kConversionHeight,
                     SWS_POINT);
}
BENCHMARK(BM_Nv12ToRgba_Swscale);

void BM_RgbaToNv12_Ek(benchmark::State& state)
{
    convertWithEngine(state, EK_PIXFMT_RGBA, EK_PIXFMT_NV12);
}
BENCHMARK(BM_RgbaToNv12_Ek);

void BM_RgbaToNv12_Swscale(benchmark::State& state)
{
    scaleWithSwscale(state, EK_PIXFMT_RGBA, EK_PIXFMT_NV12, kConversionWidth, kConversionHeight,
                     SWS_POINT);
}
BENCHMARK(BM_RgbaToNv12_Swscale);

void BM_RgbaToBgra_Ek(benchmark::State& state)
{
    convertWithEngine(state, EK_PIXFMT_RGBA, EK_PIXFMT_BGRA);
}
BENCHMARK(BM_RgbaToBgra_Ek);

void BM_RgbaToBgra_Memcpy(benchmark::State& state)
{
    // RGBA and BGRA both take four bytes a pixel, so this copy moves as many pixel bytes as the
    // swap does.
    copyBytes(state, EK_PIXFMT_RGBA);
}
BENCHMARK(BM_RgbaToBgra_Memcpy);

void BM_RgbaHalve_Ek(benchmark::State& state)
{
    const SBenchImage source(EK_PIXFMT_RGBA, kConversionWidth, kConversionHeight);
    SBenchImage destination(EK_PIXFMT_RGBA, kConversionWidth / 2, kConversionHeight / 2);
    SEkImageConverter converter;
    EkcInitImageConverter(&converter);
    for (auto _ : state)
        EkcScaleImage(&converter, &source.layout, EK_PIXFMT_RGBA, kConversionWidth,
                      kConversionHeight, &destination.layout, EK_PIXFMT_RGBA, kConversionWidth / 2,
                      kConversionHeight / 2, 0, 0);
    EkcReleaseImageConverter(&converter);
}
BENCHMARK(BM_RgbaHalve_Ek);

void BM_RgbaHalve_Swscale(benchmark::State& state)
{
    scaleWithSwscale(state, EK_PIXFMT_RGBA, EK_PIXFMT_RGBA, kConversionWidth / 2,
                     kConversionHeight / 2, SWS_FAST_BILINEAR);
}
BENCHMARK(BM_RgbaHalve_Swscale);

void BM_Nv12Rotate_Ek(benchmark::State& state)
{
    const SBenchImage source(EK_PIXFMT_NV12, kConversionWidth, kConversionHeight);
    // Width and height trade places, because a quarter turn of 1920 x 1080 gives 1080 x 1920.
    SBenchImage destination(EK_PIXFMT_NV12, kConversionHeight, kConversionWidth);
    for (auto _ : state)
        EkcRotateImage(&source.layout, EK_PIXFMT_NV12, kConversionWidth, kConversionHeight,
                       &destination.layout, false, false, 90);
}
BENCHMARK(BM_Nv12Rotate_Ek);

void BM_Nv12Rotate_Memcpy(benchmark::State& state)
{
    // The copy keeps the 1920 x 1080 shape; it matches the rotation in pixel count, not in access
    // order.
    copyBytes(state, EK_PIXFMT_NV12);
}
BENCHMARK(BM_Nv12Rotate_Memcpy);

} // namespace
