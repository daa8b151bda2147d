#pragma once

// Where a component's gradient and image lie around a glyph (layout units).
#include "engine/text/EkPlatformTextLayout.h"
#include "engine/text/glyphs/EkRectF.h"

// The glyph's width by the font's whole line height, grown by `margin`:
// the same band for every glyph of a line.
SEkRectF EkGlyphGradientRect(const CEkPlatformTextLayout::GlyphInfo& glyph, float ascent,
                             float descent, float margin);
// The start and end of a gradient at `angle` degrees (counter-clockwise on
// screen from +x) through the rectangle's centre, on its border.
void EkGradientEndPoints(const SEkRectF& rect, float angle, float start[2], float end[2]);
// An image of that size placed from the glyph's left edge over the line
// height (or the glyph's own box when taller), keeping its aspect ratio.
SEkRectF EkGlyphImageRect(int imageWidth, int imageHeight,
                          const CEkPlatformTextLayout::GlyphInfo& glyph, float ascent,
                          float descent, float margin);
