#include "engine/text/glyphs/EkMaskPathFlattening.h"

#include "engine/text/vector/EkPathFlattening.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Pixels one path unit covers along the transform's longer axis.
qreal pixelsPerUnit(const QTransform& toPixels)
{
    return std::max(std::hypot(toPixels.m11(), toPixels.m12()),
                    std::hypot(toPixels.m21(), toPixels.m22()));
}

// How many equal parameter steps keep every piece of the cubic within
// `tolerance` of its chord (Wang's bound). For a glyph's quadratic curves,
// which a path holds as cubics, the bound is exact: each of n pieces of a
// parabola strays from its chord a 1/n² part of what the whole curve does.
// Equal steps need no search and, unlike halving, no more pieces than that.
int stepsWithin(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                qreal tolerance)
{
    const QPointF a = p0 - 2.0 * p1 + p2, b = p1 - 2.0 * p2 + p3;
    const qreal bend = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
    const qreal steps = std::ceil(std::sqrt(0.75 * bend / tolerance));
    // A straight curve is its chord, as is one whose points are not all
    // finite.
    if (!(steps > 1.0) || !std::isfinite(steps))
        return 1;
    return int(std::min(steps, qreal(kEkMaxFlattenPoints)));
}

// Lines through the cubic's points at equal parameter steps, by forward
// differences, ending exactly at its end point.
void appendCubic(QPainterPath& flat, const QPointF& p0, const QPointF& p1, const QPointF& p2,
                 const QPointF& p3, int steps)
{
    const qreal h = 1.0 / steps, h2 = h * h, h3 = h2 * h;
    // B(t) = p0 + c1 t + c2 t² + c3 t³.
    const QPointF c1 = 3.0 * (p1 - p0), c2 = 3.0 * (p0 - 2.0 * p1 + p2),
                  c3 = p3 - p0 + 3.0 * (p1 - p2);
    QPointF point = p0;
    QPointF first = c1 * h + c2 * h2 + c3 * h3;
    QPointF second = 2.0 * c2 * h2 + 6.0 * c3 * h3;
    const QPointF third = 6.0 * c3 * h3;
    for (int k = 1; k < steps; ++k) {
        point += first;
        first += second;
        second += third;
        flat.lineTo(point);
    }
    flat.lineTo(p3);
}

} // namespace

QPainterPath EkFlattenPathForMask(const QPainterPath& path, const QTransform& toPixels,
                                  float pixels)
{
    const qreal scale = pixelsPerUnit(toPixels);
    if (!(scale > 0.0) || !std::isfinite(scale))
        return path;
    const qreal tolerance = pixels / scale;
    QPainterPath flat;
    flat.setFillRule(path.fillRule());
    flat.reserve(path.elementCount() * 2);
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo())
            flat.moveTo(e);
        else if (e.isLineTo())
            flat.lineTo(e);
        else if (e.isCurveTo() && i + 2 < count) {
            const QPointF start = flat.currentPosition(), end = path.elementAt(i + 2);
            appendCubic(flat, start, e, path.elementAt(i + 1), end,
                        stepsWithin(start, e, path.elementAt(i + 1), end, tolerance));
            i += 2;
        }
    }
    return flat;
}
