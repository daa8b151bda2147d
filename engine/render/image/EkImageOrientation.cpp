#include "engine/render/image/EkImageOrientation.h"

#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkSamplePlanes.h"
#include "engine/render/image/EkTransposeKernels.h"

#include "engine/core/log/EkMessageLogger.h"

#include <algorithm>
#include <cstring>
#include <emmintrin.h>

namespace {

uint32_t sampleBytes(int sampleKind)
{
    return sampleKind == EkcSample4Bytes ? 4 : sampleKind == EkcSample2Bytes ? 2 : 1;
}

// The sample planes mirroring and rotation move. Beside the formats the
// scaler works on, YUV420P10 moves its 16-bit samples two bytes at a time, so
// that captured 10-bit pictures can be turned and cropped too.
int orientationSamplePlanes(int32_t format, uint32_t width, uint32_t height,
                            SEkSamplePlane planes[3])
{
    if (format != EK_PIXFMT_YUV420P10)
        return EkcSamplePlanes(format, width, height, planes);
    planes[0] = {width, height, EkcSample2Bytes};
    planes[1] = planes[2] = {(width + 1) >> 1, (height + 1) >> 1, EkcSample2Bytes};
    return 3;
}

using MirrorRow = void (*)(const uint8_t* source, uint8_t* destination, uint32_t width);

// The samples of a vector register in reverse order, samples of Bytes bytes
// keeping their own byte order.
template <size_t Bytes>
__m128i reversedSamples(__m128i v)
{
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    if constexpr (Bytes <= 2) {
        v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
        v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    }
    if constexpr (Bytes == 1)
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    return v;
}

// One row with its samples in reverse order: 16 bytes at a time, the rest
// sample by sample.
template <size_t Bytes>
void mirrorSamples(const uint8_t* source, uint8_t* destination, uint32_t width)
{
    constexpr uint32_t kBlock = 16 / Bytes;
    uint32_t x = 0;
    for (; x + kBlock <= width; x += kBlock) {
        const __m128i v =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + size_t(x) * Bytes));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(destination + size_t(width - x - kBlock) * Bytes),
            reversedSamples<Bytes>(v));
    }
    for (; x < width; ++x)
        std::memcpy(destination + size_t(width - 1 - x) * Bytes, source + size_t(x) * Bytes, Bytes);
}

using TransposeRegion = void (*)(const uint8_t* source, ptrdiff_t sourceStride,
                                 uint8_t* destination, ptrdiff_t destinationStride, uint32_t rows,
                                 uint32_t columns);

// Destination row j, sample i = source row h - 1 - i, sample j (a quarter
// turn clockwise); counterclockwise writes destination row w - 1 - j from
// source row i. Whole blocks of samples go through the vector transposes;
// the remaining samples are moved one by one.
void rotatePlane(const uint8_t* source, int32_t sourceLineSize, uint8_t* destination,
                 int32_t destinationLineSize, const SEkSamplePlane& plane, bool clockwise)
{
    const uint32_t bytes = sampleBytes(plane.sampleKind);
    const uint32_t block = plane.sampleKind == EkcSample4Bytes ? 4 : 8;
    const TransposeRegion transpose = plane.sampleKind == EkcSample4Bytes   ? EkcTransposePixels
                                      : plane.sampleKind == EkcSample2Bytes ? EkcTransposeWords
                                                                            : EkcTransposeBytes;
    const ptrdiff_t sourceStride = clockwise ? -ptrdiff_t(sourceLineSize) : sourceLineSize;
    const ptrdiff_t destinationStride =
        clockwise ? destinationLineSize : -ptrdiff_t(destinationLineSize);
    auto sourceRow = [&](uint32_t i) {
        return source + ptrdiff_t(clockwise ? plane.rows - 1 - i : i) * sourceLineSize;
    };
    auto destinationRow = [&](uint32_t j) {
        return destination + ptrdiff_t(clockwise ? j : plane.width - 1 - j) * destinationLineSize;
    };
    // Square tiles of 64 bytes a side: the source lines a tile reads and the
    // destination lines it writes all stay in the first-level cache, and
    // each line is read or written whole before the tile moves on.
    const uint32_t tile = 64 / bytes;
    const uint32_t blockRows = plane.rows / block * block;
    const uint32_t blockColumns = plane.width / block * block;
    for (uint32_t i = 0; i < blockRows; i += tile) {
        const uint32_t rows = std::min(tile, blockRows - i);
        for (uint32_t j = 0; j < blockColumns; j += tile)
            transpose(sourceRow(i) + size_t(j) * bytes, sourceStride,
                      destinationRow(j) + size_t(i) * bytes, destinationStride, rows,
                      std::min(tile, blockColumns - j));
    }
    for (uint32_t i = 0; i < plane.rows; ++i)
        for (uint32_t j = i < blockRows ? blockColumns : 0; j < plane.width; ++j)
            std::memcpy(destinationRow(j) + size_t(i) * bytes, sourceRow(i) + size_t(j) * bytes,
                        bytes);
}

bool rotateImagePlanes(const SEkImagePlanes* source, int32_t format, uint32_t width,
                       uint32_t height, const SEkImagePlanes* destination, bool clockwise)
{
    SEkSamplePlane planes[3];
    const int count =
        format == EK_PIXFMT_YUV422P ? 0 : orientationSamplePlanes(format, width, height, planes);
    if (count == 0) {
        EkDebugLogError("Rotate image with format=%d is not supported!", format);
        return false;
    }
    for (int i = 0; i < count; ++i)
        rotatePlane(source->planes[i], source->lineSizes[i], destination->planes[i],
                    destination->lineSizes[i], planes[i], clockwise);
    return true;
}

} // namespace

bool EkcMirrorImage(const SEkImagePlanes* source, int32_t format, uint32_t width, uint32_t height,
                    const SEkImagePlanes* destination)
{
    SEkSamplePlane planes[3];
    const int count = orientationSamplePlanes(format, width, height, planes);
    if (count == 0) {
        EkDebugLogError("Mirror image with format=%d is not supported!", format);
        return false;
    }
    for (int p = 0; p < count; ++p) {
        const MirrorRow mirrorRow = planes[p].sampleKind == EkcSample4Bytes   ? mirrorSamples<4>
                                    : planes[p].sampleKind == EkcSample2Bytes ? mirrorSamples<2>
                                                                              : mirrorSamples<1>;
        for (uint32_t row = 0; row < planes[p].rows; ++row)
            mirrorRow(source->planes[p] + ptrdiff_t(row) * source->lineSizes[p],
                      destination->planes[p] + ptrdiff_t(row) * destination->lineSizes[p],
                      planes[p].width);
    }
    return true;
}

bool EkcRotateImage(const SEkImagePlanes* source, int32_t format, uint32_t width, uint32_t height,
                    const SEkImagePlanes* destination, bool mirror, bool flipSource, int angle)
{
    SEkImagePlanes input = *source;
    if (flipSource)
        EkcGetFlippedImagePlanes(source, format, height, &input);
    SEkImagePlanes flipped;
    switch (angle) {
    case 180:
        EkcGetFlippedImagePlanes(destination, format, height, &flipped);
        if (!mirror)
            return EkcMirrorImage(&input, format, width, height, &flipped);
        EkcCopyImage(&input, &flipped, format, width, height);
        return true;
    case 90:
        if (!mirror)
            return rotateImagePlanes(&input, format, width, height, destination, true);
        EkcGetFlippedImagePlanes(destination, format, width, &flipped);
        return rotateImagePlanes(&input, format, width, height, &flipped, true);
    case 270:
        if (!mirror)
            return rotateImagePlanes(&input, format, width, height, destination, false);
        EkcGetFlippedImagePlanes(&input, format, height, &input);
        return rotateImagePlanes(&input, format, width, height, destination, true);
    default:
        if (mirror)
            return EkcMirrorImage(&input, format, width, height, destination);
        EkcCopyImage(&input, destination, format, width, height);
        return true;
    }
}
