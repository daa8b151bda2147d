/*
 * Combines, maps and crops float rectangles whose y axis points up, and computes the scale factors
 * for showing a source in a target. The set operations follow from that axis: an overlap takes the
 * larger bottom and the smaller top, a union the reverse. The two cropping methods first compare
 * the rectangle's own ratio with the wanted one, then change the side that is too long; they write
 * to the result and leave the edges they don't touch to this rectangle's values or the ratio.
 */
#include "engine/core/geometry/EkRect.h"

#include "engine/core/geometry/EkTransform.h"

#include <algorithm>

SEkRect SEkRect::adjusted(float dLeft, float dBottom, float dRight, float dTop) const
{
    return SEkRect{left + dLeft, top + dTop, right + dRight, bottom + dBottom};
}

bool SEkRect::intersects(const SEkRect& other) const
{
    // Strict comparisons: rectangles that only share an edge do not intersect, and neither does an
    // empty one with anything.
    return std::max(left, other.left) < std::min(right, other.right) &&
           std::max(bottom, other.bottom) < std::min(top, other.top);
}

SEkRect SEkRect::intersected(const SEkRect& other) const
{
    const SEkRect r{std::max(left, other.left), std::min(top, other.top),
                    std::min(right, other.right), std::max(bottom, other.bottom)};
    return r.left >= r.right || r.bottom >= r.top ? SEkRect() : r;
}

SEkRect SEkRect::united(const SEkRect& other) const
{
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    return SEkRect{std::min(left, other.left), std::max(top, other.top),
                   std::max(right, other.right), std::min(bottom, other.bottom)};
}

SEkRect SEkRect::mapped(const CEkTransform& transform) const
{
    const CEkPointF corners[4] = {
        transform.map(CEkPointF(left, top)), transform.map(CEkPointF(left, bottom)),
        transform.map(CEkPointF(right, bottom)), transform.map(CEkPointF(right, top))};
    // Seeded from a mapped corner; starting from the all-zero default would pull the origin into
    // the bounds.
    SEkRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const CEkPointF& p : corners) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.bottom = std::min(r.bottom, p.y);
        r.top = std::max(r.top, p.y);
    }
    return r;
}

void SEkRect::fitAspectRatio(float numerator, float denominator, SEkRect* result) const
{
    const float w = right - left;
    const float h = top - bottom;
    const float ratio = numerator / denominator;
    *result = *this;
    // Too wide, so the sides are trimmed: 200 x 100 at ratio 1 loses (200 - 100) / 2 = 50 left and
    // right.
    if (w / h >= ratio) {
        const float trim = (w - ratio * h) / 2.0f;
        result->left = left + trim;
        result->right = right - trim;
    }
    else {
        const float trim = (h - w / ratio) / 2.0f;
        result->bottom = bottom + trim;
        result->top = top - trim;
    }
}

void SEkRect::panAndScan(float numerator, float denominator, float position, float factor,
                         SEkRect* result) const
{
    const float w = right - left;
    const float h = top - bottom;
    const float ratio = numerator / denominator;
    const float q = (position + 1.0f) * 0.5f;
    if (w / h >= ratio) {
        // The factor blends the width from the fitted one to the full one, and the height follows
        // from the ratio. For 200 x 100 at ratio 1, factor 1 gives 200 x 200; the spare height is
        // then negative, -100, and position 0 puts half of it on each side, so the result reaches
        // 50 beyond both top and bottom.
        const float newWidth = (w - ratio * h) * factor + ratio * h;
        const float newHeight = newWidth / ratio;
        result->left = left + (w - newWidth) / 2.0f;
        result->right = right - (w - newWidth) / 2.0f;
        result->bottom = bottom + (h - newHeight) * (1.0f - q);
        result->top = result->bottom + newHeight;
    }
    else {
        const float newHeight = (h - w / ratio) * factor + w / ratio;
        const float newWidth = newHeight * ratio;
        result->bottom = bottom + (h - newHeight) / 2.0f;
        result->top = top - (h - newHeight) / 2.0f;
        result->left = left + (w - newWidth) * (1.0f - q);
        result->right = result->left + newWidth;
    }
}

void EkComputeFillModeScale(int targetWidth, int targetHeight, int mode, int sourceWidth,
                            int sourceHeight, const SEkRational& pixelAspectRatio, float* sx,
                            float* sy)
{
    const float displayWidth =
        float(pixelAspectRatio.num) / float(pixelAspectRatio.den) * float(sourceWidth);
    // Both factors are source over target: 200 x 100 with square pixels in 100 x 100 gives 2 and
    // 1, so mode 1 yields 1 for both axes and the default 2.
    const float kx = displayWidth / float(targetWidth);
    const float ky = float(sourceHeight) / float(targetHeight);
    switch (mode) {
    case 1: // fit
        *sx = *sy = std::min(kx, ky);
        break;
    case 2: // stretch
        *sx = kx;
        *sy = ky;
        break;
    default: // fill
        *sx = *sy = std::max(kx, ky);
        break;
    }
}
