/*
 * Works out where a gradient or an image lies around a glyph. The vertical extent comes from the
 * font's ascent and descent about the glyph's origin; only the image rectangle also stretches to a
 * glyph box that reaches further.
 */
#include "engine/text/glyphs/EkGlyphFillGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

} // namespace

SEkRectF EkGlyphGradientRect(const CEkPlatformTextLayout::GlyphInfo& glyph, float ascent,
                             float descent, float margin)
{
    SEkRectF rect{glyph.boundingRect.x, glyph.originY - ascent, glyph.boundingRect.width,
                  ascent + descent};
    return margin > 0.0f ? rect.grown(margin) : rect;
}

void EkGradientEndPoints(const SEkRectF& rect, float angle, float start[2], float end[2])
{
    double b = std::fmod(double(angle), 360.0);
    if (b < 0.0)
        b += 360.0;
    // Angles above 180 are folded onto the opposite direction and mirrored at the end, so the
    // cases cover just the top, right and left sides. For a 100 by 50 rectangle the diagonal is
    // about 26.6 degrees: 90 meets the top with dx 0, dy -25, and 270 folds to 90 and mirrors to
    // dy 25, the bottom.
    const double c = b > 180.0 ? b - 180.0 : b;
    const double halfWidth = rect.width / 2.0;
    const double halfHeight = rect.height / 2.0;
    const double diagonal = std::atan2(double(rect.height), double(rect.width)) / kDegrees;
    double dx, dy;
    if (c > diagonal && c < 180.0 - diagonal) {
        dx = halfHeight / std::tan(c * kDegrees);
        dy = -halfHeight;
    }
    else if (c <= diagonal) {
        dx = halfWidth;
        dy = -halfWidth * std::tan(c * kDegrees);
    }
    else {
        dx = -halfWidth;
        dy = halfWidth * std::tan(c * kDegrees);
    }
    if (b > 180.0) {
        dx = -dx;
        dy = -dy;
    }
    const double cx = rect.x + halfWidth;
    const double cy = rect.y + halfHeight;
    end[0] = float(cx + dx);
    end[1] = float(cy + dy);
    start[0] = float(cx - dx);
    start[1] = float(cy - dy);
}

SEkRectF EkGlyphImageRect(int imageWidth, int imageHeight,
                          const CEkPlatformTextLayout::GlyphInfo& glyph, float ascent,
                          float descent, float margin)
{
    const SEkTextRect& box = glyph.boundingRect;
    const float top = std::min(glyph.originY - ascent, box.y) - margin;
    const float bottom = std::max(glyph.originY + descent, box.y + box.height) + margin;
    const float height = bottom - top;
    // Width follows from height: a 200 by 100 image over a height of 60 becomes 120 wide, whatever
    // the glyph's width.
    const float width = imageHeight > 0 ? height * float(imageWidth) / float(imageHeight) : 0.0f;
    return {box.x - margin, top, width, height};
}
