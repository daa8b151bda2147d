/*
 * Checks that emboldening thickens outlines by a given strength, first on hand-made contours and
 * then through the text layout. The first test calls EkEmboldenOutline directly on a ring whose
 * resulting edges can be worked out by hand. The second lays out the same text with a regular and
 * a bold font, rebuilds each glyph's own outline from its raw font, and compares that with the
 * path stored in the layout record.
 */
#include "engine/text/EkSyntheticBold.h"

#include "tests/engine/text/EkTextTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <string>

namespace {

// The pixels a path covers when filled.
int inkPixels(const QPainterPath& path)
{
    // The image is 4 pixels larger than the bounds and the path is shifted to start at 2, so ink
    // keeps clear of the edges even though int() drops the fraction: a width of 10.7 gives 14
    // columns, with ink from 2 to 12.7.
    const QRectF bounds = path.boundingRect();
    QImage image(int(bounds.width()) + 4, int(bounds.height()) + 4, QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.translate(2 - bounds.x(), 2 - bounds.y());
    painter.fillPath(path, Qt::black);
    painter.end();
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += image.constScanLine(y)[x] > 127;
    return covered;
}

// Clockwise is as seen on screen, with y pointing down. Closing the subpath adds the line back to
// the start, so the polygon's first and last points are equal.
QPainterPath square(const QRectF& rect, bool clockwise)
{
    QPainterPath path;
    path.moveTo(rect.topLeft());
    if (clockwise) {
        path.lineTo(rect.topRight());
        path.lineTo(rect.bottomRight());
        path.lineTo(rect.bottomLeft());
    }
    else {
        path.lineTo(rect.bottomLeft());
        path.lineTo(rect.bottomRight());
        path.lineTo(rect.topRight());
    }
    path.closeSubpath();
    return path;
}

void expectRect(const QRectF& actual, const QRectF& expected, const std::string& what)
{
    EXPECT_NEAR(actual.left(), expected.left(), 1e-6) << what;
    EXPECT_NEAR(actual.top(), expected.top(), 1e-6) << what;
    EXPECT_NEAR(actual.right(), expected.right(), 1e-6) << what;
    EXPECT_NEAR(actual.bottom(), expected.bottom(), 1e-6) << what;
}

} // namespace

// Strokes grow by the strength about their middle and holes shrink by it,
// whichever way the outer contour runs; closed contours stay closed.
TEST(EkSyntheticBoldTest, OutlinesGrowOutwardsAndHolesShrink)
{
    for (const bool clockwise : {true, false}) {
        const std::string what = clockwise ? "clockwise" : "anticlockwise";
        QPainterPath ring = square(QRectF(0, 0, 100, 60), clockwise);
        ring.addPath(square(QRectF(20, 20, 60, 20), !clockwise));
        // Strength 4 moves each edge by 2: the outer 0..100 becomes -2..102, 104 wide, while the
        // hole's 20..80 becomes 22..78, 56 wide. The hole must run against the outer contour for
        // the two to be told apart.
        EkEmboldenOutline(&ring, 4.0);
        const QList<QPolygonF> contours = ring.toSubpathPolygons();
        ASSERT_EQ(contours.size(), 2) << what;
        expectRect(contours[0].boundingRect(), QRectF(-2, -2, 104, 64), what + " outer");
        expectRect(contours[1].boundingRect(), QRectF(22, 22, 56, 16), what + " hole");
        for (const QPolygonF& contour : contours)
            EXPECT_EQ(contour.first(), contour.last()) << what;
    }

    // Nothing to grow by, or nothing to grow.
    QPainterPath unchanged = square(QRectF(0, 0, 10, 10), true);
    EkEmboldenOutline(&unchanged, 0.0);
    EXPECT_EQ(unchanged, square(QRectF(0, 0, 10, 10), true));
    QPainterPath empty;
    EkEmboldenOutline(&empty, 4.0);
    EXPECT_TRUE(empty.isEmpty());
    // A null path must simply be accepted; the test passes if the call returns.
    EkEmboldenOutline(nullptr, 4.0);
}

// Bold text in a face without a bold weight (WenQuanYi Micro Hei, the
// editor's own font) gets outlines a 24th of the em stronger; a face with a
// bold weight of its own, and regular text, keep the face's outlines.
TEST_F(EkTextLayoutTest, BoldWithoutABoldFaceGrowsTheOutlines)
{
    constexpr float kSize = 96.0f;
    const char* const kText = "Ho\u4f60";
    struct Case {
        const char* family;
        bool hasBoldFace;
    };
    for (const Case& test : {Case{"WenQuanYi Micro Hei", false}, Case{"DejaVu Sans", true}}) {
        SEkFontDesc desc;
        desc.family = CEkString(test.family);
        desc.size = kSize;
        CEkFont* made = nullptr;
        EkCreateFont(desc, false, &made);
        const EkRef<CEkFont> regularFont(made);
        // Changed after the regular font is made, so the two fonts differ in weight alone.
        desc.weight = 75;
        EkCreateFont(desc, false, &made);
        const EkRef<CEkFont> boldFont(made);
        const EkRef<CEkQtTextLayout> regular =
            layout(kText, regularFont.get(), style(0x01), 1000, 200);
        const EkRef<CEkQtTextLayout> bold = layout(kText, boldFont.get(), style(0x01), 1000, 200);
        // These must stop the test on failure, because the loop below reads records 0 to 2.
        ASSERT_EQ(bold->glyphCount(0), 3) << test.family;
        ASSERT_EQ(regular->glyphCount(0), 3) << test.family;
        for (int i = 0; i < 3; ++i) {
            const std::string what = std::string(test.family) + " glyph " + std::to_string(i);
            const CEkQtTextLayout::LayoutGlyph* plain = regular->recordAt(0, i);
            const CEkQtTextLayout::LayoutGlyph* strong = bold->recordAt(0, i);
            const QString face = strong->rawFont.familyName();
            // The CJK glyph comes from WenQuanYi Micro Hei by fallback.
            const bool grown = !test.hasBoldFace || face == "WenQuanYi Micro Hei";
            EXPECT_EQ(plain->rawFont.familyName(), face) << what;

            QPainterPath ownOutline = strong->rawFont.pathForGlyph(quint32(strong->glyphIndex));
            ownOutline.translate(strong->origin);
            // QPainterPath equality also compares the fill rule, which is odd-even by default, so
            // the exact comparison below depends on this.
            ownOutline.setFillRule(Qt::WindingFill);
            QPainterPath regularOutline = plain->rawFont.pathForGlyph(quint32(plain->glyphIndex));
            regularOutline.translate(plain->origin);
            EXPECT_EQ(plain->path.boundingRect(), regularOutline.boundingRect()) << what;
            if (!grown) {
                EXPECT_EQ(strong->path, ownOutline) << what;
                continue;
            }
            const qreal strength = kSize / 24;
            EXPECT_NEAR(strong->bounds.width(), ownOutline.boundingRect().width() + strength, 1.0)
                << what;
            // The centre must stay put: growth to one side alone would pass the width check.
            EXPECT_NEAR(strong->bounds.center().x(), ownOutline.boundingRect().center().x(), 0.5)
                << what;
            // A wider box does not prove thicker strokes, so the ink is counted too: 1000 pixels
            // must become more than 1150.
            EXPECT_GT(inkPixels(strong->path), inkPixels(ownOutline) * 1.15) << what;
        }
    }
}
