#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/render/frames/EkVideoFrame.h"

// Integer bounds of a frame rectangle on the canvas, y up.
struct SEkIntBounds {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Frame rectangles are SEkImagePosition values: size and centre on the canvas.
// Halvings round down, so an odd width puts its extra unit on the right and an
// odd height on the bottom. The scaled forms undo the proxy scale and apply
// the pixel aspect ratio to x; a ratio of equal parts is not applied. Pixel
// coordinates run from the frame's left and top edges, y down.
SEkIntBounds EkVideoFrameRectToBounds(const SEkImagePosition& rect);
SEkRect EkVideoFrameRectToScaledBounds(const SEkImagePosition& rect,
                                       const SEkRational& pixelAspectRatio,
                                       const SEkRational& proxyScale);
SEkRect EkBoundsToScaledBounds(const SEkIntBounds& bounds, const SEkRational& pixelAspectRatio,
                               const SEkRational& proxyScale);

float EkPixelXToCanvasX(float x, const SEkImagePosition& rect);
float EkPixelYToCanvasY(float y, const SEkImagePosition& rect);
float EkPixelXToScaledCanvasX(float x, const SEkImagePosition& rect,
                              const SEkRational& pixelAspectRatio, const SEkRational& proxyScale);
float EkPixelYToScaledCanvasY(float y, const SEkImagePosition& rect, const SEkRational& proxyScale);

// Between normalised device coordinates (-1..1) and a rectangle's canvas span.
float EkNdcToBoundsX(float x, const SEkRect& bounds);
float EkNdcToBoundsY(float y, const SEkRect& bounds);
float EkBoundsToNdcX(float x, const SEkRect& bounds);
float EkBoundsToNdcY(float y, const SEkRect& bounds);

// The render pixels a frame rectangle covers, at least one each way; edges
// within a thousandth of a pixel of a whole number snap to it.
SEkImagePosition EkMapFrameRectToRender(const SEkImagePosition& rect,
                                        const SEkRational& framePixelAspectRatio,
                                        const SEkRational& frameProxyScale,
                                        const SEkRational& renderPixelAspectRatio,
                                        const SEkRational& renderProxyScale);

bool EkIsSameVideoFrameRect(const SEkImagePosition& a, const SEkImagePosition& b);

// The scaled bounds of a frame's own rectangle, pixel aspect ratio and proxy scale.
SEkRect EkVideoFrameScaledBounds(IEkVideoFrame* frame);
