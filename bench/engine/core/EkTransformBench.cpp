// Transform products and point mapping by the engine's transform (_Ek)
// beside QTransform (_Qt) on the same values; EkBenchMain prints the ratios.
#include "engine/core/geometry/EkTransform.h"

#include <benchmark/benchmark.h>

#include <QTransform>

namespace {

// An affine placement and a projective one.
template <typename Transform>
Transform affine()
{
    // QTransform puts each new operation in front of the earlier ones: a point is scaled first,
    // then rotated by 30 degrees, then moved by (10, 20). The scale factors are nonzero, so the
    // result can be inverted.
    Transform t;
    t.translate(10.0f, 20.0f);
    t.rotate(30.0f);
    t.scale(1.5f, 0.75f);
    return t;
}

template <typename Transform, typename Axis>
Transform projective(Axis yAxis)
{
    Transform t = affine<Transform>();
    // Turning about the y axis adds perspective, so mapping a point also needs a division. The
    // axis is a template parameter because the engine takes the integer 1 and Qt takes Qt::YAxis.
    t.rotate(20.0f, yAxis);
    return t;
}

template <typename Transform, typename Axis>
void transformProducts(benchmark::State& state, Axis yAxis)
{
    const Transform a = affine<Transform>();
    const Transform b = projective<Transform>(yAxis);
    for (auto _ : state) {
        Transform t = a;
        for (int i = 0; i < 1000; ++i) {
            t = t * a;
            t *= b;
            // In exact arithmetic two passes turn t into (ab)^-1 * t * (ab), so the determinant
            // returns to its value instead of growing or shrinking over the 1000 steps.
            t = t.inverted();
        }
        benchmark::DoNotOptimize(t);
    }
}

template <typename Transform, typename Point, typename Axis>
void transformMapping(benchmark::State& state, Axis yAxis)
{
    const Transform transforms[2] = {affine<Transform>(), projective<Transform>(yAxis)};
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Transform& t : transforms) {
            for (int i = 0; i < 1000; ++i) {
                const Point p = t.map(Point(float(i), 2.0f));
                sum += float(p.x);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The shared template reads p.x as a field, but QPointF has only the function x(), which this
// field hides. The inherited constructors leave the field at 0, which is harmless for inputs
// because map() reads the QPointF base; the converting constructor fills it from map()'s result.
struct QPoint2 : QPointF {
    using QPointF::QPointF;
    QPoint2(const QPointF& p) : QPointF(p), x(p.x()) {}
    qreal x = 0;
};

void TransformProducts_Ek(benchmark::State& state)
{
    transformProducts<CEkTransform>(state, 1);
}
void TransformProducts_Qt(benchmark::State& state)
{
    transformProducts<QTransform>(state, Qt::YAxis);
}
void TransformMapping_Ek(benchmark::State& state)
{
    transformMapping<CEkTransform, CEkPointF>(state, 1);
}
void TransformMapping_Qt(benchmark::State& state)
{
    transformMapping<QTransform, QPoint2>(state, Qt::YAxis);
}

BENCHMARK(TransformProducts_Ek);
BENCHMARK(TransformProducts_Qt);
BENCHMARK(TransformMapping_Ek);
BENCHMARK(TransformMapping_Qt);

} // namespace
