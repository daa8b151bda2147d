#include "engine/text/glyphs/EkGlyphMaskSurface.h"

#include "engine/render/frames/EkPlatformImage.h"

#include <QTransform>

#include <algorithm>

bool CEkGlyphMaskSurface::begin(int32_t width, int32_t height, const SEkRectF& rect)
{
    m_width = m_height = 0;
    if (width < 1 || height < 1)
        return false;
    if (m_pixels.width() < width || m_pixels.height() < height) {
        m_painter.reset();
        m_pixels = QImage(std::max(width, m_pixels.width()), std::max(height, m_pixels.height()),
                          QImage::Format_Alpha8);
        if (m_pixels.isNull())
            return false;
        m_painter = std::make_unique<QPainter>(&m_pixels);
    }
    m_width = width;
    m_height = height;
    mask().fill(0u);
    // The world transform a painter of an image of exactly the mask's size
    // would be given for `rect`.
    QTransform transform;
    transform.scale(width / double(rect.width), height / double(rect.height));
    transform.translate(-rect.x, -rect.y);
    m_painter->setWorldTransform(transform, false);
    return true;
}

void CEkGlyphMaskSurface::clearBorder()
{
    QImage pixels = mask();
    EkFillImageBorder(&pixels, SEkColor{0.0f, 0.0f, 0.0f, 0.0f});
}

QImage CEkGlyphMaskSurface::mask()
{
    // The surface's own image is not shared, so its bits are written in
    // place.
    return QImage(m_pixels.bits(), m_width, m_height, m_pixels.bytesPerLine(),
                  QImage::Format_Alpha8);
}
