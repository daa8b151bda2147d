/*
 * Converts rectangles and points between size and centre, integer edges, ratio-scaled float edges
 * and normalised device coordinates. A size and centre becomes integer edges first, and scaling
 * then works on those edges, so the canvas and render mappings share one rounding rule. The pixel
 * conversions halve the size in the same way, which puts pixel coordinate 0 on the left or top
 * edge of the bounds. Nothing is stored between calls.
 */
#include "engine/render/image/EkVideoFrameRect.h"

#include <cmath>

namespace {

// The terms are compared unreduced, so 2/2 counts as one. So does 0/0, which canvasScale therefore
// never divides.
bool isOne(const SEkRational& ratio)
{
    return ratio.num == ratio.den;
}

float quotient(const SEkRational& ratio)
{
    return float(ratio.num) / float(ratio.den);
}

// Canvas units per frame pixel, each way.
struct SScale {
    float x = 1.0f;
    float y = 1.0f;
};

SScale canvasScale(const SEkRational& pixelAspectRatio, const SEkRational& proxyScale)
{
    SScale scale;
    if (!isOne(proxyScale)) {
        // The inverse of the ratio: at a proxy scale of 1/2 each frame pixel covers 2 canvas
        // units.
        const float unproxied = float(proxyScale.den) / float(proxyScale.num);
        scale.x = unproxied;
        scale.y = unproxied;
    }
    if (!isOne(pixelAspectRatio))
        scale.x *= quotient(pixelAspectRatio);
    return scale;
}

} // namespace

SEkIntBounds EkVideoFrameRectToBounds(const SEkImagePosition& rect)
{
    SEkIntBounds bounds;
    // The far edge comes from the near one plus the size, so the size survives the halving: width
    // 5 centred on 0 spans -2 to 3.
    bounds.left = rect.centerX - rect.width / 2;
    bounds.right = bounds.left + rect.width;
    bounds.top = rect.centerY + rect.height / 2;
    bounds.bottom = bounds.top - rect.height;
    return bounds;
}

SEkRect EkBoundsToScaledBounds(const SEkIntBounds& bounds, const SEkRational& pixelAspectRatio,
                               const SEkRational& proxyScale)
{
    const SScale scale = canvasScale(pixelAspectRatio, proxyScale);
    return {float(bounds.left) * scale.x, float(bounds.top) * scale.y,
            float(bounds.right) * scale.x, float(bounds.bottom) * scale.y};
}

SEkRect EkVideoFrameRectToScaledBounds(const SEkImagePosition& rect,
                                       const SEkRational& pixelAspectRatio,
                                       const SEkRational& proxyScale)
{
    return EkBoundsToScaledBounds(EkVideoFrameRectToBounds(rect), pixelAspectRatio, proxyScale);
}

float EkPixelXToCanvasX(float x, const SEkImagePosition& rect)
{
    return x - float(rect.width / 2) + float(rect.centerX);
}

float EkPixelYToCanvasY(float y, const SEkImagePosition& rect)
{
    return float(rect.height / 2) - y + float(rect.centerY);
}

float EkPixelXToScaledCanvasX(float x, const SEkImagePosition& rect,
                              const SEkRational& pixelAspectRatio, const SEkRational& proxyScale)
{
    return EkPixelXToCanvasX(x, rect) * canvasScale(pixelAspectRatio, proxyScale).x;
}

float EkPixelYToScaledCanvasY(float y, const SEkImagePosition& rect, const SEkRational& proxyScale)
{
    // The pixel aspect ratio acts on x alone, so 1/1 can be passed for it here.
    return EkPixelYToCanvasY(y, rect) * canvasScale(SEkRational{1, 1}, proxyScale).y;
}

float EkNdcToBoundsX(float x, const SEkRect& bounds)
{
    return (bounds.right - bounds.left) * ((x + 1.0f) * 0.5f) + bounds.left;
}

float EkNdcToBoundsY(float y, const SEkRect& bounds)
{
    return (bounds.top - bounds.bottom) * ((y + 1.0f) * 0.5f) + bounds.bottom;
}

float EkBoundsToNdcX(float x, const SEkRect& bounds)
{
    // Inverse of EkNdcToBoundsX. The bounds need a width other than zero, as it is the divisor.
    return (x - bounds.left) / (bounds.right - bounds.left) * 2.0f - 1.0f;
}

float EkBoundsToNdcY(float y, const SEkRect& bounds)
{
    return (y - bounds.bottom) / (bounds.top - bounds.bottom) * 2.0f - 1.0f;
}

SEkImagePosition EkMapFrameRectToRender(const SEkImagePosition& rect,
                                        const SEkRational& framePixelAspectRatio,
                                        const SEkRational& frameProxyScale,
                                        const SEkRational& renderPixelAspectRatio,
                                        const SEkRational& renderProxyScale)
{
    const SEkIntBounds bounds = EkVideoFrameRectToBounds(rect);
    // Undoes the frame's ratios and applies the render's: a frame at proxy scale 1/2 rendered at
    // full scale with square pixels gives 2. Unlike canvasScale, this divides every ratio, so 0/0
    // would give NaN.
    const float sx = quotient(framePixelAspectRatio) / quotient(frameProxyScale) /
                     quotient(renderPixelAspectRatio) * quotient(renderProxyScale);
    const float sy = quotient(renderProxyScale) / quotient(frameProxyScale);
    // A thousandth of slack keeps rounding noise from widening the span.
    constexpr float kSlack = 0.001f;
    // Edges round outwards so that partly covered pixels count. With the slack, a left edge of
    // 2.9995 becomes 3 and a right edge of 3.0005 stays 3 instead of 4.
    const int32_t left = int32_t(std::floor(float(bounds.left) * sx + kSlack));
    int32_t right = int32_t(std::ceil(float(bounds.right) * sx - kSlack));
    const int32_t bottom = int32_t(std::floor(float(bounds.bottom) * sy + kSlack));
    int32_t top = int32_t(std::ceil(float(bounds.top) * sy - kSlack));
    // An empty or very thin rectangle can collapse: zero width at 3 gives 3 for both edges, and
    // right is then moved to 4.
    if (right <= left)
        right = left + 1;
    if (top <= bottom)
        top = bottom + 1;
    SEkImagePosition mapped;
    mapped.width = right - left;
    mapped.height = top - bottom;
    // The centre is chosen so that EkVideoFrameRectToBounds returns these same edges: left 3 and
    // width 5 give centre 5, and 5 - 2 is 3 again.
    mapped.centerX = left + mapped.width / 2;
    mapped.centerY = top - mapped.height / 2;
    return mapped;
}

bool EkIsSameVideoFrameRect(const SEkImagePosition& a, const SEkImagePosition& b)
{
    return a.width == b.width && a.height == b.height && a.centerX == b.centerX &&
           a.centerY == b.centerY;
}

SEkRect EkVideoFrameScaledBounds(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    SEkRational pixelAspectRatio, proxyScale;
    frame->GetImagePosition(&rect);
    frame->GetPixelAspectRatio(&pixelAspectRatio);
    frame->GetProxyScale(&proxyScale);
    return EkVideoFrameRectToScaledBounds(rect, pixelAspectRatio, proxyScale);
}
