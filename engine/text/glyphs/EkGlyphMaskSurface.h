#pragma once

#include "engine/text/glyphs/EkRectF.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <memory>

// Where white-coverage masks are drawn on the CPU, one after another: one
// byte a pixel, with a painter that stays open from mask to mask. A mask
// takes the surface's top-left corner whatever its size, so the next mask
// finds its pixels still in the cache and needs no new painter; what the
// surface holds beyond the mask is never read.
class CEkGlyphMaskSurface {
public:
    // Clears the top-left `width` x `height` pixels, growing the surface
    // when they do not fit, and has the painter map `rect` onto them. False
    // below 1 x 1 or when there is no memory for them.
    bool begin(int32_t width, int32_t height, const SEkRectF& rect);
    // Open once begin succeeded.
    QPainter& painter() { return *m_painter; }
    // Makes the mask's outermost rows and columns transparent.
    void clearBorder();

    // The mask of the last begin: `height` rows of `width` bytes, `stride`
    // bytes apart from `bits`.
    const uchar* bits() const { return m_pixels.constBits(); }
    int32_t stride() const { return int32_t(m_pixels.bytesPerLine()); }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    size_t bytes() const { return size_t(m_pixels.sizeInBytes()); }

private:
    QImage m_pixels;
    // Declared after the pixels: it ends before they go.
    std::unique_ptr<QPainter> m_painter;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
