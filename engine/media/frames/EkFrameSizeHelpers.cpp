/*
 * Works out picture sizes and frame-memory budgets by plain arithmetic, with no state kept between
 * calls. Fitting to a box applies one factor to both sides and so keeps the shape, up to rounding.
 * Proxy scaling treats the sides separately, so alignment and minimums can shift the shape
 * slightly. The pool budgets are computed in 32-bit unsigned numbers, which limits how far their
 * factors can grow.
 */
#include "engine/media/frames/EkFrameSizeHelpers.h"

#include <algorithm>

namespace {

// Rounds to nearest only from zero upwards, since the cast cuts toward zero: -2.6 would give -2.
int32_t roundHalfUp(double value)
{
    return int32_t(value + 0.5);
}

// A proxy side, aligned and raised to its minimum when the scale changed it.
uint32_t scaleSide(uint32_t side, const SEkRational& scale, int64_t alignment, int64_t minimum)
{
    // Adding half the denominator rounds to nearest. A width of 1366 at 1/2 gives 683, then 688 as
    // the next multiple of 16. An unchanged side returns before the alignment, so a scale of 1/1
    // keeps odd sizes.
    int64_t scaled = (int64_t(side) * scale.num + scale.den / 2) / scale.den;
    if (scaled == int64_t(side))
        return side;
    scaled = (scaled + alignment - 1) / alignment * alignment;
    return uint32_t(std::max(scaled, minimum));
}

} // namespace

SEkFrameSize EkComputeDownscaleSize(int32_t limitWidth, int32_t limitHeight, int32_t imageWidth,
                                    int32_t imageHeight)
{
    const SEkFrameSize fullSize{-1, -1};
    if (limitWidth < 0 || limitHeight < 0 || imageWidth < 0 || imageHeight < 0)
        return fullSize;
    const int32_t longSide = std::max(limitWidth, limitHeight);
    const int32_t shortSide = std::min(limitWidth, limitHeight);
    const bool landscape = imageWidth >= imageHeight;
    const double boxWidth = landscape ? longSide : shortSide;
    const double boxHeight = landscape ? shortSide : longSide;
    // The tighter side decides, and the cap at 1.0 prevents enlarging. An image of 3000 x 4000 in
    // a 1920 x 1080 limit gets the box 1080 x 1920, a gain of min(0.36, 0.48) and the size 1080 x
    // 1440.
    const double gain =
        std::min(1.0, std::min(boxWidth / double(imageWidth), boxHeight / double(imageHeight)));
    if (gain >= 1.0)
        return fullSize;
    return {roundHalfUp(imageWidth * gain), roundHalfUp(imageHeight * gain)};
}

SEkFrameSize EkComputeImageUploadSize(const SEkVideoResolution& video)
{
    const int32_t width = int32_t(video.imageWidth);
    const int32_t height = int32_t(video.imageHeight);
    // An empty size has nothing to scale; the product below would divide by 0.
    if (width == 0 || height == 0 || int64_t(width) * height >= 2073600)
        return {width, height};
    const bool landscape = width >= height;
    const double boxWidth = landscape ? 1920.0 : 1080.0;
    const double boxHeight = landscape ? 1080.0 : 1920.0;
    // Can enlarge or shrink: 1280 x 720 grows by 1.5 to 1920 x 1080, while 4000 x 400 shrinks by
    // 0.48 to 1920 x 192.
    const double scale = std::min(boxHeight / height, boxWidth / width);
    return {roundHalfUp(width * scale), roundHalfUp(height * scale)};
}

SEkVideoResolution EkScaleVideoResolution(const SEkVideoResolution& video,
                                          const SEkRational& proxyScale)
{
    SEkVideoResolution scaled = video;
    scaled.proxyScale = proxyScale;
    if (proxyScale.num <= 0 || proxyScale.den <= 0)
        return scaled;
    scaled.imageWidth = scaleSide(video.imageWidth, proxyScale, 16, 128);
    scaled.imageHeight = scaleSide(video.imageHeight, proxyScale, 4, 72);
    return scaled;
}

SEkVideoResolution EkHalveToArea(const SEkVideoResolution& video, uint64_t largestArea)
{
    SEkVideoResolution halved = video;
    if (halved.proxyScale.num <= 0 || halved.proxyScale.den <= 0)
        halved.proxyScale = {1, 1};
    bool changed = false;
    // With a limit of 2073600, 3840 x 2160 is halved once to 1920 x 1080, which equals the limit
    // and stops the loop; a scale of 1/1 becomes 1/2.
    while (largestArea > 0 && uint64_t(halved.imageWidth) * halved.imageHeight > largestArea &&
           (halved.imageWidth > 1 || halved.imageHeight > 1)) {
        halved.imageWidth = (halved.imageWidth + 1) / 2;
        halved.imageHeight = (halved.imageHeight + 1) / 2;
        halved.proxyScale.den *= 2;
        changed = true;
    }
    // If nothing was halved the input goes back untouched, even with a proxy scale that is not
    // positive.
    return changed ? halved : video;
}

uint64_t EkLargestOwnPictureArea(uint32_t processorPoolBytes)
{
    return processorPoolBytes / (3u * 4u);
}

uint32_t EkComputeFramePoolBudget(int32_t componentKind, uint32_t engineFlags)
{
    const bool anyLargeSize = engineFlags & (EkFramePool16K | EkFramePool8K | EkFramePool4K);
    // Larger frames leave room for fewer of them.
    uint32_t width = 1920, height = 1080, factor = 6;
    if (engineFlags & EkFramePool16K) {
        width = 15360, height = 8640, factor = 1;
    }
    else if (engineFlags & EkFramePool8K) {
        width = 7680, height = 4320, factor = 2;
    }
    else if (engineFlags & EkFramePool4K) {
        width = 3840, height = 2160, factor = 4;
    }
    // The largest result, 5 * 530841600 = 2654208000 for a 16K processor, fits in unsigned 32 bits
    // but not in signed ones. Check this before raising a factor or size.
    const uint32_t base = width * height * 4u;
    switch (componentKind) {
    case EkFramePoolVideoSource:
        return (factor + 3) * base;
    case EkFramePoolVideoProcessor:
        return (factor + (anyLargeSize ? 4 : 8)) * base;
    case EkFramePoolFileWriter:
        return base;
    default:
        return 0;
    }
}
