/*
 * Maps a pixel format to the sample grids of its planes, written to the caller's array, and
 * returns how many there are.
 */
#include "engine/render/image/EkSamplePlanes.h"

#include "engine/render/image/EkPixelFormat.h"

int EkcSamplePlanes(int32_t format, uint32_t width, uint32_t height, SEkSamplePlane planes[3])
{
    // Rounded up so that an odd last column or row keeps its chroma: 5 gives 3.
    const uint32_t halfWidth = (width + 1) >> 1, halfHeight = (height + 1) >> 1;
    // Written before the format is checked, so planes[0] changes even when the result is 0.
    planes[0] = {width, height, EkcSample1Byte};
    switch (format) {
    case EK_PIXFMT_YUV420P:
    case EK_PIXFMT_YUV422P: {
        const uint32_t chromaRows = format == EK_PIXFMT_YUV420P ? halfHeight : height;
        planes[1] = planes[2] = {halfWidth, chromaRows, EkcSample1Byte};
        return 3;
    }
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21:
        planes[1] = {halfWidth, halfHeight, EkcSample2Bytes};
        return 2;
    case EK_PIXFMT_GRAY8:
        return 1;
    case EK_PIXFMT_ARGB:
    case EK_PIXFMT_RGBA:
    case EK_PIXFMT_BGRA:
        planes[0].sampleKind = EkcSample4Bytes;
        return 1;
    default:
        return 0;
    }
}
