#pragma once

#include "engine/core/geometry/EkRect.h"
#include "engine/core/text/EkString.h"

struct SEkCaptionLayoutInfo;

// A w by h rectangle placed at (x, y): horizontal code 1 starts at x, 2 ends
// at x, others centre on x; vertical code 1 puts the bottom at y, 2 the top,
// others centre on y.
SEkRect EkPlaceRectAtAnchor(float width, float height, float x, float y, int alignX, int alignY);

// The typographic box of a frame caption's text fitted into textFrame, and
// its glyph box in *glyphBox; both widened by the outline (or the complex
// render's margins). All zero when the frame is empty or nothing lays out.
SEkRect EkMeasureFrameCaptionText(const CEkString& text, const SEkCaptionLayoutInfo& info,
                                  const SEkRect& textFrame, float outlineWidth, SEkRect* glyphBox);

// The same boxes for a free caption, placed at its anchor point.
SEkRect EkMeasureCaptionText(const CEkString& text, const SEkCaptionLayoutInfo& info,
                             float outlineWidth, SEkRect* glyphBox);
