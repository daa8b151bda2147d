#include "engine/text/glyphs/EkMaskPathFlattening.h"

#include "engine/text/vector/EkPathFlattening.h"

#include <QPolygonF>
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
qreal exactSteps(const QPointF& a, const QPointF& b, qreal tolerance)
{
    const qreal bend = std::max(std::hypot(a.x(), a.y()), std::hypot(b.x(), b.y()));
    return std::ceil(std::sqrt(0.75 * bend / tolerance));
}

int stepsWithin(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3,
                qreal tolerance)
{
    const QPointF a = p0 - 2.0 * p1 + p2, b = p1 - 2.0 * p2 + p3;
    // The longer second difference from its square: hypot costs several
    // times the rest of the curve. Its rounding moves the count only where
    // the bound lies within a few units in the last place of a whole number,
    // and outside squares that stay normal; there the count is the exact one.
    const qreal squared = std::max(a.x() * a.x() + a.y() * a.y(), b.x() * b.x() + b.y() * b.y());
    const qreal bound = std::sqrt(0.75 * std::sqrt(squared) / tolerance);
    qreal steps = std::ceil(bound);
    if (!(squared > 1e-200 && squared < 1e200) || !std::isfinite(bound) ||
        std::ceil(bound * (1.0 - 1e-12)) != std::ceil(bound * (1.0 + 1e-12)))
        steps = exactSteps(a, b, tolerance);
    // A straight curve is its chord, as is one whose points are not all
    // finite.
    if (!(steps > 1.0) || !std::isfinite(steps))
        return 1;
    return int(std::min(steps, qreal(kEkMaxFlattenPoints)));
}

// Builds the flattened path subpath by subpath: each subpath's points
// gather in a reused polygon that the path then takes whole, without the
// per-point call, sharing and finiteness checks of lineTo that cost more
// than computing the point. The path comes out exactly as moveTo and lineTo
// would build it: a point lineTo would take for the one before it is left
// out, and a point that is not finite makes the builder give up, since
// lineTo would skip it and join the lines around it.
class CSubpathBuilder {
public:
    explicit CSubpathBuilder(QPainterPath& flat) : m_flat(flat)
    {
        m_points.reserve(kSubpathPoints);
        m_points.append(QPointF());
    }

    bool moveTo(const QPointF& point)
    {
        if (!finite(point))
            return false;
        flush();
        m_points.append(point);
        return true;
    }
    bool lineTo(const QPointF& point)
    {
        if (!finite(point))
            return false;
        if (!(point == m_points.constLast()))
            m_points.append(point);
        return true;
    }
    QPointF currentPosition() const { return m_points.constLast(); }
    void finish() { flush(); }

private:
    static bool finite(const QPointF& point)
    {
        return std::isfinite(point.x()) && std::isfinite(point.y());
    }
    void flush()
    {
        if (m_points.isEmpty())
            return;
        // The path reserves exactly what each subpath adds: grow it
        // geometrically instead.
        const int needed = m_flat.elementCount() + m_points.size();
        if (m_flat.capacity() < needed)
            m_flat.reserve(std::max(needed, 2 * m_flat.capacity()));
        m_flat.addPolygon(m_points);
        m_points.clear();
    }

    // Room for most of a glyph's subpaths from the start.
    static constexpr int kSubpathPoints = 256;

    QPainterPath& m_flat;
    QPolygonF m_points;
};

// The path's own moveTo and lineTo, for paths the builder gives up on.
class CLineToBuilder {
public:
    explicit CLineToBuilder(QPainterPath& flat) : m_flat(flat) {}

    bool moveTo(const QPointF& point)
    {
        m_flat.moveTo(point);
        return true;
    }
    bool lineTo(const QPointF& point)
    {
        m_flat.lineTo(point);
        return true;
    }
    QPointF currentPosition() const { return m_flat.currentPosition(); }
    void finish() {}

private:
    QPainterPath& m_flat;
};

// Lines through the cubic's points at equal parameter steps, by forward
// differences, ending exactly at its end point.
template <typename Builder>
bool appendCubic(Builder& flat, const QPointF& p0, const QPointF& p1, const QPointF& p2,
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
        if (!flat.lineTo(point))
            return false;
    }
    return flat.lineTo(p3);
}

// `path` flattened through `builder`; false when the builder gives up.
template <typename Builder>
bool flatten(const QPainterPath& path, qreal tolerance, Builder&& builder)
{
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        bool added = true;
        if (e.isMoveTo())
            added = builder.moveTo(e);
        else if (e.isLineTo())
            added = builder.lineTo(e);
        else if (e.isCurveTo() && i + 2 < count) {
            const QPointF start = builder.currentPosition(), end = path.elementAt(i + 2);
            added = appendCubic(builder, start, e, path.elementAt(i + 1), end,
                                stepsWithin(start, e, path.elementAt(i + 1), end, tolerance));
            i += 2;
        }
        if (!added)
            return false;
    }
    builder.finish();
    return true;
}

QPainterPath emptyPathFilledAs(const QPainterPath& path)
{
    QPainterPath flat;
    flat.setFillRule(path.fillRule());
    flat.reserve(path.elementCount() * 2);
    return flat;
}

} // namespace

QPainterPath EkFlattenPathForMask(const QPainterPath& path, const QTransform& toPixels,
                                  float pixels)
{
    const qreal scale = pixelsPerUnit(toPixels);
    if (!(scale > 0.0) || !std::isfinite(scale))
        return path;
    const qreal tolerance = pixels / scale;
    QPainterPath flat = emptyPathFilledAs(path);
    // lineTo also marks a path of two or three lines convex, which adding
    // whole subpaths does not: such paths take the plain way too.
    if (flatten(path, tolerance, CSubpathBuilder(flat)) && flat.elementCount() > 5)
        return flat;
    flat = emptyPathFilledAs(path);
    flatten(path, tolerance, CLineToBuilder(flat));
    return flat;
}
