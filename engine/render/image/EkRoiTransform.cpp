/*
 * Turns two regions and a progress value into one scale, anchor and translation. The values of
 * both ends are worked out in full and then blended, so it is the scale that moves linearly and
 * not the region's size. The check against the source only logs and leaves the result alone.
 */
#include "engine/render/image/EkRoiTransform.h"

#include "engine/core/log/EkMessageLogger.h"

namespace {

// At p = 0 the start value alone, whatever the end value is.
float lerp(float a, float b, float p)
{
    // Without the test an infinite b, as an end region of zero width gives, would turn (b - a) * 0
    // into NaN.
    return p == 0.0f ? a : a + (b - a) * p;
}

float centreX(const SEkRect& r)
{
    return (r.left + r.right) * 0.5f;
}

float centreY(const SEkRect& r)
{
    return (r.top + r.bottom) * 0.5f;
}

void reportOutside(const char* which, const SEkRect& region, const SEkRect& source)
{
    // With y up, top is the larger value, so its comparison runs the other way from left's.
    if (region.left < source.left - 1.0f || region.right > source.right + 1.0f ||
        region.top > source.top + 1.0f || region.bottom < source.bottom - 1.0f)
        ekWarning("The %s region of interest (%g, %g, %g, %g) exceeds the source (%g, %g, %g, %g)",
                  which, region.left, region.top, region.right, region.bottom, source.left,
                  source.top, source.right, source.bottom);
}

} // namespace

SEkRoiTransform EkComputeRoiTransform(const SEkRect& source, const SEkRect& output,
                                      const SEkRect& start, const SEkRect& end, float p)
{
    reportOutside("start", start, source);
    reportOutside("end", end, source);
    const float outputWidth = output.right - output.left;
    const float outputHeight = output.top - output.bottom;
    SEkRoiTransform t;
    // Halfway from a region 100 wide to one 50 wide, an output 100 wide gets lerp(1, 2, 0.5) =
    // 1.5; the mean width of 75 would give 1.33.
    t.scaleX =
        lerp(outputWidth / (start.right - start.left), outputWidth / (end.right - end.left), p);
    t.scaleY =
        lerp(outputHeight / (start.top - start.bottom), outputHeight / (end.top - end.bottom), p);
    t.anchorX = lerp(centreX(start), centreX(end), p);
    t.anchorY = lerp(centreY(start), centreY(end), p);
    t.translationX = lerp(centreX(output) - centreX(start), centreX(output) - centreX(end), p);
    t.translationY = lerp(centreY(output) - centreY(start), centreY(output) - centreY(end), p);
    return t;
}
