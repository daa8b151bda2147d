/*
 * Prepares one reusable Alpha8 image and its open painter for each mask, then can wipe the mask's
 * edge once it is drawn.
 */
#include "engine/text/glyphs/EkGlyphMaskSurface.h"

#include <QTransform>

#include <algorithm>
#include <cstring>

bool CEkGlyphMaskSurface::begin(int32_t width, int32_t height, const SEkRectF& rect)
{
    // A begin that fails leaves the size at zero, which clearBorder takes as nothing to do.
    m_width = m_height = 0;
    if (width < 1 || height < 1)
        return false;
    if (m_pixels.width() < width || m_pixels.height() < height) {
        // The painter has to end before the image it is open on is replaced.
        m_painter.reset();
        // Each side grows on its own: 100 x 20 asked for 50 x 40 becomes 100 x 40.
        m_pixels = QImage(std::max(width, m_pixels.width()), std::max(height, m_pixels.height()),
                          QImage::Format_Alpha8);
        if (m_pixels.isNull())
            return false;
        m_painter = std::make_unique<QPainter>(&m_pixels);
    }
    m_width = width;
    m_height = height;
    const qsizetype rowBytes = m_pixels.bytesPerLine();
    uchar* row = m_pixels.bits();
    for (int32_t y = 0; y < height; ++y, row += rowBytes)
        std::memset(row, 0, size_t(width));
    // The world transform a painter of an image of exactly the mask's size
    // would be given for `rect`.
    QTransform transform;
    // Points are translated first and scaled second, so rect.x lands on 0 and the right edge on
    // width.
    transform.scale(width / double(rect.width), height / double(rect.height));
    transform.translate(-rect.x, -rect.y);
    m_painter->setWorldTransform(transform, false);
    return true;
}

void CEkGlyphMaskSurface::clearBorder()
{
    if (m_width < 1 || m_height < 1)
        return;
    const qsizetype rowBytes = m_pixels.bytesPerLine();
    uchar* const first = m_pixels.bits();
    uchar* const last = first + qsizetype(m_height - 1) * rowBytes;
    std::memset(first, 0, size_t(m_width));
    std::memset(last, 0, size_t(m_width));
    for (uchar* row = first + rowBytes; row < last; row += rowBytes)
        row[0] = row[m_width - 1] = 0;
}
