#include "engine/streaming/source/EkClipReadSize.h"

#include "engine/media/frames/EkFrameSizeHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

double ratioOf(const SEkRational& ratio)
{
    return ratio.num > 0 && ratio.den > 0 ? double(ratio.num) / double(ratio.den) : 1.0;
}

} // namespace

SEkVideoResolution EkClipReadSize(const SEkVideoStreamInfo& stream, int32_t extraRotation,
                                  const SEkVideoResolution& target, const SEkClipDrawing& drawing)
{
    SEkVideoResolution size = target;
    const bool quarterTurned = ((stream.displayRotation + extraRotation) & 1) != 0;
    size.imageWidth = uint32_t(quarterTurned ? stream.height : stream.width);
    size.imageHeight = uint32_t(quarterTurned ? stream.width : stream.height);
    size.imagePAR = stream.pixelAspectRatio;
    if (size.imageWidth == 0 || size.imageHeight == 0)
        return size;
    if (!drawing.fittedOnly) {
        // A reduced picture is one of the whole: its proxy scale says how far.
        SEkVideoResolution whole = size;
        whole.proxyScale = {1, 1};
        const SEkVideoResolution reduced = EkHalveToArea(whole, drawing.largestOwnArea);
        return reduced.imageWidth == size.imageWidth ? size : reduced;
    }
    if (target.imageWidth == 0 || target.imageHeight == 0)
        return size;

    // Shown sizes, square pixels: the stream's pixel aspect widens its coded
    // rows, which stand upright when the picture is turned.
    const double stretch = ratioOf(stream.pixelAspectRatio);
    const double shownWidth = quarterTurned ? size.imageWidth : size.imageWidth * stretch;
    const double shownHeight = quarterTurned ? size.imageHeight * stretch : size.imageHeight;
    // A fill is the largest drawing by aspect; pan and scan may zoom past it.
    const double fill = std::max(target.imageWidth * ratioOf(target.imagePAR) / shownWidth,
                                 target.imageHeight / shownHeight);
    const double scale = fill * std::max(1.0, double(drawing.scan));
    if (scale >= 1.0)
        return size;
    size.imageWidth = uint32_t(std::max(1.0, std::ceil(size.imageWidth * scale - 1e-6)));
    size.imageHeight = uint32_t(std::max(1.0, std::ceil(size.imageHeight * scale - 1e-6)));
    return size;
}
