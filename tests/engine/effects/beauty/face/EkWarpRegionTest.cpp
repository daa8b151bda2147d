// Where a batch of warp points can change the picture: the box around
// their ellipses and pushes, the grid cells it covers and their indices.
#include "engine/effects/beauty/face/EkWarpRegion.h"
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

// Edges of a box that has no bound. The rim loop further down also starts from them turned inside
// out, so that its first point replaces all four.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A row reads x, y, push x, push y, radius, ratio, angle. The second semi-axis is the radius over
// the ratio, so radius 0.2 with ratio 0.5 reaches 0.4 along it. Angles are in radians.
SEkWarpMesh points(std::initializer_list<std::array<float, 7>> rows)
{
    SEkWarpMesh mesh;
    for (const auto& r : rows) {
        // A point carries four push numbers. A distortion row sets the first two and leaves the
        // others zero; the lens test below fills all four.
        const float position[2] = {r[0], r[1]}, push[4] = {r[2], r[3], 0, 0};
        const float ellipse[3] = {r[4], r[5], r[6]};
        mesh.append(position, EkWarpOpDistortion, push, ellipse);
    }
    return mesh;
}

// The four checks go on after a failure, so a wrong box shows each wrong side with its case name.
// Equal infinities compare equal here, which the unbounded cases need.
void expectBox(const SEkWarpBounds& box, std::array<float, 4> expected, const char* name)
{
    EXPECT_FLOAT_EQ(box.minX, expected[0]) << name;
    EXPECT_FLOAT_EQ(box.minY, expected[1]) << name;
    EXPECT_FLOAT_EQ(box.maxX, expected[2]) << name;
    EXPECT_FLOAT_EQ(box.maxY, expected[3]) << name;
}

// These bounds ignore the angle: the longer semi-axis counts in both directions, so the box holds
// the ellipse however it is turned. The price is a looser box than that of EkWarpEllipseBounds,
// tested further down.
TEST(EkWarpRegion, BoundsHoldEveryEllipseAtAnyAngleAndItsPushes)
{
    struct Case {
        const char* name;
        SEkWarpMesh mesh;
        // Pushes widen all four sides by the sum of their absolute parts: 0.05 and -0.02 add 0.07,
        // which takes -0.2 to -0.27 and 0.4 to 0.47. When false, a push in the row must leave the
        // box as it is, as in the first case.
        bool withPushes;
        std::array<float, 4> box;
    };
    // The sign of a radius must not turn a box inside out, hence the negative one. A ratio of zero
    // or NaN gives no finite second axis, and the box then has to cover everything instead of
    // nothing.
    const Case cases[] = {
        {"circle",
         points({{0.1f, -0.2f, 0.05f, 0.0f, 0.3f, 1.0f, 0.7f}}),
         false,
         {-0.2f, -0.5f, 0.4f, 0.1f}},
        {"pushes widen it",
         points({{0.1f, -0.2f, 0.05f, -0.02f, 0.3f, 1.0f, 0.7f}}),
         true,
         {-0.27f, -0.57f, 0.47f, 0.17f}},
        {"short second axis reaches the radius over the ratio",
         points({{0, 0, 0, 0, 0.2f, 0.5f, 1.1f}}),
         false,
         {-0.4f, -0.4f, 0.4f, 0.4f}},
        {"long second axis stays within the radius",
         points({{0, 0, 0, 0, 0.2f, 2.0f, 0}}),
         false,
         {-0.2f, -0.2f, 0.2f, 0.2f}},
        {"a negative radius reaches as far",
         points({{0, 0, 0, 0, -0.2f, 1.0f, 0}}),
         false,
         {-0.2f, -0.2f, 0.2f, 0.2f}},
        {"union of two",
         points({{-0.5f, 0, 0, 0, 0.1f, 1, 0}, {0.5f, 0.5f, 0, 0, 0.2f, 1, 0}}),
         false,
         {-0.6f, -0.1f, 0.7f, 0.7f}},
        {"a flat ellipse is unbounded",
         points({{0, 0, 0, 0, 0.2f, 0.0f, 0}}),
         false,
         {-kInf, -kInf, kInf, kInf}},
        {"a ratio that is not a number too",
         points({{0, 0, 0, 0, 0.2f, NAN, 0}}),
         false,
         {-kInf, -kInf, kInf, kInf}},
    };
    for (const Case& c : cases)
        expectBox(EkWarpPointBounds(c.mesh, 0, c.mesh.size(), c.withPushes), c.box, c.name);
}

TEST(EkWarpRegion, BoundsTakeOnlyTheBatchsPoints)
{
    // The first point has a push of 0.3, so it would stretch the left side well past 0.3 if it
    // leaked into a batch that starts at index 1.
    const SEkWarpMesh mesh = points({{-0.5f, 0, 0.3f, 0, 0.1f, 1, 0},
                                     {0.5f, 0.5f, 0, 0, 0.2f, 1, 0},
                                     {0.9f, 0.9f, 0, 0, 0.05f, 1, 0}});
    // The arguments after the mesh are the first point and a count, not an end index: one point
    // from index 1 gives 0.5 plus and minus 0.2.
    expectBox(EkWarpPointBounds(mesh, 1, 1, true), {0.3f, 0.3f, 0.7f, 0.7f}, "second only");
    // A count of 10 is cut to the two points left. The third reaches 0.9 + 0.05 = 0.95 and sets
    // the far sides, while the second still sets the near ones.
    expectBox(EkWarpPointBounds(mesh, 1, 10, false), {0.3f, 0.3f, 0.95f, 0.95f}, "past the end");
    // A first index equal to the size is allowed and gives an empty box, not an unbounded one.
    EXPECT_TRUE(EkWarpPointBounds(mesh, 3, 10, true).empty());
    EXPECT_TRUE(EkWarpPointBounds(SEkWarpMesh(), 0, 10, true).empty());
}

TEST(EkWarpRegion, CellsAroundABoxKeepOneToSpareWithinTheGrid)
{
    struct Case {
        const char* name;
        SEkWarpBounds box;
        // The last column and row are one past the end, so {10, 20, 13, 22} means three columns
        // and two rows.
        SEkWarpGridCells cells; // columns, rows: first, first, last, last
    };
    // Comparisons with NaN are false, so a test for a minimum above its maximum would not notice
    // such a box. It needs its own case.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The near side rounds down and loses one, the far side rounds up and gains one. For x from
    // -0.105 to 0: 0.895 / 0.01 = 89.5 gives 89, then 88; 1.0 / 0.01 = 100 gives 101. Clamping to
    // 0 and 200 comes on top. A box that covers no cell gives four zeros, wherever it lies.
    const Case cases[] = {
        // 200 cells span 2 units: a cell is 0.01.
        {"inside", {-0.105f, 0.2f, 0.0f, 0.305f}, {88, 119, 101, 132}},
        {"clamped at the edges", {-1.5f, -0.995f, 0.999f, 3.0f}, {0, 0, 200, 200}},
        {"unbounded", {-kInf, -kInf, kInf, kInf}, {0, 0, 200, 200}},
        {"not a number is no box", {nan, -0.5f, 0.5f, nan}, {0, 0, 0, 0}},
        {"empty", {0.5f, 0.5f, 0.4f, 0.6f}, {0, 0, 0, 0}},
        {"beyond the frame", {1.5f, 1.5f, 2.0f, 2.0f}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const SEkWarpGridCells cells = EkWarpGridCellsAround(c.box, CEkBaseWarpEffect::kGridSide);
        // Compared as tuples, the four numbers are judged together and under one case name.
        EXPECT_EQ(
            std::make_tuple(cells.firstColumn, cells.firstRow, cells.lastColumn, cells.lastRow),
            std::make_tuple(c.cells.firstColumn, c.cells.firstRow, c.cells.lastColumn,
                            c.cells.lastRow))
            << c.name;
    }
}

TEST(EkWarpRegion, GridIndicesDrawTheCellsRowByRow)
{
    // 200 cells need 201 vertices a row, so vertex indices are row * 201 + column. A cell makes
    // two triangles that share the edge between its vertices 1 and 201.
    const std::vector<uint16_t> all = CEkBaseWarpEffect::buildGridIndexBuffer();
    ASSERT_EQ(all.size(), size_t(CEkBaseWarpEffect::kGridIndexCount));
    EXPECT_EQ(std::vector<uint16_t>(all.begin(), all.begin() + 6),
              (std::vector<uint16_t>{0, 201, 1, 1, 201, 202}));
    // The last cell starts at 199 * 201 + 199 = 40198, and its far corner is 202 further on:
    // 40400, which still fits 16 bits.
    EXPECT_EQ(all.back(), 201 * 201 - 1);

    const std::vector<uint16_t> some = CEkBaseWarpEffect::buildGridIndexBuffer({10, 20, 13, 22});
    ASSERT_EQ(some.size(), 2u * 3u * 6u);
    // Vertex of column 10 in row 20: 4030. Indices count through the whole grid even for a part of
    // it, so the full vertex buffer serves both.
    const uint16_t first = 20 * 201 + 10;
    EXPECT_EQ(
        std::vector<uint16_t>(some.begin(), some.begin() + 6),
        (std::vector<uint16_t>{first, uint16_t(first + 201), uint16_t(first + 1),
                               uint16_t(first + 1), uint16_t(first + 201), uint16_t(first + 202)}));
    // The second row starts a grid row further on.
    EXPECT_EQ(some[18], first + 201);
    // Four zeros are what EkWarpGridCellsAround gives for a box off the grid, so such a batch ends
    // up with nothing to draw.
    EXPECT_TRUE(CEkBaseWarpEffect::buildGridIndexBuffer({0, 0, 0, 0}).empty());
}

} // namespace

namespace {

// The ellipses at their own angles: the box touches each ellipse on all four
// sides, whatever its turn and stretch.
TEST(EkWarpRegion, EllipseBoundsTouchEachEllipseAtItsAngle)
{
    // There is no flag for pushes: these bounds leave them out, and the push of 0.05 in the
    // circle's row must not move its box.
    struct Case {
        const char* name;
        SEkWarpMesh mesh;
        std::array<float, 4> box;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ratio 4 makes the second semi-axis 0.2 / 4 = 0.05, and a quarter turn swaps the two extents.
    // With an angle of NaN the direction is unknown, so the longer semi-axis, 0.2 / 0.5 = 0.4,
    // counts on all sides.
    const Case cases[] = {
        {"circle",
         points({{0.1f, -0.2f, 0.05f, 0.0f, 0.3f, 1.0f, 0.7f}}),
         {-0.2f, -0.5f, 0.4f, 0.1f}},
        {"long first axis, upright",
         points({{0, 0, 0, 0, 0.2f, 4.0f, 0}}),
         {-0.2f, -0.05f, 0.2f, 0.05f}},
        {"long first axis, a quarter turn",
         points({{0, 0, 0, 0, 0.2f, 4.0f, 1.5707964f}}),
         {-0.05f, -0.2f, 0.05f, 0.2f}},
        {"long second axis", points({{0.5f, 0, 0, 0, -0.2f, 0.5f, 0}}), {0.3f, -0.4f, 0.7f, 0.4f}},
        {"an angle that is not finite bounds any turn",
         points({{0, 0, 0, 0, 0.2f, 0.5f, nan}}),
         {-0.4f, -0.4f, 0.4f, 0.4f}},
        {"a flat ellipse is unbounded",
         points({{0, 0, 0, 0, 0.2f, 0.0f, 0}}),
         {-kInf, -kInf, kInf, kInf}},
    };
    for (const Case& c : cases)
        expectBox(EkWarpEllipseBounds(c.mesh, 0, c.mesh.size()), c.box, c.name);

    // Turned and stretched ellipses: their rims reach the box, never past it.
    for (float angle : {0.3f, -1.1f, 2.5f})
        for (float ratio : {0.4f, 1.7f}) {
            // Ratio 0.4 makes the second semi-axis the longer one (0.75) and 1.7 the shorter
            // (about 0.18), so both kinds are turned by each angle.
            const SEkWarpMesh one = points({{0.2f, -0.1f, 0, 0, 0.3f, ratio, angle}});
            const SEkWarpBounds box = EkWarpEllipseBounds(one, 0, 1);
            SEkWarpBounds rim{kInf, kInf, -kInf, -kInf};
            // 3600 steps of a tenth of a degree go once round. The true extreme lies at most half
            // a step from a sampled point, which costs less than a millionth here, far below the
            // tolerance of 1e-4.
            for (int step = 0; step < 3600; ++step) {
                // The rim in the ellipse's axes, turned by the angle.
                const float t = float(step) * 0.00174533f;
                const float a = 0.3f * std::cos(t), b = 0.3f / ratio * std::sin(t);
                const float x = 0.2f + a * std::cos(angle) - b * std::sin(angle);
                const float y = -0.1f + a * std::sin(angle) + b * std::cos(angle);
                rim = {std::min(rim.minX, x), std::min(rim.minY, y), std::max(rim.maxX, x),
                       std::max(rim.maxY, y)};
            }
            // Nearness is checked both ways: a box too small cuts the rim off, and one too large
            // fails as well.
            EXPECT_NEAR(rim.minX, box.minX, 1e-4f) << angle << " " << ratio;
            EXPECT_NEAR(rim.minY, box.minY, 1e-4f) << angle << " " << ratio;
            EXPECT_NEAR(rim.maxX, box.maxX, 1e-4f) << angle << " " << ratio;
            EXPECT_NEAR(rim.maxY, box.maxY, 1e-4f) << angle << " " << ratio;
        }
}

TEST(EkWarpRegion, OverlappingPixelRectanglesJoinUntilNoneShareAPixel)
{
    struct Case {
        const char* name;
        std::vector<SEkWarpPixels> rects, joined;
    };
    // Rectangles are x, y, width, height. Ten wide from 0 covers pixels 0 to 9, so one that starts
    // at 10 shares none. In the three-way case the first two join to {0, 0, 10, 10}, and only that
    // box covers the third, so a single pass over the original pairs would miss it.
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"touching edges share no pixel", {{0, 0, 10, 10}, {10, 0, 5, 10}},
         {{0, 0, 10, 10}, {10, 0, 5, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        // The box around the first two reaches the third, which overlaps
        // neither of them.
        {"a joined box reaches another", {{0, 0, 10, 2}, {8, 0, 2, 10}, {0, 8, 2, 2}},
         {{0, 0, 10, 10}}},
        {"empty ones drop", {{0, 0, 0, 10}, {3, 3, 4, -1}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<SEkWarpPixels> joined = EkWarpJoinOverlapping(c.rects);
        // A wrong count has to stop here, since the loop indexes the expected list by the joined
        // one. The order of the results is compared too.
        ASSERT_EQ(joined.size(), c.joined.size()) << c.name;
        for (size_t k = 0; k < joined.size(); ++k) {
            EXPECT_EQ(joined[k].x, c.joined[k].x) << c.name;
            EXPECT_EQ(joined[k].y, c.joined[k].y) << c.name;
            EXPECT_EQ(joined[k].width, c.joined[k].width) << c.name;
            EXPECT_EQ(joined[k].height, c.joined[k].height) << c.name;
        }
    }
}

// Lenses of radius 0.1 in texture space of a 1280 x 720 picture: half a
// pixel is 0.00039 along x.
TEST(EkWarpRegion, LensLooksUpInsideWhileItsMapStaysWithinItsRadius)
{
    struct Case {
        const char* name;
        // Distances are in units of the radius. Within the inner radius the lookup is the distance
        // over the scale: 0.95 / 1.0556 gives 0.9.
        std::array<float, 4> lens; // square-law or root coefficients, scale, inner radius
        float radius, ratio;
        bool inside;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Half a pixel past the rim is tolerated. An excess of 0.002 on radius 0.1 is 0.0002, about
    // 0.26 of a pixel at width 1280, and passes; 0.005 gives 0.64 and fails. With ratio 0.5 the
    // longer semi-axis is 0.2, which doubles 0.26 to 0.51 and fails. Scale 0.5 looks up at 0.95 /
    // 0.5 = 1.9, far outside. A scale of zero is refused, unless the radius is zero or less and
    // the lens touches no pixel.
    const Case cases[] = {
        {"square law meeting the rim", {1, 0, 2, 0.5f}, 0.1f, 1, true},
        {"magnifying 0.9 to 0.95", {0.975f, -0.025641f, 1.0556f, 0.95f}, 0.1f, 1, true},
        {"shrinking 0.95 to 0.9 by the root", {0.975f, -0.025641f, 0.94737f, 0.9f}, 0.1f, 1, true},
        {"a quarter pixel beyond the rim", {1, 0.002f, 2, 0.5f}, 0.1f, 1, true},
        {"the same on a half-height ellipse", {1, 0.002f, 2, 0.5f}, 0.1f, 0.5f, false},
        {"two thirds of a pixel beyond the rim", {1, 0.005f, 2, 0.5f}, 0.1f, 1, false},
        {"inner scale sends pixels past the rim",
         {0.975f, -0.025641f, 0.5f, 0.95f},
         0.1f,
         1,
         false},
        {"no inner scale", {1, 0, 0, 0.5f}, 0.1f, 1, false},
        {"root of a negative near the centre", {1, 0.5f, 0.5f, 0}, 0.1f, 1, false},
        {"a coefficient not a number", {1, nan, 2, 0.5f}, 0.1f, 1, false},
        {"no radius bends nothing", {1, 0, 0, 0.5f}, 0, 1, true},
        {"a negative radius bends nothing", {1, 0, 0, 0.5f}, -0.1f, 1, true},
    };
    for (const Case& c : cases) {
        SEkWarpMesh lens;
        const float position[2] = {0.5f, 0.5f}, ellipse[3] = {c.radius, c.ratio, 0.3f};
        // For a zoom the four push numbers hold the lens's coefficients, scale and inner radius.
        lens.append(position, EkWarpOpZoom, c.lens.data(), ellipse);
        // The picture size is needed to turn the excess from texture units into pixels.
        EXPECT_EQ(EkWarpLensLooksUpInside(lens, 0, 1280, 720), c.inside) << c.name;
    }
}

} // namespace
