/*
 * Checks how CEkGraphicsPath records drawing calls, converts to and from QPainterPath, and hands
 * its elements out through its iterator. A table of small builders covers the recording rules,
 * comparing the element list, the point list and isEmpty. The conversion tests send paths both
 * ways, including a toolkit path with elements that have to be skipped. The iterator tests collect
 * what the iterator returns into a list and compare it with and without closing lines.
 */
#include "engine/text/vector/EkGraphicsPath.h"

#include "tests/engine/text/vector/EkPathTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <QDataStream>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A builder run on a fresh path, and what it must leave behind. The points of all elements lie in
// one flat list: one for a move or a line, two for a quadratic, three for a cubic, with no start
// points repeated.
struct ElementRuleCase {
    const char* name;
    std::function<void(CEkGraphicsPath&)> build;
    std::vector<uint8_t> elements;
    std::vector<CEkVector2D> points;
    bool empty;
};

class ElementRules : public testing::TestWithParam<ElementRuleCase> {};

TEST_P(ElementRules, BuildTheExpectedElements)
{
    const ElementRuleCase& c = GetParam();
    EkPathRef path(new CEkGraphicsPath);
    c.build(*path);
    EXPECT_EQ(path->elements(), c.elements);
    // The sizes must match before the loop, which indexes the path's points by the expected count.
    ASSERT_EQ(path->points().size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i)
        EXPECT_EQ(path->points()[i], c.points[i]) << "point " << i;
    // Checked apart from the elements because a path holding just a move has one element and still
    // counts as empty.
    EXPECT_EQ(path->isEmpty(), c.empty);
}

const ElementRuleCase kElementRules[] = {
    {"Fresh", [](CEkGraphicsPath&) {}, {}, {}, true},
    {"LineToOnEmptyStartsAtOrigin", [](CEkGraphicsPath& p) { p.lineTo({3, 4}); },
     {EkPathElementMove, EkPathElementLine}, {{0, 0}, {3, 4}}, false},
    {"LineToWithinToleranceIsDropped",
     [](CEkGraphicsPath& p) {
         p.moveTo({1, 1});
         // Both coordinates differ from the current point by about 0.000009, which still counts as
         // the same point. The next case moves x by 0.00002 and is kept, so the two cases bracket
         // the tolerance.
         p.lineTo({1.000009f, 0.999991f});
     },
     {EkPathElementMove}, {{1, 1}}, true},
    {"LineToJustBeyondToleranceIsKept",
     [](CEkGraphicsPath& p) {
         p.moveTo({1, 1});
         p.lineTo({1.00002f, 1});
     },
     {EkPathElementMove, EkPathElementLine}, {{1, 1}, {1.00002f, 1}}, false},
    {"DoubleMoveKeepsTheSecond",
     [](CEkGraphicsPath& p) {
         p.moveTo({1, 2});
         p.moveTo({5, 6});
     },
     {EkPathElementMove}, {{5, 6}}, true},
    {"MovesOnlyAfterADrawingElement",
     [](CEkGraphicsPath& p) {
         // The line supplies its own move to the origin. The move to {2, 2} is then recorded,
         // since a drawing element precedes it, and {3, 3} replaces it because nothing was drawn
         // in between.
         p.lineTo({1, 0});
         p.moveTo({2, 2});
         p.moveTo({3, 3});
     },
     {EkPathElementMove, EkPathElementLine, EkPathElementMove}, {{0, 0}, {1, 0}, {3, 3}}, false},
    {"CurvesAreNeverDeduplicated",
     [](CEkGraphicsPath& p) {
         // Zero-length curves are stored although a line of that length would be dropped. With the
         // implied move at the origin this gives 1 + 2 + 3 = 6 points.
         p.quadTo({0, 0}, {0, 0});
         p.cubicTo({0, 0}, {0, 0}, {0, 0});
     },
     {EkPathElementMove, EkPathElementQuad, EkPathElementCubic},
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, false},
};

INSTANTIATE_TEST_SUITE_P(GraphicsPath, ElementRules, testing::ValuesIn(kElementRules),
                         [](const testing::TestParamInfo<ElementRuleCase>& info) {
                             return std::string(info.param.name);
                         });

// Every element kind the iterator and the toolkit path know.
EkPathRef mixedPath()
{
    EkPathRef path(new CEkGraphicsPath);
    // The first subpath is left open and the second returns to its start with an explicit line, so
    // a conversion that adds or drops closing lines changes the element count.
    path->moveTo({10, 10});
    path->lineTo({50, 10});
    path->quadTo({60, 30}, {50, 50});
    path->cubicTo({40, 60}, {20, 60}, {10, 50});
    path->moveTo({100, 100});
    path->lineTo({120, 100});
    path->lineTo({120, 120});
    path->lineTo({100, 100});
    return path;
}

TEST(GraphicsPath, RoundTripsThroughQPainterPath)
{
    EkPathRef path = mixedPath();
    // QPainterPath stores a cubic as three elements, one for the curve and two for its further
    // points, so the total is 12.
    const QPainterPath qpath = path->toQPainterPath();
    // The quadratic becomes the toolkit's cubic.
    EXPECT_EQ(qpath.elementCount(), 1 + 1 + 3 + 3 + 1 + 3);
    EkPathRef back(EkGraphicsPathFromQPainterPath(qpath));
    // The second conversion allows a like-for-like comparison: the quadratic comes back as a
    // cubic, so the returned path cannot equal the one it started from.
    const QPainterPath again = back->toQPainterPath();
    ASSERT_EQ(again.elementCount(), qpath.elementCount());
    for (int i = 0; i < qpath.elementCount(); ++i) {
        // The toolkit's cubic controls of a quadratic are rounded to float.
        EXPECT_EQ(again.elementAt(i).type, qpath.elementAt(i).type) << i;
        EXPECT_NEAR(again.elementAt(i).x, qpath.elementAt(i).x, 1e-5) << i;
        EXPECT_NEAR(again.elementAt(i).y, qpath.elementAt(i).y, 1e-5) << i;
    }
    EXPECT_EQ(back->elements(),
              (std::vector<uint8_t>{EkPathElementMove, EkPathElementLine, EkPathElementCubic,
                                    EkPathElementCubic, EkPathElementMove, EkPathElementLine,
                                    EkPathElementLine, EkPathElementLine}));
}

TEST(GraphicsPath, ConvertsEmptyAndSingleMoveToolkitPathsToEmptyPaths)
{
    EkPathRef fromEmpty(EkGraphicsPathFromQPainterPath(QPainterPath()));
    EXPECT_TRUE(fromEmpty->isEmpty());
    EXPECT_TRUE(fromEmpty->elements().empty());

    // This toolkit path consists of a single move. The result counts as empty, yet converting it
    // back still yields one element.
    EkPathRef fromMove(EkGraphicsPathFromQPainterPath(QPainterPath(QPointF(3, 4))));
    EXPECT_TRUE(fromMove->isEmpty());
    EXPECT_EQ(fromMove->toQPainterPath().elementCount(), 1);
}

TEST(GraphicsPath, SkipsUnknownToolkitElementsWithAWarning)
{
    // A stream is the one way to hand the toolkit an element kind it never makes.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        const struct {
            qint32 type;
            double x, y;
        } elements[] = {{QPainterPath::MoveToElement, 0, 0},
                        {QPainterPath::LineToElement, 10, 0},
                        {QPainterPath::CurveToDataElement, 5, 5},
                        {7, 1, 1},
                        {QPainterPath::LineToElement, 10, 10}};
        // QDataStream reads back exactly the widths that were written, so the element count has to
        // go out as a 32-bit integer and not as a size_t.
        out << qint32(std::size(elements));
        for (const auto& element : elements)
            out << element.type << element.x << element.y;
        out << qint32(Qt::OddEvenFill);
    }
    QPainterPath qpath;
    QDataStream in(bytes);
    in >> qpath;
    // Confirms that the toolkit accepted all five elements, the odd ones included; otherwise the
    // warnings below would prove nothing.
    ASSERT_EQ(qpath.elementCount(), 5);

    EkLogCapture log;
    EkPathRef path(EkGraphicsPathFromQPainterPath(qpath));
    EXPECT_EQ(path->elements(), (std::vector<uint8_t>{EkPathElementMove, EkPathElementLine,
                                                      EkPathElementLine}));
    int warnings = 0;
    for (const std::string& line : log.messages())
        warnings += line.find("Unknown QPainterPath element!") != std::string::npos ? 1 : 0;
    // One warning for the curve data element with no curve start before it, and one for type 7.
    // The line after them is still converted.
    EXPECT_EQ(warnings, 2);
}

struct IteratedElement {
    int kind;
    std::vector<CEkVector2D> points;
};

// Runs the iterator to its end and copies each element's points, since the buffer is reused on the
// next call. Apart from a move, an element's points begin with the point where it starts.
std::vector<IteratedElement> iterate(const CEkGraphicsPath& path, bool close)
{
    std::vector<IteratedElement> result;
    CEkGraphicsPath::Iterator it(path, close);
    CEkVector2D points[4];
    for (int kind; (kind = it.next(points)) != EkPathIteratorEnd;) {
        // The count relies on the numeric kinds: a line is 1 and gives two points, a quadratic is
        // 2 and gives start, control and end.
        const int count = kind == EkPathElementMove ? 1 : kind + 1;
        result.push_back({kind, std::vector<CEkVector2D>(points, points + count)});
        // An iterator that never reports its end then fails the caller's size check instead of
        // hanging the test.
        if (result.size() > 100)
            break;
    }
    return result;
}

TEST(GraphicsPathIterator, ClosesEverySubpathOnceWhenAsked)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    path->lineTo({10, 0});
    path->lineTo({10, 10});
    path->moveTo({20, 20});
    path->quadTo({30, 20}, {30, 30});
    path->moveTo({40, 40}); // trailing move: never returned

    const std::vector<IteratedElement> closed = iterate(*path, true);
    // Each closing line runs from the subpath's last point to its first and comes before the next
    // move, and the last subpath gets one as well.
    const std::vector<IteratedElement> expected = {
        {EkPathElementMove, {{0, 0}}},
        {EkPathElementLine, {{0, 0}, {10, 0}}},
        {EkPathElementLine, {{10, 0}, {10, 10}}},
        {EkPathElementLine, {{10, 10}, {0, 0}}},
        {EkPathElementMove, {{20, 20}}},
        {EkPathElementQuad, {{20, 20}, {30, 20}, {30, 30}}},
        {EkPathElementLine, {{30, 30}, {20, 20}}},
    };
    ASSERT_EQ(closed.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(closed[i].kind, expected[i].kind) << i;
        EXPECT_EQ(closed[i].points, expected[i].points) << i;
    }

    const std::vector<IteratedElement> open = iterate(*path, false);
    // Without the two closing lines, five of the seven elements remain. The last is the quadratic,
    // so the trailing move is left out here too.
    ASSERT_EQ(open.size(), 5u);
    EXPECT_EQ(open[4].kind, EkPathElementQuad);
}

TEST(GraphicsPathIterator, AddsNoClosingLineToAClosedSubpath)
{
    EkPathRef path(new CEkGraphicsPath);
    path->moveTo({0, 0});
    path->lineTo({10, 0});
    path->lineTo({10, 10});
    // This ends 0.000005 from the start, near enough to count as closed. One move and three lines
    // make four elements; an added closing line would make five.
    path->lineTo({0.000005f, 0});
    EXPECT_EQ(iterate(*path, true).size(), 4u);
}

} // namespace
