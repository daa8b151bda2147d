/*
 * Computes two framings of a still image in image units, with y up, then maps them to -1..1. The
 * public function builds the image's bounds, fits the timeline's aspect into them and derives a
 * smaller, raised box. The helpers then centre each box, shift it inside the bounds and normalise
 * it, in that order. The outputs are written only after the size checks pass.
 */
#include "engine/project/EkImageMotion.h"

#include "engine/project/EkTimelineSettings.h"

#include <utility>

namespace {

struct Box {
    double left, top, right, bottom;
};

Box centred(double x, double y, double width, double height)
{
    return {x - width / 2, y + height / 2, x + width / 2, y - height / 2};
}

// Moved, not resized, to lie inside the bounds.
Box inside(Box box, const Box& bounds)
{
    double dx = 0;
    if (box.left < bounds.left)
        dx = bounds.left - box.left;
    else if (box.right > bounds.right)
        dx = bounds.right - box.right;
    double dy = 0;
    if (box.top > bounds.top)
        dy = bounds.top - box.top;
    else if (box.bottom < bounds.bottom)
        dy = bounds.bottom - box.bottom;
    return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

SEkRect normalised(const Box& box, const Box& bounds)
{
    const double width = bounds.right - bounds.left;
    const double height = bounds.top - bounds.bottom;
    const auto x = [&](double v) { return float((v - bounds.left) / width * 2 - 1); };
    const auto y = [&](double v) { return float((v - bounds.bottom) / height * 2 - 1); };
    return {x(box.left), y(box.top), x(box.right), y(box.bottom)};
}

} // namespace

bool EkDefaultImageMotionRegions(int32_t width, int32_t height, int32_t rotation,
                                 const SEkVideoResolution& timeline, SEkRect* start, SEkRect* end)
{
    if (rotation % 2 != 0)
        std::swap(width, height);
    if (width <= 0 || height <= 0 || timeline.imageWidth == 0 || timeline.imageHeight == 0 ||
        timeline.imagePAR.num <= 0 || timeline.imagePAR.den <= 0)
        return false;
    // Integer halves; the right and bottom edges come from the full size, so an odd width keeps
    // its length: 5 runs from -2 to 3.
    const double left = -(width / 2);
    const double top = height / 2;
    const Box bounds{left, top, width + left, top - height};
    const double aspect = double(timeline.imageWidth) * timeline.imagePAR.num /
                          timeline.imagePAR.den / timeline.imageHeight;
    double fitWidth = width;
    double fitHeight = width / aspect;
    // A timeline narrower than the image fills the height instead of the width. A 4000x3000 image
    // on a 16:9 timeline stays at 4000x2250.
    if (aspect < double(width) / height) {
        fitWidth = aspect * height;
        fitHeight = height;
    }
    const double centreX = (bounds.left + bounds.right) / 2;
    const double centreY = (bounds.top + bounds.bottom) / 2;
    const Box first = centred(centreX, centreY, fitWidth, fitHeight);
    // For 1920x1080 on 16:9 this is 1536x864 centred at y 180; its top, 612, passes 540, so
    // inside() lowers it by 72.
    const Box last =
        centred(centreX, centreY + (bounds.top - centreY) / 3, fitWidth * 0.8, fitHeight * 0.8);
    *start = normalised(inside(first, bounds), bounds);
    *end = normalised(inside(last, bounds), bounds);
    return true;
}
