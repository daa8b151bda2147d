// Stroked glyph outlines against the toolkit's own stroker with the same
// width and join.
#include "engine/text/vector/EkGraphicsPath.h"

#include "tests/engine/text/vector/EkPathTestSupport.h"

#include <QPainterPathStroker>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// One text in one font, stroked with one width and join. The font family has to be installed for
// the outline to be the intended one.
struct GlyphStrokeCase {
    const char* name;
    const char* family;
    const char* text; // UTF-8
    float width;
    int joinStyle;
};

Qt::PenJoinStyle toolkitJoin(int joinStyle)
{
    switch (joinStyle) {
    case EkStrokeJoinMiter:
        // SvgMiterJoin falls back to a bevel beyond the limit, which is the behaviour being
        // compared. Qt::MiterJoin would cut the tip off at the limit instead and leave extra area
        // at sharp corners.
        return Qt::SvgMiterJoin;
    case EkStrokeJoinRound:
        return Qt::RoundJoin;
    default:
        return Qt::BevelJoin;
    }
}

// Whether the pixel lies within `radius` of the reference's boundary.
bool nearEdge(const QImage& reference, int x, int y, int radius)
{
    const bool inside = EkCovered(reference, x, y);
    // Scans a square window, 5 by 5 pixels for radius 2, for a pixel on the other side of the
    // boundary. Positions outside the image are skipped, so the picture's border does not count as
    // an edge.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= reference.width() || py >= reference.height())
                continue;
            if (EkCovered(reference, px, py) != inside)
                return true;
        }
    }
    return false;
}

class GlyphStroke : public testing::TestWithParam<GlyphStrokeCase> {};

TEST_P(GlyphStroke, CoversWhatTheToolkitStrokerCovers)
{
    const GlyphStrokeCase& c = GetParam();
    const QPainterPath outline = EkGlyphOutline(c.family, QString::fromUtf8(c.text), 96, 24);
    ASSERT_FALSE(outline.isEmpty());
    // The 48 pixels to the right leave room for the band. The widest mitred case, 10, has half
    // width 5, and its tips reach at most sqrt(17) * 5, about 20.6, from a corner.
    const QSize size(outline.boundingRect().right() + 48, 96 + 72);

    // Both strokers start from the same outline: ours after conversion to a path, the toolkit's
    // directly. Both results are then filled by the same helper, so a difference comes from the
    // conversion or the stroking.
    EkPathRef path(EkGraphicsPathFromQPainterPath(outline));
    EkPathRef stroke(path->stroke(c.width, c.joinStyle));
    const QImage ours = EkFillPicture(stroke->toQPainterPath(), size);

    QPainterPathStroker stroker;
    stroker.setWidth(c.width);
    stroker.setJoinStyle(toolkitJoin(c.joinStyle));
    stroker.setCapStyle(Qt::FlatCap);
    // Bevelled, as ours, where the miter point lies more than four half
    // widths from the offset edge's end: the toolkit's limit counts in widths
    // from the inner corner to the tip, 1 / cos(turn / 2) of them.
    stroker.setMiterLimit(std::sqrt(17.0));
    const QImage reference = EkFillPicture(stroker.createStroke(outline), size);

    long ourArea = 0;
    long referenceArea = 0;
    long differing = 0;
    long awayFromEdges = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool a = EkCovered(ours, x, y);
            const bool b = EkCovered(reference, x, y);
            ourArea += a;
            referenceArea += b;
            if (a == b)
                continue;
            ++differing;
            // Curve approximations may differ slightly along the boundary, so a mismatch within
            // two pixels of the reference's edge is tolerated. One farther away means a missing or
            // surplus piece of the band.
            if (!nearEdge(reference, x, y, 2))
                ++awayFromEdges;
        }
    }
    // Two blank pictures would agree perfectly, so the reference must have real area before the
    // comparisons mean anything.
    ASSERT_GT(referenceArea, 1000);
    // Multiplying before dividing keeps the integer limit from becoming zero: an area of 5000
    // allows a difference of 100 pixels. This catches a band that is evenly too thin or too thick,
    // which the edge tolerance alone would let through.
    EXPECT_LE(std::abs(ourArea - referenceArea), referenceArea * 2 / 100)
        << ourArea << " against " << referenceArea;
    EXPECT_EQ(awayFromEdges, 0) << differing << " pixels differ";
}

const GlyphStrokeCase kGlyphStrokes[] = {
    {"DejaVuBevelThin", "DejaVu Sans", "AgeSw8&", 2, EkStrokeJoinBevel},
    {"DejaVuMiter", "DejaVu Sans", "AgeSw8&", 6, EkStrokeJoinMiter},
    {"DejaVuRoundWide", "DejaVu Sans", "AgeSw8&", 12, EkStrokeJoinRound},
    {"DejaVuSerifMiterWide", "DejaVu Serif", "Kyz%", 10, EkStrokeJoinMiter},
    {"WenQuanYiBevel", "WenQuanYi Micro Hei", "永字蕴藏", 4, EkStrokeJoinBevel},
    {"WenQuanYiMiter", "WenQuanYi Micro Hei", "龍鬱爨", 3, EkStrokeJoinMiter},
    {"WenQuanYiRound", "WenQuanYi Micro Hei", "永字蕴藏", 8, EkStrokeJoinRound},
};

INSTANTIATE_TEST_SUITE_P(GraphicsPathStroke, GlyphStroke, testing::ValuesIn(kGlyphStrokes),
                         [](const testing::TestParamInfo<GlyphStrokeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
