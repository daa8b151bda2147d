#pragma once

#include "engine/core/geometry/EkColor.h"

#include <QImage>

class QPainter;
struct IEkVideoFrame;

// A drawable image in premultiplied RGBA with a painter made on demand.
// Copies share the pixels and never the painter.
class CEkPlatformImage {
public:
    enum Kind : int32_t { KindNull = -1, KindRgbaPremultiplied = 2 };

    CEkPlatformImage() = default;
    // An image of that size with undefined pixels; null below 1 x 1.
    CEkPlatformImage(int width, int height);
    CEkPlatformImage(const CEkPlatformImage& other);
    // Drops this image's painter first.
    CEkPlatformImage& operator=(const CEkPlatformImage& other);
    ~CEkPlatformImage();

    bool isNull() const { return m_kind == KindNull; }
    const QImage& image() const { return m_image; }
    // The painter of the last successful beginPaint, or null.
    QPainter* painter() const { return m_painter; }

    // Makes the painter; false for a null image.
    bool beginPaint();
    // Drops the painter, on the thread that drew: its paint engine is freed
    // there, not by whichever thread releases the image later.
    void endPaint();
    // Paints with the rectangle (x, y, width, height) covering the whole
    // image, in place of any earlier world transform.
    bool setWorldRect(float x, float y, float width, float height);
    void fill(const SEkColor& color);
    // EkFillImageBorder on the image.
    void FillBorder(const SEkColor& color);
    // A frame over the pixels, without rotation; null for a null image.
    void toVideoFrame(IEkVideoFrame** frame) const;

private:
    int32_t m_kind = KindNull;
    QImage m_image;
    QPainter* m_painter = nullptr;
};

// Writes the colour into the outermost rows and columns of an RGBA8888 image
// of any alpha kind or a premultiplied ARGB32 one (premultiplied when the
// image is), or its alpha into an Alpha8 one; other formats are left alone
// with a debug message.
void EkFillImageBorder(QImage* image, const SEkColor& color);

// The holder's image; a null image for a null holder.
QImage EkImageFromHolder(const CEkPlatformImage* holder);
