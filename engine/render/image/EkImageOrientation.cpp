#include "engine/render/image/EkImageOrientation.h"

#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkSamplePlanes.h"

#include "engine/core/EkMessageLogger.h"

#include <cstring>

namespace {

uint32_t sampleBytes(int sampleKind)
{
    return sampleKind == EkcSample4Bytes ? 4 : sampleKind == EkcSample2Bytes ? 2 : 1;
}

const uint8_t* sampleAt(const uint8_t* plane, int32_t lineSize, uint32_t row, uint32_t column,
                        uint32_t bytes)
{
    return plane + ptrdiff_t(row) * lineSize + size_t(column) * bytes;
}

// Destination row j, sample i = source row h - 1 - i, sample j (a quarter
// turn clockwise); counterclockwise writes destination row w - 1 - j from
// source row i.
void rotatePlane(const uint8_t* source, int32_t sourceLineSize, uint8_t* destination,
                 int32_t destinationLineSize, const SEkSamplePlane& plane, bool clockwise)
{
    const uint32_t bytes = sampleBytes(plane.sampleKind);
    for (uint32_t j = 0; j < plane.width; ++j) {
        uint8_t* out =
            destination + ptrdiff_t(clockwise ? j : plane.width - 1 - j) * destinationLineSize;
        for (uint32_t i = 0; i < plane.rows; ++i)
            std::memcpy(
                out + size_t(i) * bytes,
                sampleAt(source, sourceLineSize, clockwise ? plane.rows - 1 - i : i, j, bytes),
                bytes);
    }
}

bool rotateImagePlanes(const SEkImagePlanes* source, int32_t format, uint32_t width,
                       uint32_t height, const SEkImagePlanes* destination, bool clockwise)
{
    SEkSamplePlane planes[3];
    const int count =
        format == EK_PIXFMT_YUV422P ? 0 : EkcSamplePlanes(format, width, height, planes);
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
    const int count = EkcSamplePlanes(format, width, height, planes);
    if (count == 0) {
        EkDebugLogError("Mirror image with format=%d is not supported!", format);
        return false;
    }
    for (int p = 0; p < count; ++p) {
        const uint32_t bytes = sampleBytes(planes[p].sampleKind);
        for (uint32_t row = 0; row < planes[p].rows; ++row) {
            uint8_t* out = destination->planes[p] + ptrdiff_t(row) * destination->lineSizes[p];
            for (uint32_t x = 0; x < planes[p].width; ++x)
                std::memcpy(out + size_t(planes[p].width - 1 - x) * bytes,
                            sampleAt(source->planes[p], source->lineSizes[p], row, x, bytes),
                            bytes);
        }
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
