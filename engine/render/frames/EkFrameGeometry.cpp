/*
 * Geometry helpers for fitting frames into an output. One part compares display aspects to tell
 * whether a frame needs converting, and whether its shape is nearly right anyway. Another computes
 * the upright, cropped size of a turned picture. The last expresses a source-to-destination
 * rectangle pair as scale, centre and offset, and blends two such mappings for animation.
 */
#include "engine/render/frames/EkFrameGeometry.h"

#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>
#include <cmath>

namespace {

// Counts outside 0 to 3 are not wrapped: 5 is treated as upright, not as 1.
bool turnsSideways(int32_t quarterTurns)
{
    return quarterTurns == 1 || quarterTurns == 3;
}

double ratioOf(const SEkRational& ratio)
{
    return double(ratio.num) / double(ratio.den);
}

// A rounded length made even by going up.
uint32_t roundedEvenUp(float length)
{
    // 606.6 rounds to 607 and then goes up to 608, while 606.4 rounds to 606 and stays.
    const long rounded = std::lround(length);
    return uint32_t(rounded + (rounded & 1));
}

// The source needs a width and height other than zero, as both scales divide by them.
SEkRectMapping mappingOf(const SEkRect& destination, const SEkRect& source)
{
    SEkRectMapping mapping;
    mapping.scaleX = (destination.right - destination.left) / (source.right - source.left);
    mapping.scaleY = (destination.top - destination.bottom) / (source.top - source.bottom);
    mapping.sourceCenterX = (source.left + source.right) * 0.5f;
    mapping.sourceCenterY = (source.top + source.bottom) * 0.5f;
    mapping.offsetX = (destination.left + destination.right) * 0.5f - mapping.sourceCenterX;
    mapping.offsetY = (destination.top + destination.bottom) * 0.5f - mapping.sourceCenterY;
    return mapping;
}

// One unit of slack on each side keeps small rounding differences from counting as outside.
bool reachesOutside(const SEkRect& bounds, const SEkRect& rect)
{
    return rect.left < bounds.left - 1.0f || rect.right > bounds.right + 1.0f ||
           rect.top > bounds.top + 1.0f || rect.bottom < bounds.bottom - 1.0f;
}

float interpolated(float start, float end, float progress)
{
    return start + (end - start) * progress;
}

} // namespace

bool EkCompareFrameGeometry(IEkVideoFrame* frame, const SEkVideoResolution& output, bool exact,
                            bool* sameAspect)
{
    const SEkDisplayAspectTarget target{int32_t(output.imageWidth), int32_t(output.imageHeight),
                                        output.imagePAR, output.proxyScale};
    return EkIsDisplayAspectClose(frame, target, exact, sameAspect);
}

bool EkIsDisplayAspectClose(IEkVideoFrame* frame, const SEkDisplayAspectTarget& target, bool strict,
                            bool* close)
{
    // Cleared up front, so an exact match leaves it false as well; callers must look at the return
    // value first.
    if (close)
        *close = false;
    SEkImagePosition rect;
    SEkRational ratio, proxy;
    frame->GetImagePosition(&rect);
    frame->GetPixelAspectRatio(&ratio);
    frame->GetProxyScale(&proxy);
    const int32_t rotation = frame->GetDisplayRotation();
    if (rect.width == target.width && rect.height == target.height &&
        ratio == target.pixelAspectRatio && proxy == target.proxyScale && rotation == 0)
        return false;
    // A 1440x1080 frame with pixel aspect ratio 4/3 gives 4/3 * 1440 / 1080, about 1.78; a
    // sideways turn inverts that to about 0.56.
    double frameAspect = ratioOf(ratio) * rect.width / rect.height;
    if (turnsSideways(rotation))
        frameAspect = 1.0 / frameAspect;
    const double targetAspect =
        ratioOf(target.pixelAspectRatio) * target.width / double(target.height);
    // Proxy scale has no part in the aspects, so a frame differing in it alone still needs
    // converting but counts as close.
    if (close && !strict && std::fabs(frameAspect - targetAspect) <= 0.05)
        *close = true;
    return true;
}

void EkComputeRotatedFitSize(uint32_t width, uint32_t height, int32_t quarterTurns,
                             const SEkRational* aspectRatio, SEkVideoResolution* output)
{
    if (turnsSideways(quarterTurns))
        std::swap(width, height);
    if (aspectRatio && aspectRatio->num > 0 && aspectRatio->den > 0) {
        const float ratio = float(aspectRatio->num) / float(aspectRatio->den);
        // The side that is too long is cut and the other kept: 1920x1080 at 9:16 keeps height 1080
        // and gets width 607.5, rounded to 608. The minimum matters because rounding up could
        // otherwise pass the picture's own edge.
        if (float(width) / float(height) >= ratio)
            width = std::min(width, roundedEvenUp(float(height) * ratio));
        else
            height = std::min(height, roundedEvenUp(float(width) / ratio));
    }
    *output = SEkVideoResolution();
    output->imageWidth = width;
    output->imageHeight = height;
}

void EkInterpolateRectMapping(const SEkRect& bounds, const SEkRect& destination,
                              const SEkRect& sourceStart, const SEkRect& sourceEnd, float progress,
                              SEkRectMapping* mapping)
{
    const SEkRectMapping start = mappingOf(destination, sourceStart);
    *mapping = start;
    mapping->outsideBounds = reachesOutside(bounds, sourceStart);
    if (progress == 0.0f)
        return;
    const SEkRectMapping end = mappingOf(destination, sourceEnd);
    // The mapping's terms are blended, not the rectangles. If the source narrows from 100 to 50
    // for a destination of 100, the scale goes from 1 to 2 and is 1.5 halfway, whereas a 75 wide
    // source would give 1.33.
    mapping->scaleX = interpolated(start.scaleX, end.scaleX, progress);
    mapping->scaleY = interpolated(start.scaleY, end.scaleY, progress);
    mapping->sourceCenterX = interpolated(start.sourceCenterX, end.sourceCenterX, progress);
    mapping->sourceCenterY = interpolated(start.sourceCenterY, end.sourceCenterY, progress);
    mapping->offsetX = interpolated(start.offsetX, end.offsetX, progress);
    mapping->offsetY = interpolated(start.offsetY, end.offsetY, progress);
    // Either end reaching outside is enough, whatever the progress in between.
    mapping->outsideBounds = mapping->outsideBounds || reachesOutside(bounds, sourceEnd);
}
