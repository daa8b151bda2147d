/*
 * Turns frame bounds, settings and times into plain numbers, keeping no state between calls. A fit
 * yields scales and offsets that the caller folds into a transform; the same transform type then
 * yields either a matrix for a positioned draw or texture coordinates for a wrapped one. Scissor,
 * cover scale and slot window are independent calculations. Bounds passed in need a non-zero width
 * and height, because the sizes serve as divisors.
 */
#include "engine/effects/geometry/EkGpuPositionerGeometry.h"

#include "engine/core/geometry/EkTransform.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One tolerance serves degrees, scale differences and region values alike.
constexpr float kTransformEpsilon = 0.001f;

// Where the line through `point` along `direction` meets the ray from the
// origin through `ray`; false when they are parallel.
bool intersectWithRay(const CEkPointF& point, const CEkPointF& direction, const CEkPointF& ray,
                      CEkPointF* hit)
{
    // point + s * direction = t * ray
    const float det = direction.x * (-ray.y) - direction.y * (-ray.x);
    // Parallel lines give a determinant of zero, which the division below could not take; `hit`
    // then stays unwritten.
    if (std::fabs(det) < 1e-12f)
        return false;
    const float t = (direction.x * (-point.y) - direction.y * (-point.x)) / det;
    *hit = CEkPointF(t * ray.x, t * ray.y);
    return true;
}

} // namespace

SEkPositionerFit EkPositionerFit(const SEkRect& frame, int32_t displayRotation,
                                 const SEkRect& output, int32_t fill, float pan, float scan)
{
    SEkPositionerFit fit;
    float fw = frame.right - frame.left, fh = frame.top - frame.bottom;
    const float cx = (frame.left + frame.right) * 0.5f, cy = (frame.top + frame.bottom) * 0.5f;
    const float ow = output.right - output.left, oh = output.top - output.bottom;
    // Swapped before the scales are taken: a 1920 x 1080 frame turned sideways is fitted as 1080 x
    // 1920.
    if (displayRotation == 1 || displayRotation == 3)
        std::swap(fw, fh);
    const float sx = ow / fw, sy = oh / fh;
    // Brings the frame's centre to the origin; bounds already centred there give 0.
    fit.offsetX = -cx;
    fit.offsetY = -cy;
    switch (fill) {
    case EkPositionerFillAspectFit:
        fit.scaleX = fit.scaleY = std::min(sx, sy);
        break;
    case EkPositionerFillStretch:
        fit.scaleX = sx;
        fit.scaleY = sy;
        break;
    case EkPositionerFillPanAndScan: {
        // Scan runs from the whole frame visible (0) to the output covered (1). A 1920 x 1080
        // frame on 1080 x 1080 has scales 0.5625 and 1; scan 0.5 gives 0.78125, a width of 1500,
        // and so 210 units of overflow on each side for the pan to use.
        const float low = std::min(sx, sy), high = std::max(sx, sy);
        const float s = low + (high - low) * scan;
        fit.scaleX = fit.scaleY = s;
        // The pan moves the picture along the axis on which it overflows.
        if (fw / fh >= ow / oh)
            fit.offsetX = (s * fw - ow) * 0.5f * -pan;
        else
            fit.offsetY = (s * fh - oh) * 0.5f * -pan;
        break;
    }
    // Also drops the centring offsets set above, so None and unknown values return scale 1 and
    // offset 0.
    default:
        fit = SEkPositionerFit();
        break;
    }
    return fit;
}

CEkMatrix4x4 EkPositionerMvp(const SEkRect& output, const SEkPositionerTransform& transform,
                             const CEkMatrix4x4& correction)
{
    CEkMatrix4x4 mvp;
    mvp.ortho(output.left, output.right, output.bottom, output.top, -1.0f, 1.0f);
    // Calls apply to a point in reverse: it is moved by minus the anchor, scaled, turned, moved
    // back with the translation, then projected. Reordering them would shift the pivot.
    mvp.translate(transform.translateX + transform.anchorX,
                  transform.translateY + transform.anchorY);
    if (std::fabs(transform.rotation) > kTransformEpsilon)
        mvp.rotate(transform.rotation, 0.0f, 0.0f, 1.0f);
    if (std::fabs(transform.scaleX - 1.0f) > kTransformEpsilon ||
        std::fabs(transform.scaleY - 1.0f) > kTransformEpsilon)
        mvp.scale(transform.scaleX, transform.scaleY);
    mvp.translate(-transform.anchorX, -transform.anchorY);
    return correction.isIdentity() ? mvp : correction * mvp;
}

bool EkPositionerHasRegion(const std::array<float, 4>& region)
{
    // Magnitudes are compared, so negative coordinates count as set too.
    return std::any_of(region.begin(), region.end(),
                       [](float value) { return std::fabs(value) > kTransformEpsilon; });
}

SXraScissorRect EkPositionerScissor(const SEkImagePosition& rect,
                                    const std::array<float, 4>& region)
{
    const int32_t w = rect.width, h = rect.height;
    const SEkIntBounds ints = EkVideoFrameRectToBounds(rect);
    const SEkRect bounds{float(ints.left), float(ints.top), float(ints.right), float(ints.bottom)};
    const float x0 = EkNdcToBoundsX(region[0], bounds), x1 = EkNdcToBoundsX(region[2], bounds);
    const float y0 = EkNdcToBoundsY(region[3], bounds), y1 = EkNdcToBoundsY(region[1], bounds);
    // The cast drops fractions, so a region narrower than one pixel becomes 0 and takes the full
    // width below, just as a reversed one does.
    int32_t width = int32_t(x1 - x0), height = int32_t(y1 - y0);
    width = std::min(width <= 0 ? w : width, w);
    height = std::min(height <= 0 ? h : height, h);
    // Moves from canvas coordinates to an origin at the lower left corner. With w 1920, centerX 0,
    // x0 -480 and x1 480, the width is 960 and x is 480. Starts before the edge are held at 0.
    int32_t x = std::max(w / 2 + int32_t(x0) - rect.centerX, 0);
    int32_t y = std::max(h / 2 + int32_t(y0) - rect.centerY, 0);
    if (x >= w)
        x = 0;
    if (y >= h)
        y = 0;
    // From the bottom edge to the render API's rows from the top; a
    // rectangle reaching above the top is cut there by the device.
    return SXraScissorRect{x, h - y - height, width, height};
}

float EkPositionerCoverScale(const SEkRect& frame, const SEkRect& target, float degrees)
{
    const float fw = frame.right - frame.left, fh = frame.top - frame.bottom;
    const float ow = target.right - target.left, oh = target.top - target.bottom;
    const int32_t turns = int32_t(degrees);
    if (turns % 180 == 0)
        return std::max(oh / fh, ow / fw);
    // A quarter turn exchanges the frame's sides: 1920 x 1080 on a target of the same size needs
    // max(1080 / 1920, 1920 / 1080), about 1.78.
    if (turns % 90 == 0)
        return std::max(oh / fw, ow / fh);
    CEkTransform rotation;
    rotation.rotate(degrees);
    const CEkPointF topLeft = rotation.map(CEkPointF(-fw / 2, fh / 2));
    const CEkPointF topRight = rotation.map(CEkPointF(fw / 2, fh / 2));
    const CEkPointF bottomLeft = rotation.map(CEkPointF(-fw / 2, -fh / 2));
    const CEkPointF leftEdge(bottomLeft.x - topLeft.x, bottomLeft.y - topLeft.y);
    const CEkPointF topEdge(topRight.x - topLeft.x, topRight.y - topLeft.y);
    float scale = 0.0f;
    // Each ray from the centre to a target corner shows how far an edge must move out to reach
    // that corner, and the largest ratio wins. Two edges and two corners suffice because the
    // others mirror them through the origin, so the target must be centred there. A 2 x 2 frame at
    // 45 degrees on a 2 x 2 target is hit at x 0.707, giving 1.414.
    for (const CEkPointF& edge : {leftEdge, topEdge})
        for (const CEkPointF& corner :
             {CEkPointF(target.left, target.top), CEkPointF(target.right, target.top)}) {
            CEkPointF hit;
            if (intersectWithRay(topLeft, edge, corner, &hit) && std::fabs(hit.x) > 1e-6f)
                scale = std::max(scale, std::fabs(ow * 0.5f) / std::fabs(hit.x));
        }
    return scale;
}

bool EkPositionerWrapTexCoords(const SEkPositionerTransform& transform, float aspect,
                               float outputWidth, float outputHeight, bool bottomUp,
                               std::array<CEkPointF, 4>* coordinates)
{
    const float tx = transform.translateX / outputWidth, ty = transform.translateY / outputHeight;
    const float ax = transform.anchorX / outputWidth, ay = transform.anchorY / outputHeight;
    CEkTransform placement;
    placement.translate(tx * aspect + ax, ty + ay);
    if (std::fabs(transform.rotation) > kTransformEpsilon)
        placement.rotate(transform.rotation);
    placement.scale(transform.scaleX, transform.scaleY);
    placement.translate(-ax, -ay);
    bool invertible = false;
    // The inverse leads from output corners back to the picture. At scale 0.5 about the centre the
    // coordinates run from -0.5 to 1.5, which is what makes the wrap show.
    const CEkTransform inverse = placement.inverted(&invertible);
    if (!invertible)
        return false;
    const CEkPointF corners[4] = {
        {-aspect / 2, 0.5f}, {-aspect / 2, -0.5f}, {aspect / 2, 0.5f}, {aspect / 2, -0.5f}};
    for (size_t i = 0; i < 4; ++i) {
        const CEkPointF p = inverse.map(corners[i]);
        (*coordinates)[i] =
            CEkPointF((p.x + aspect / 2) / aspect, bottomUp ? p.y + 0.5f : 1.0f - (p.y + 0.5f));
    }
    return true;
}

SEkSlotWindow EkPositionerSlotWindow(int64_t start, int64_t end, double in, double out)
{
    SEkSlotWindow window{start, end};
    // The end is cut first because `in` is checked against the shortened length. Range 1000 to
    // 5000 with in 500 and out 3000 gives 1500 to 4000; an offset outside its limits is ignored.
    if (out > in && out <= double(end - start))
        window.end = start + int64_t(out);
    if (in > 0 && in < double(window.end - start))
        window.start = start + int64_t(in);
    return window;
}
