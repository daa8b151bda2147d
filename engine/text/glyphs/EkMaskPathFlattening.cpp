#include "engine/text/glyphs/EkMaskPathFlattening.h"

#include "engine/text/vector/EkPathFlattening.h"

#include <QTransform>

#include <cmath>

namespace {

// Pixels one path unit covers along the transform's longer axis.
qreal pixelsPerUnit(const QTransform& toPixels)
{
    return std::max(std::hypot(toPixels.m11(), toPixels.m12()),
                    std::hypot(toPixels.m21(), toPixels.m22()));
}

} // namespace

QPainterPath EkFlattenPathForMask(const QPainterPath& path, const QTransform& toPixels,
                                  float pixels)
{
    const qreal scale = pixelsPerUnit(toPixels);
    if (!(scale > 0.0) || !std::isfinite(scale))
        return path;
    const float tolerance = float(pixels / scale);
    QPainterPath flat;
    flat.setFillRule(path.fillRule());
    flat.reserve(path.elementCount() * 2);
    float points[2 * kEkMaxFlattenPoints];
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        if (e.isMoveTo())
            flat.moveTo(e.x, e.y);
        else if (e.isLineTo())
            flat.lineTo(e.x, e.y);
        else if (e.isCurveTo() && i + 2 < count) {
            // Relative to the curve's start, so that float points keep their
            // precision far from the layout's origin.
            const QPointF start = flat.currentPosition();
            const auto local = [&](const QPainterPath::Element& p) {
                return CEkPointF(float(p.x - start.x()), float(p.y - start.y()));
            };
            // Halving stops once the control points lie within the tolerance
            // of the chord, so the curve does too; the budget only bounds it.
            const int32_t n = EkFlattenCubic(
                CEkPointF(0.0f, 0.0f), local(e), local(path.elementAt(i + 1)),
                local(path.elementAt(i + 2)), tolerance * tolerance, kEkMaxFlattenPoints, points);
            for (int32_t k = 0; k + 1 < n; ++k)
                flat.lineTo(start.x() + points[2 * k], start.y() + points[2 * k + 1]);
            // The end point exactly as the outline has it.
            flat.lineTo(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
            i += 2;
        }
    }
    return flat;
}
