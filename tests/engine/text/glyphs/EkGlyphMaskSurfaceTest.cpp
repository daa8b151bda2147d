#include "engine/text/glyphs/EkGlyphMaskSurface.h"
#include "engine/text/glyphs/EkGlyphMaskSurfacePool.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Antialiased edges at every slope and a partly covered border, in the
// units of a 37 x 31 mask over (-2, 1, 74, 62).
QPainterPath drawing()
{
    QPainterPath path;
    path.addEllipse(QRectF(-8.6, 6.2, 80.4, 59.4));
    path.addRect(QRectF(22.5, 16.0, 19.0, 61.5));
    return path;
}

// The same drawing in a premultiplied RGBA image of the mask's own size,
// the painter mapping the rectangle onto the whole image.
QImage rgbaReference(const SEkRectF& rect, int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(0u);
    QPainter painter(&image);
    painter.scale(width / double(rect.width), height / double(rect.height));
    painter.translate(-rect.x, -rect.y);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(drawing(), Qt::white);
    return image;
}

TEST(EkGlyphMaskSurfaceTest, AMaskHoldsTheAlphaOfTheSameDrawingInRgbaAfterALargerOne)
{
    const SEkRectF rect{-2.0f, 1.0f, 74.0f, 62.0f};
    const int width = 37, height = 31;
    CEkGlyphMaskSurface surface;
    // A larger mask first, fully inked: the smaller one after it must not
    // see any of it, inside its rectangle or on its border.
    ASSERT_TRUE(surface.begin(60, 50, {0.0f, 0.0f, 60.0f, 50.0f}));
    surface.painter().fillRect(QRectF(0, 0, 60, 50), Qt::white);
    ASSERT_TRUE(surface.begin(width, height, rect));
    EXPECT_EQ(surface.width(), width);
    EXPECT_EQ(surface.height(), height);
    surface.painter().setRenderHint(QPainter::Antialiasing, true);
    surface.painter().fillPath(drawing(), Qt::white);
    surface.clearBorder();

    const QImage reference = rgbaReference(rect, width, height);
    int partial = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t alpha = surface.bits()[y * surface.stride() + x];
            const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            const uint8_t expected = border ? 0 : reference.constScanLine(y)[4 * x + 3];
            ASSERT_EQ(alpha, expected) << x << "," << y;
            partial += alpha > 0 && alpha < 255;
        }
    EXPECT_GT(partial, 40);
}

TEST(EkGlyphMaskSurfaceTest, NoMaskBelowOnePixel)
{
    CEkGlyphMaskSurface surface;
    for (const auto& size : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {-1, -1}}) {
        EXPECT_FALSE(surface.begin(size.first, size.second, {0.0f, 0.0f, 1.0f, 1.0f}));
        EXPECT_EQ(surface.width(), 0);
        EXPECT_EQ(surface.height(), 0);
    }
}

// A surface grown to hold a mask of that size.
std::unique_ptr<CEkGlyphMaskSurface> surfaceFor(int side)
{
    auto surface = std::make_unique<CEkGlyphMaskSurface>();
    EXPECT_TRUE(surface->begin(side, side, {0.0f, 0.0f, 1.0f, 1.0f}));
    return surface;
}

TEST(EkGlyphMaskSurfacePoolTest, LendsTheLastGivenFirstAndKeepsWithinItsLimits)
{
    const size_t small = surfaceFor(16)->bytes(), large = surfaceFor(64)->bytes();
    // Room for two small surfaces; none as large as the large one is kept.
    CEkGlyphMaskSurfacePool pool(2 * small + small / 2, large - 1);
    pool.startCall();
    std::unique_ptr<CEkGlyphMaskSurface> first = surfaceFor(16), second = surfaceFor(16);
    const CEkGlyphMaskSurface *firstAddress = first.get(), *secondAddress = second.get();
    pool.give(std::move(first));
    pool.give(std::move(second));
    pool.give(surfaceFor(16)); // over the budget
    pool.give(surfaceFor(64)); // too large to keep
    pool.give(nullptr);
    std::unique_ptr<CEkGlyphMaskSurface> lent = pool.take();
    EXPECT_EQ(lent.get(), secondAddress);
    EXPECT_EQ(pool.take().get(), firstAddress);
    // Empty: a new surface, with nothing drawn yet.
    std::unique_ptr<CEkGlyphMaskSurface> fresh = pool.take();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->width(), 0);
    // What was lent no longer counts against the budget: both are kept.
    pool.give(std::move(lent));
    pool.give(surfaceFor(16));
    EXPECT_EQ(pool.take()->width(), 16);
    EXPECT_EQ(pool.take()->width(), 16);
}

TEST(EkGlyphMaskSurfacePoolTest, WhatAWholeCallLeavesUnusedGoesAtTheNextCall)
{
    CEkGlyphMaskSurfacePool pool(size_t(1) << 20, size_t(1) << 20);
    pool.startCall();
    std::unique_ptr<CEkGlyphMaskSurface> unused = surfaceFor(8), used = surfaceFor(8);
    const CEkGlyphMaskSurface* usedAddress = used.get();
    pool.give(std::move(unused));
    pool.give(std::move(used));
    pool.startCall();
    std::unique_ptr<CEkGlyphMaskSurface> lent = pool.take();
    ASSERT_EQ(lent.get(), usedAddress);
    pool.give(std::move(lent));
    // The call that just ended took only one of the two.
    pool.startCall();
    EXPECT_EQ(pool.take().get(), usedAddress);
    std::unique_ptr<CEkGlyphMaskSurface> next = pool.take();
    EXPECT_EQ(next->width(), 0) << "the unused surface was kept";
}

} // namespace
