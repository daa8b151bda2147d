// Matrix products and point mapping by the engine's matrix (_Ek) beside
// QMatrix4x4 (_Qt) on the same values; EkBenchMain prints the ratios.
#include "engine/core/geometry/EkMatrix4x4.h"

#include <benchmark/benchmark.h>

#include <QMatrix4x4>

namespace {

// A model-view-projection chain, and a translate-and-scale matrix that takes the short paths.
template <typename Matrix, typename Vector>
Matrix general()
{
    Matrix m;
    // In QMatrix4x4 each of these calls multiplies on the right, so a mapped point is translated
    // first, then rotated, viewed and projected. Reordering the lines gives another matrix.
    m.perspective(60.0f, 16.0f / 9.0f, 0.1f, 100.0f);
    m.lookAt(Vector(1, 2, 5), Vector(0, 0, 0), Vector(0, 1, 0));
    m.rotate(30.0f, 0.3f, 0.5f, 0.8f);
    m.translate(0.5f, -1.0f, 2.0f);
    return m;
}

template <typename Matrix>
Matrix translateScale()
{
    Matrix m;
    // The scale applies to the point first: (1, 2) becomes (2, 1), then (5, 5).
    m.translate(3.0f, 4.0f, 0.0f);
    m.scale(2.0f, 0.5f, 1.0f);
    return m;
}

template <typename Matrix, typename Vector>
void products(benchmark::State& state)
{
    const Matrix a = general<Matrix, Vector>();
    const Matrix b = translateScale<Matrix>();
    for (auto _ : state) {
        Matrix m = a;
        for (int i = 0; i < 1000; ++i) {
            // Each product feeds the next, so none can be skipped or moved out of the loop. One
            // pass makes 2,000 products, half through operator* and half through operator*=.
            m = m * b;
            m *= a;
        }
        benchmark::DoNotOptimize(m);
    }
}

template <typename Matrix, typename Vector, typename Point>
void mapping(benchmark::State& state)
{
    const Matrix matrices[2] = {general<Matrix, Vector>(), translateScale<Matrix>()};
    for (auto _ : state) {
        float sum = 0.0f;
        for (const Matrix& m : matrices) {
            for (int i = 0; i < 1000; ++i) {
                const Vector v = m.map(Vector(float(i), 1.0f, -2.0f));
                const Point p = m.map(Point(float(i), 2.0f));
                // Adding up both results keeps every map() call needed. The cast is there because
                // QPointF::x() returns qreal, normally a double.
                sum += v.x() + float(p.x());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Lets mapping() call x() on the engine's point as it does on QPointF. The converting constructor
// accepts the CEkPointF that map() gives back.
struct PointF : CEkPointF {
    PointF(float px, float py) : CEkPointF(px, py) {}
    PointF(const CEkPointF& p) : CEkPointF(p) {}
    // The qualified name is needed: plain x would mean this method, not the base's field.
    float x() const { return CEkPointF::x; }
};

void MatrixProducts_Ek(benchmark::State& state)
{
    products<CEkMatrix4x4, CEkVector3D>(state);
}
void MatrixProducts_Qt(benchmark::State& state)
{
    products<QMatrix4x4, QVector3D>(state);
}
void MatrixMapping_Ek(benchmark::State& state)
{
    mapping<CEkMatrix4x4, CEkVector3D, PointF>(state);
}
void MatrixMapping_Qt(benchmark::State& state)
{
    mapping<QMatrix4x4, QVector3D, QPointF>(state);
}

BENCHMARK(MatrixProducts_Ek);
BENCHMARK(MatrixProducts_Qt);
BENCHMARK(MatrixMapping_Ek);
BENCHMARK(MatrixMapping_Qt);

} // namespace
