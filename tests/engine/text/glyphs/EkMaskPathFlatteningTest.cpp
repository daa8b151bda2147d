#include "engine/text/glyphs/EkMaskPathFlattening.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Distance from p to the segment a-b.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF v = b - a, w = p - a;
    const double length = QPointF::dotProduct(v, v);
    const double t = length > 0.0 ? std::clamp(QPointF::dotProduct(w, v) / length, 0.0, 1.0) : 0.0;
    const QPointF off = w - v * t;
    return std::hypot(off.x(), off.y());
}

// Largest distance, in pixels, from points along the cubic to the lines of
// `flat`, which must hold nothing but them after its first move.
double worstDistance(const QPointF c[4], const QPainterPath& flat, double pixelsPerUnit)
{
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, u = 1.0 - t;
        const QPointF p =
            u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] + t * t * t * c[3];
        double nearest = HUGE_VAL;
        for (int k = 1; k < flat.elementCount(); ++k)
            nearest =
                std::min(nearest, distanceToSegment(p, flat.elementAt(k - 1), flat.elementAt(k)));
        worst = std::max(worst, nearest * pixelsPerUnit);
    }
    return worst;
}

TEST(EkMaskPathFlatteningTest, CurvesBecomeLinesWithinTheToleranceAtEveryScaleAndPlace)
{
    // A quarter circle, an S bend and a cusp, near the origin and far from it.
    const QPointF shapes[][4] = {{{0, 0}, {55.2, 0}, {100, 44.8}, {100, 100}},
                                 {{0, 0}, {80, -60}, {20, 160}, {100, 100}},
                                 {{0, 0}, {100, 100}, {0, 100}, {100, 0}}};
    for (const QPointF offset : {QPointF(0, 0), QPointF(90000, -70000)})
        for (const double scale : {0.05, 0.3, 1.0, 4.0})
            for (const auto& shape : shapes) {
                QPointF c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = shape[i] + offset;
                QPainterPath path(c[0]);
                path.cubicTo(c[1], c[2], c[3]);
                const QPainterPath flat =
                    EkFlattenPathForMask(path, QTransform::fromScale(scale, scale));
                for (int k = 1; k < flat.elementCount(); ++k)
                    ASSERT_TRUE(flat.elementAt(k).isLineTo());
                EXPECT_EQ(QPointF(flat.elementAt(flat.elementCount() - 1)), c[3]);
                EXPECT_LE(worstDistance(c, flat, scale), kEkMaskFlatteningPixels)
                    << "scale " << scale << " at " << offset.x();
                // Pixels of the same size take lines of the same number.
                const QPainterPath twice =
                    EkFlattenPathForMask(path, QTransform::fromScale(2 * scale, 2 * scale));
                EXPECT_GE(twice.elementCount(), flat.elementCount());
            }
}

TEST(EkMaskPathFlatteningTest, AGlyphsQuadraticCurveTakesNoMoreLinesThanItNeeds)
{
    // The rasteriser's time grows with the lines: one line fewer, at equal
    // steps along the curve, strays beyond the tolerance.
    for (const double scale : {0.3, 1.0, 4.0}) {
        QPainterPath path(QPointF(0, 0));
        path.quadTo(50, 100, 100, 0);
        const QPointF c[4] = {path.elementAt(0), path.elementAt(1), path.elementAt(2),
                              path.elementAt(3)};
        const QPainterPath flat = EkFlattenPathForMask(path, QTransform::fromScale(scale, scale));
        const int lines = flat.elementCount() - 1;
        EXPECT_LE(worstDistance(c, flat, scale), kEkMaskFlatteningPixels) << scale;
        QPainterPath fewer(c[0]);
        for (int k = 1; k < lines; ++k) {
            const double t = double(k) / (lines - 1), u = 1.0 - t;
            fewer.lineTo(u * u * u * c[0] + 3 * u * u * t * c[1] + 3 * u * t * t * c[2] +
                         t * t * t * c[3]);
        }
        EXPECT_GT(worstDistance(c, fewer, scale), kEkMaskFlatteningPixels) << scale;
    }
}

TEST(EkMaskPathFlatteningTest, LinesSubpathsAndTheFillRuleStay)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(0, 0, 10, 10);
    path.moveTo(20, 0);
    path.quadTo(30, 10, 20, 20);
    const QPainterPath flat = EkFlattenPathForMask(path, QTransform::fromScale(3, 3));
    EXPECT_EQ(flat.fillRule(), Qt::WindingFill);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(flat.elementAt(i).type, path.elementAt(i).type);
        EXPECT_EQ(QPointF(flat.elementAt(i)), QPointF(path.elementAt(i)));
    }
    EXPECT_TRUE(flat.elementAt(5).isMoveTo());
    EXPECT_GT(flat.elementCount(), 8);
    // A transform that collapses the path leaves it as it is.
    const QPainterPath same = EkFlattenPathForMask(path, QTransform::fromScale(0, 0));
    EXPECT_EQ(same.elementCount(), path.elementCount());
}

} // namespace
