/*
 * Computes where laid-out text lands in its scene and, from there, in output pixels. build()
 * derives a scale-and-flip matrix from the font size and either the text frame or the anchor, and
 * mapRect() reads that matrix, so build() has to run first. The free functions carry scene
 * rectangles on to pixels and bound mapped rectangles. In a matrix product the left factor applies
 * first.
 */
#include "engine/storyboard/effects/text/EkTextLayerTransform.h"

#include "engine/storyboard/EkStoryboardTextLayout.h"

#include <algorithm>

namespace {

// One axis of the anchor rule: code 1 starts the span at the anchor, 2
// ends it there, others centre it.
float spanStart(float size, float anchor, int32_t code)
{
    return code == 1 ? anchor : code == 2 ? anchor - size : anchor - size / 2.0f;
}

} // namespace

void SEkTextLayerTransform::build(const SEkStoryboardTextLayout& layout, float layoutPixelSize,
                                  const SEkTextRect& referenceRect)
{
    const float s = float(layout.fontSize) / layoutPixelSize;
    float left = 0.0f, bottom = 0.0f, x0 = 0.0f, y0 = 0.0f, heightInLayout = 0.0f;
    if (layout.frameCaption) {
        const SEkRect& frame = layout.textFrameRect;
        left = frame.left;
        bottom = frame.bottom;
        // Dividing by s makes layout y 0 land on the frame's top edge, since bottom + s *
        // heightInLayout equals frame.top.
        heightInLayout = (frame.top - frame.bottom) / s;
    }
    else {
        // The minimum of 1 affects only the placement; the matrix still scales by s. With s 0.25,
        // a 400 x 100 reference centred on 0 gives left -50 and bottom -12.5.
        const float w = std::max(1.0f, s * referenceRect.width);
        const float h = std::max(1.0f, s * referenceRect.height);
        left = spanStart(w, layout.posX, layout.alignX);
        bottom = spanStart(h, layout.posY, layout.alignY);
        x0 = referenceRect.x;
        y0 = referenceRect.y;
        heightInLayout = referenceRect.height;
    }
    // (x, y) -> (left + s (x - x0), bottom + s (y0 + hL - y)).
    layoutToScene = CEkTransform(s, 0.0f, 0.0f, 0.0f, -s, 0.0f, left - s * x0,
                                 bottom + s * (y0 + heightInLayout), 1.0f);
}

SEkRect SEkTextLayerTransform::mapRect(const SEkTextRect& rect) const
{
    const CEkPointF p1 = layoutToScene.map(CEkPointF(rect.x, rect.y));
    const CEkPointF p2 = layoutToScene.map(CEkPointF(rect.x + rect.width, rect.y + rect.height));
    return SEkRect{p1.x, p1.y, p2.x, p2.y};
}

CEkTransform EkTrackToPixelTransform(const CEkTransform& trackTransform, const SEkRect& sceneRect,
                                     const SEkRect& pixelBounds)
{
    const float sceneWidth = sceneRect.right - sceneRect.left;
    const float sceneHeight = sceneRect.top - sceneRect.bottom;
    // A flat scene rectangle would divide by zero, so the result then carries no pixel scaling.
    if (sceneWidth == 0.0f || sceneHeight == 0.0f)
        return trackTransform;
    // A scene from -100 to 100 over pixels 0 to 400 gives sx 2 and an x offset of 200, so -100
    // lands on 0.
    const float sx = (pixelBounds.right - pixelBounds.left) / sceneWidth;
    const float sy = (pixelBounds.top - pixelBounds.bottom) / sceneHeight;
    const CEkTransform toPixels(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f,
                                pixelBounds.left - sceneRect.left * sx,
                                pixelBounds.bottom - sceneRect.bottom * sy, 1.0f);
    return trackTransform * toPixels;
}

SEkRect EkMappedBoundingRect(const CEkTransform& transform, const SEkRect& rect)
{
    const CEkPointF corners[4] = {
        transform.map(CEkPointF(rect.left, rect.top)),
        transform.map(CEkPointF(rect.left, rect.bottom)),
        transform.map(CEkPointF(rect.right, rect.top)),
        transform.map(CEkPointF(rect.right, rect.bottom)),
    };
    // Seeding from a mapped corner rather than zeros keeps the origin from stretching the box.
    SEkRect out{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const CEkPointF& p : corners) {
        out.left = std::min(out.left, p.x);
        out.right = std::max(out.right, p.x);
        out.top = std::max(out.top, p.y);
        out.bottom = std::min(out.bottom, p.y);
    }
    return out;
}

SEkRect EkMappedBoundingRect(const CEkTransform& outer, const CEkTransform& inner,
                             const SEkRect& rect)
{
    // One combined matrix bounds the corners once; bounding after each step could enlarge the box
    // under rotation.
    return EkMappedBoundingRect(inner * outer, rect);
}
