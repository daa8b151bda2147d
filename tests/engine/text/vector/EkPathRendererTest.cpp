#include "tests/engine/text/vector/EkPathRendererRig.h"

#include "engine/render/api/XraCommandBuffer.h"

#include <cmath>

namespace {

constexpr int32_t kNoMultisample = EkPathDrawClear;
constexpr int32_t kMultisample = EkPathDrawClear | EkPathDrawMultisample;
// Render-API feature: multisampled render buffers.
constexpr int32_t kMultisampledBuffers = 6;

SEkPathFill solid(float r, float g, float b, float a)
{
    SEkPathFill fill;
    fill.red = r;
    fill.green = g;
    fill.blue = b;
    fill.alpha = a;
    return fill;
}

QPainterPath pentagram(float cx, float cy, float radius)
{
    QPainterPath path;
    for (int i = 0; i < 5; ++i) {
        const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
        const QPointF p(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    return path;
}

QPainterPath squareWithHole(bool holeReversed)
{
    QPainterPath path = EkPolygonPath({{4, 4}, {28, 4}, {28, 28}, {4, 28}});
    if (holeReversed)
        path.addPolygon(QPolygonF({{12, 12}, {12, 20}, {20, 20}, {20, 12}}));
    else
        path.addPolygon(QPolygonF({{12, 12}, {20, 12}, {20, 20}, {12, 20}}));
    return path;
}

} // namespace

class EkPathRendererTest : public EkPathRendererRig {};

TEST_F(EkPathRendererTest, FillsTheWindingNumbersOfItsPathFromTheTopRow)
{
    auto texture = target(32, 16);
    EkPathRef rect = EkPathFromQt(EkPolygonPath({{2, 2}, {10, 2}, {10, 6}, {2, 6}}));
    draw(texture.Get(), rect.get(), kNoMultisample, solid(1, 0, 0, 1));
    const EkRgbaImage image = read(texture.Get());
    EXPECT_FLOAT_EQ(channel(image, 32, 5, 4, 0), 1.0f);
    EXPECT_FLOAT_EQ(channel(image, 32, 5, 4, 3), 1.0f);
    EXPECT_FLOAT_EQ(channel(image, 32, 5, 12, 3), 0.0f);
    EXPECT_FLOAT_EQ(channel(image, 32, 20, 4, 3), 0.0f);
}

TEST_F(EkPathRendererTest, NonZeroWindingFillsAStarAndKeepsOrFillsAHoleByItsDirection)
{
    struct {
        const char* name;
        QPainterPath path;
        QPoint inside, centre;
        bool centreFilled;
    } cases[] = {
        {"Pentagram", pentagram(16, 16, 14), {16, 5}, {16, 17}, true},
        {"HoleReversed", squareWithHole(true), {6, 6}, {16, 16}, false},
        {"HoleSameDirection", squareWithHole(false), {6, 6}, {16, 16}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t flags : {kNoMultisample, kMultisample}) {
            auto texture = target(32, 32);
            EkPathRef path = EkPathFromQt(c.path);
            draw(texture.Get(), path.get(), flags, solid(1, 1, 1, 1));
            const EkRgbaImage image = read(texture.Get());
            EXPECT_FLOAT_EQ(channel(image, 32, c.inside.x(), c.inside.y(), 3), 1.0f);
            EXPECT_FLOAT_EQ(channel(image, 32, c.centre.x(), c.centre.y(), 3),
                            c.centreFilled ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(channel(image, 32, 0, 31, 3), 0.0f);
        }
    }
}
