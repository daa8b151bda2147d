/*
 * Draws on, fills and converts a premultiplied RGBA image. A painter comes into being at the first
 * beginPaint and is kept until endPaint, an assignment or the destructor; as it works on m_image,
 * it has to go before the image is replaced or destroyed. Border painting writes the raw bytes
 * instead and also serves images without a holder.
 */
#include "engine/render/frames/EkPlatformImage.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/frames/EkQImageVideoFrame.h"

#include <QColor>
#include <QPainter>
#include <QTransform>

#include <cstring>

namespace {

// Expects 0 to 1 and rounds to the nearest step: 0.5 gives int(127.5 + 0.5) = 128. Nothing is
// clamped, so 1.5 would wrap to 127.
uint8_t toByte(float value)
{
    return uint8_t(int(value * 255.0f + 0.5f));
}

} // namespace

CEkPlatformImage::CEkPlatformImage(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    m_image = QImage(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (!m_image.isNull())
        m_kind = KindRgbaPremultiplied;
}

CEkPlatformImage::CEkPlatformImage(const CEkPlatformImage& other)
    : m_kind(other.m_kind), m_image(other.m_image)
{
}

CEkPlatformImage& CEkPlatformImage::operator=(const CEkPlatformImage& other)
{
    // Comes first because the painter points at m_image; assigning an image to itself therefore
    // ends its painting too.
    endPaint();
    m_kind = other.m_kind;
    m_image = other.m_image;
    return *this;
}

CEkPlatformImage::~CEkPlatformImage()
{
    delete m_painter;
}

bool CEkPlatformImage::beginPaint()
{
    if (isNull())
        return false;
    if (!m_painter)
        m_painter = new QPainter(&m_image);
    return true;
}

void CEkPlatformImage::endPaint()
{
    delete m_painter;
    m_painter = nullptr;
}

bool CEkPlatformImage::setWorldRect(float x, float y, float width, float height)
{
    if (!beginPaint())
        return false;
    // Qt applies the later call first, so a point is shifted by (-x, -y) and then scaled. In an
    // image 200 pixels wide, with x = 10 and width = 100, world 10 lands on 0 and world 110 on
    // (110 - 10) * 2 = 200. Width and height are divisors and must not be zero.
    QTransform transform;
    transform.scale(m_image.width() / double(width), m_image.height() / double(height));
    transform.translate(-x, -y);
    m_painter->setWorldTransform(transform, false);
    return true;
}

void CEkPlatformImage::fill(const SEkColor& color)
{
    if (isNull())
        return;
    // Transparent is all zero bytes, whatever its colour channels say.
    if (color.alpha == 0.0f)
        m_image.fill(0u);
    else
        m_image.fill(QColor::fromRgbF(color.red, color.green, color.blue, color.alpha));
}

void CEkPlatformImage::FillBorder(const SEkColor& color)
{
    EkFillImageBorder(&m_image, color);
}

void EkFillImageBorder(QImage* image, const SEkColor& color)
{
    if (image->isNull())
        return;
    const QImage::Format format = image->format();
    const bool argb = format == QImage::Format_ARGB32_Premultiplied;
    const bool alphaOnly = format == QImage::Format_Alpha8;
    if (format != QImage::Format_RGBX8888 && format != QImage::Format_RGBA8888 &&
        format != QImage::Format_RGBA8888_Premultiplied && !argb && !alphaOnly) {
        ekDebug("FillBorder: Unsupported image format!");
        return;
    }
    // Premultiplied formats store colour times alpha: red 1.0 at alpha 0.5 is written as 128, but
    // as 255 in a straight format.
    const float colourScale =
        format == QImage::Format_RGBA8888_Premultiplied || argb ? color.alpha : 1.0f;
    const uint8_t red = toByte(color.red * colourScale), green = toByte(color.green * colourScale),
                  blue = toByte(color.blue * colourScale), alpha = toByte(color.alpha);
    uint8_t pixel[4] = {red, green, blue, alpha};
    if (argb) {
        // One native word 0xAARRGGBB, whatever the byte order.
        const uint32_t word =
            uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
        std::memcpy(pixel, &word, 4);
    }
    else if (alphaOnly)
        pixel[0] = alpha;
    const int bytesPerPixel = alphaOnly ? 1 : 4;
    const int width = image->width();
    const int height = image->height();
    // Rows found from the first one: each scanLine call would check the
    // image's sharing again.
    uint8_t* const first = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const auto paint = [&](uint8_t* at, int count) {
        if (alphaOnly)
            std::memset(at, pixel[0], size_t(count));
        else
            for (int x = 0; x < count; ++x)
                std::memcpy(at + 4 * x, pixel, 4);
    };
    paint(first, width);
    if (height > 1)
        paint(first + (height - 1) * stride, width);
    // The corners are already painted, so only both ends of the inner rows remain: a 4 x 3 image
    // gets pixels 0 and 3 of row 1. With one column both writes hit the same pixel.
    for (int y = 1; y < height - 1; ++y) {
        uint8_t* row = first + y * stride;
        paint(row, 1);
        paint(row + bytesPerPixel * (width - 1), 1);
    }
}

void CEkPlatformImage::toVideoFrame(IEkVideoFrame** frame) const
{
    if (!frame)
        return;
    *frame = nullptr;
    if (!isNull())
        EkCreateQImageVideoFrame(m_image, 0, frame);
}

QImage EkImageFromHolder(const CEkPlatformImage* holder)
{
    return holder ? holder->image() : QImage();
}
