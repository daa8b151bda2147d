#pragma once

#include "engine/text/vector/EkGraphicsPath.h"

#include <memory>
#include <ostream>

// One reference to a path, released at scope end.
struct EkPathRelease {
    void operator()(CEkGraphicsPath* path) const
    {
        if (path)
            path->release();
    }
};
using EkPathRef = std::unique_ptr<CEkGraphicsPath, EkPathRelease>;

// A square drawn with three lines; its closing edge is left to the path.
inline EkPathRef EkOpenSquare(float size, float origin = 0.0f)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({origin, origin});
    path->lineTo({origin + size, origin});
    path->lineTo({origin + size, origin + size});
    path->lineTo({origin, origin + size});
    return path;
}

inline std::ostream& operator<<(std::ostream& out, const CEkVector2D& v)
{
    return out << "(" << v.x() << ", " << v.y() << ")";
}

#include "tests/support/EkGuiApplication.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

// The outline of a text in an installed font at a pixel size, its top-left
// near (margin, margin).
inline QPainterPath EkGlyphOutline(const QString& family, const QString& text, int pixelSize,
                                   double margin)
{
    EkEnsureGuiApplication();
    QFont font(family);
    font.setPixelSize(pixelSize);
    QPainterPath outline;
    outline.addText(QPointF(margin, margin + pixelSize), font, text);
    return outline;
}

// A path filled by the non-zero rule into a cleared picture, with or without
// antialiasing; coverage is the alpha channel.
inline QImage EkFillPicture(QPainterPath path, const QSize& size, bool antialias = false)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    path.setFillRule(Qt::WindingFill);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, antialias);
    painter.fillPath(path, Qt::white);
    return picture;
}

inline bool EkCovered(const QImage& picture, int x, int y)
{
    return qAlpha(picture.pixel(x, y)) >= 128;
}
