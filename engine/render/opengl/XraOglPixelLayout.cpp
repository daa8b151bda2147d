/*
 * Works out whether GL's pixel-store alignment and row length can describe rows of host memory,
 * and how large a copy with padded rows is.
 */
#include "engine/render/opengl/XraOglPixelLayout.h"

#include <limits>

namespace {

// Tried in this order: the common alignment first.
constexpr int32_t kAlignments[] = {4, 8, 2, 1};

int64_t roundUp(int64_t value, int64_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

} // namespace

SXraOglPixelLayout XraOglPixelLayout(int64_t rowBytes, int32_t stride, int32_t bytesPerPixel,
                                     bool rowLengths)
{
    if (stride < 0 || bytesPerPixel <= 0)
        return {};
    // Rows of 10 bytes with stride 12 match alignment 4, with stride 10 alignment 2.
    for (const int32_t alignment : kAlignments)
        if (roundUp(rowBytes, alignment) == stride)
            return {true, alignment, 0};
    if (!rowLengths || stride % bytesPerPixel != 0)
        return {};
    // For 40-byte rows with stride 64 and 4-byte pixels the row length becomes 16. The stride must
    // be a multiple of the alignment, or GL would pad further.
    for (const int32_t alignment : kAlignments)
        if (stride % alignment == 0)
            return {true, alignment, stride / bytesPerPixel};
    return {};
}

int32_t XraOglPackedImageBytes(int64_t rowBytes, int32_t height)
{
    // The product is formed in 64 bits, so the range test sees the true size: 10-byte rows and
    // height 5 give 60.
    const int64_t bytes = roundUp(rowBytes, 4) * height;
    return bytes > std::numeric_limits<int32_t>::max() ? -1 : int32_t(bytes);
}
