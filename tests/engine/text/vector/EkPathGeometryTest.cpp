#include "engine/text/vector/EkPathGeometry.h"

#include "tests/engine/text/vector/EkPathRendererRig.h"

#include <cmath>
#include <limits>

namespace {

// An Archimedean spiral band of `turns` turns around (cx, cy): out along one
// curve and back along a wider one, each turn of `segments` cubic pieces.
QPainterPath spiralBand(float cx, float cy, int turns, int segments)
{
    const auto point = [&](double angle, double radius) {
        return QPointF(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    };
    const int steps = turns * segments;
    const double step = 2 * M_PI / segments;
    QPainterPath path;
    path.moveTo(point(0, 4));
    for (int i = 1; i <= steps; ++i) {
        const double a = i * step;
        path.lineTo(point(a, 4 + a * 2.0));
    }
    for (int i = steps; i >= 0; --i) {
        const double a = i * step;
        path.lineTo(point(a, 5.2 + a * 2.0));
    }
    return path;
}

class EkPathGeometryTest : public EkPathRendererRig {
protected:
    // Path units are pixels of a 200 x 200 viewport.
    CEkMatrix4x4 mvp() { return pixelMvp(200, 200); }
};

} // namespace

TEST_F(EkPathGeometryTest, ATriangleIsOneFanFromItsFirstPoint)
{
    EkPathRef triangle(new CEkGraphicsPath);
    triangle->moveTo({0, 0});
    triangle->lineTo({10, 0});
    triangle->lineTo({10, 10});
    CEkPathGeometry geometry(*m_renderer, 200, 200, mvp(), *triangle);
    ASSERT_EQ(geometry.batches().size(), 1u);
    EXPECT_EQ(geometry.batches()[0].indexCount, 9);
    const std::vector<uint16_t> fan(m_renderer->scratchIndices().begin(),
                                    m_renderer->scratchIndices().begin() + 9);
    EXPECT_EQ(fan, (std::vector<uint16_t>{0, 0, 1, 0, 1, 2, 0, 2, 3}));
    // The closing line returns to the first point as a vertex of its own.
    const std::vector<float> vertices(m_renderer->scratchVertices().begin(),
                                      m_renderer->scratchVertices().begin() + 8);
    EXPECT_EQ(vertices, (std::vector<float>{0, 0, 10, 0, 10, 10, 0, 0}));
    geometry.releaseBatches();
}

TEST_F(EkPathGeometryTest, CurvesFlattenByTheirDistanceFromTheChord)
{
    struct {
        const char* name;
        CEkVector2D control;
        int32_t indexCount;
    } cases[] = {
        // Move, the curve's points, the closing line: 3 indices per point.
        {"ControlOnTheChord", {5, 0}, 3 * (1 + 1)},
        // 4 units off the chord at 1 unit per pixel: a budget of 8 points,
        // all of them needed at a quarter pixel.
        {"FourUnitsOff", {5, 8}, 3 * (8 + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EkPathRef path(new CEkGraphicsPath);
        path->moveTo({0, 0});
        path->quadTo(c.control, {10, 0});
        CEkPathGeometry geometry(*m_renderer, 200, 200, mvp(), *path);
        ASSERT_EQ(geometry.batches().size(), 1u);
        EXPECT_EQ(geometry.batches()[0].indexCount, c.indexCount);
        geometry.releaseBatches();
    }
}

TEST_F(EkPathGeometryTest, MovesOnlyAndEmptyPathsGiveNoBatch)
{
    EkPathRef moves(new CEkGraphicsPath);
    moves->moveTo({1, 1});
    moves->lineTo({5, 5});
    moves->moveTo({7, 7});
    EkPathRef onlyMoves(new CEkGraphicsPath);
    EkPathRef empty(new CEkGraphicsPath);
    onlyMoves->moveTo({1, 1});
    for (CEkGraphicsPath* path : {onlyMoves.get(), empty.get()}) {
        CEkPathGeometry geometry(*m_renderer, 200, 200, mvp(), *path);
        EXPECT_TRUE(geometry.batches().empty());
    }
}

TEST_F(EkPathGeometryTest, BuffersComeIn32KiBStepsAndAreReused)
{
    EkPathRef path = EkPathFromQt(spiralBand(100, 100, 3, 40));
    CXraBuffer* firstVertices = nullptr;
    for (int round = 0; round < 3; ++round) {
        CEkPathGeometry geometry(*m_renderer, 200, 200, mvp(), *path);
        ASSERT_EQ(geometry.batches().size(), 1u);
        const CEkPathGeometry::SBatch& batch = geometry.batches()[0];
        EXPECT_EQ(batch.vertices->GetSize() % 32768, 0);
        EXPECT_EQ(batch.indices->GetSize() % 32768, 0);
        EXPECT_EQ(batch.vertices->GetUpdateKind(), XraBufferUpdateDynamic);
        if (round == 0)
            firstVertices = batch.vertices.Get();
        else
            EXPECT_EQ(batch.vertices.Get(), firstVertices);
        geometry.releaseBatches();
        EXPECT_EQ(m_renderer->pooledBufferCount(EkPathVertexBuffer), 1u);
        EXPECT_EQ(m_renderer->pooledBufferCount(EkPathIndexBuffer), 1u);
    }
}

TEST_F(EkPathGeometryTest, BufferPoolTakesTheFirstFitAndLetsTheNewestGoOnAMiss)
{
    CEkPathBufferPool pool(XraBufferVertex);
    CXraRef<CXraBuffer> small = pool.acquire(context(), 100);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetSize(), 32768);
    CXraRef<CXraBuffer> large = pool.acquire(context(), 40000);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->GetSize(), 65536);
    CXraBuffer* smallBuffer = small.Get();
    pool.recycle(std::move(small));
    pool.recycle(std::move(large));
    // The first that fits, scanning from the front.
    EXPECT_EQ(pool.acquire(context(), 10).Get(), smallBuffer);
    EXPECT_EQ(pool.size(), 1u);
    // Nothing fits: the newest pooled buffer goes, a larger one is made.
    CXraRef<CXraBuffer> huge = pool.acquire(context(), 100000);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->GetSize(), 131072);
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_FALSE(pool.acquire(nullptr, 10));
}

// More than 65536 flattened points: several batches whose fans join without
// a seam, so the fill covers what the toolkit's fill covers.
TEST_F(EkPathGeometryTest, LongPathsSpanSeveralBatchesWithoutASeam)
{
    const QPainterPath spiral = spiralBand(100, 100, 7, 12000);
    EkPathRef path = EkPathFromQt(spiral);
    {
        CEkPathGeometry geometry(*m_renderer, 200, 200, mvp(), *path);
        EXPECT_GE(geometry.batches().size(), 3u);
        geometry.releaseBatches();
    }
    auto texture = target(200, 200);
    draw(texture.Get(), path.get(), EkPathDrawClear, SEkPathFill());
    const EkRgbaImage image = read(texture.Get());
    const std::vector<float> smooth = referenceCoverage(spiral, 200, 200, true);
    int covered = 0;
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const float alpha = channel(image, 200, x, y, 3);
            const float reference = smooth[size_t(y) * 200 + size_t(x)];
            covered += alpha > 0.5f;
            // Whole pixels of the toolkit's fill are ours, and its empty ones too;
            // only pixels its edges cross may differ.
            if (reference == 1.0f) {
                ASSERT_EQ(alpha, 1.0f) << x << "," << y;
            }
            else if (reference == 0.0f) {
                ASSERT_EQ(alpha, 0.0f) << x << "," << y;
            }
        }
    }
    EXPECT_GT(covered, 2000);
}

TEST_F(EkPathGeometryTest, BadCoordinatesAndHugePathsFinish)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    EkPathRef bad(new CEkGraphicsPath);
    bad->moveTo({0, 0});
    bad->lineTo({kNaN, 5});
    bad->cubicTo({kInf, 0}, {1e30f, -1e30f}, {5, 5});
    bad->quadTo({-1e30f, 1e30f}, {kNaN, kNaN});
    bad->lineTo({1e30f, 1e30f});
    // A million small cubics around a circle.
    EkPathRef many(new CEkGraphicsPath);
    constexpr int kSegments = 1000000;
    const auto onCircle = [](double turn, double radius) {
        return CEkVector2D(float(32 + radius * std::cos(2 * M_PI * turn)),
                           float(32 + radius * std::sin(2 * M_PI * turn)));
    };
    many->moveTo(onCircle(0, 30));
    for (int i = 1; i <= kSegments; ++i) {
        const double turn = double(i) / kSegments;
        many->cubicTo(onCircle(turn - 0.6 / kSegments, 30), onCircle(turn - 0.3 / kSegments, 30),
                      onCircle(turn, 30));
    }
    for (CEkGraphicsPath* path : {bad.get(), many.get()}) {
        auto texture = target(64, 64);
        draw(texture.Get(), path, EkPathDrawClear | EkPathDrawMultisample, SEkPathFill());
        for (float value : read(texture.Get()))
            ASSERT_TRUE(value >= 0.0f && value <= 1.0f);
    }
}
