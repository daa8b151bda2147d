/*
 * Checks the bounding-box helpers against answers reached another way: mapped corners for
 * transformed boxes, hand-worked literals for simple shapes, and a numpy sampling of the edges for
 * bicubic patches. boxOfPoints builds a reference box from points, and expectNear compares two
 * boxes side by side within a tolerance. Random inputs come from fixed seeds. The patch test also
 * needs a Python with numpy, since it reads its reference boxes from the output of a script.
 */
#include "engine/storyboard3d/geometry/Ek3DBoundingBox.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

SEk3DBoundingBox boxOfPoints(const std::vector<CEkVector3D>& points)
{
    // The fields run minimum then maximum for each axis in turn. Seeding from the first point
    // keeps the origin out of a box that does not reach it, and requires at least one point.
    SEk3DBoundingBox box{points[0].x(), points[0].x(), points[0].y(),
                         points[0].y(), points[0].z(), points[0].z()};
    for (const CEkVector3D& p : points)
        box.unite({p.x(), p.x(), p.y(), p.y(), p.z(), p.z()});
    return box;
}

void expectNear(const SEk3DBoundingBox& actual, const SEk3DBoundingBox& expected, float tolerance)
{
    EXPECT_NEAR(actual.minX, expected.minX, tolerance);
    EXPECT_NEAR(actual.maxX, expected.maxX, tolerance);
    EXPECT_NEAR(actual.minY, expected.minY, tolerance);
    EXPECT_NEAR(actual.maxY, expected.maxY, tolerance);
    EXPECT_NEAR(actual.minZ, expected.minZ, tolerance);
    EXPECT_NEAR(actual.maxZ, expected.maxZ, tolerance);
}

TEST(Ek3DBoundingBoxTest, TransformEqualsMappingTheEightCorners)
{
    std::mt19937 random(125);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int trial = 0; trial < 50; ++trial) {
        CEkMatrix4x4 matrix;
        matrix.translate(value(random), value(random), value(random));
        // The axis has a z of 1, so its length is never zero; the angle spans -180 to 180 degrees.
        matrix.rotate(value(random) * 60.0f, CEkVector3D(value(random), value(random), 1.0f));
        // Factors may be negative, so a mirrored axis can turn the box's minimum corner into a
        // maximum one.
        matrix.scale(value(random), value(random), value(random));
        const float a = value(random), b = value(random), c = value(random);
        // With a and b between -3 and 3, maxX is at least 1 and minY at most -1, so the box is
        // never inverted.
        const SEk3DBoundingBox box{-1.0f, a + 4.0f, b - 4.0f, 2.0f, c, c + 1.0f};
        std::vector<CEkVector3D> corners;
        for (float x : {box.minX, box.maxX})
            for (float y : {box.minY, box.maxY})
                for (float z : {box.minZ, box.maxZ})
                    corners.push_back(matrix.map(CEkVector3D(x, y, z)));
        expectNear(EkTransformBoundingBox(box, matrix), boxOfPoints(corners), 1e-4f);
    }
}

TEST(Ek3DBoundingBoxTest, IdentityKeepsTheBoxAndAQuarterTurnSwapsTheAxes)
{
    const SEk3DBoundingBox box{0.0f, 2.0f, 0.0f, 1.0f, -1.0f, 1.0f};
    EXPECT_EQ(EkTransformBoundingBox(box, CEkMatrix4x4()), box);
    CEkMatrix4x4 quarter;
    quarter.rotate(90.0f, CEkVector3D(0.0f, 0.0f, 1.0f));
    // The turn about z sends (x, y) to (-y, x): x from 0 to 2 becomes y from 0 to 2, and y from 0
    // to 1 becomes x from -1 to 0.
    expectNear(EkTransformBoundingBox(box, quarter), {-1.0f, 0.0f, 0.0f, 2.0f, -1.0f, 1.0f}, 1e-6f);
}

TEST(Ek3DBoundingBoxTest, SimpleShapesAndQuads)
{
    EXPECT_EQ(EkPlaneBoundingBox(4, 2), (SEk3DBoundingBox{-2, 2, -1, 1, 0, 0}));
    EXPECT_EQ(EkCubeBoundingBox(4, 2, 6), (SEk3DBoundingBox{-2, 2, -1, 1, -3, 3}));
    // The sphere takes its radius, whereas the plane and the cube take full extents that are
    // halved about the origin.
    EXPECT_EQ(EkSphereBoundingBox(3), (SEk3DBoundingBox{-3, 3, -3, 3, -3, 3}));
    const CEkVector3D quad[4] = {{-1, 2, 0}, {-2, -1, 1}, {3, -2, 0}, {1, 1, -4}};
    EXPECT_EQ(EkQuadBoundingBox(quad), (SEk3DBoundingBox{-2, 3, -2, 2, -4, 1}));
    // A quarter of the way: 0 + 0.25 * 2 = 0.5, 2 - 0.25 * 2 = 1.5 and 4 + 0.25 * 4 = 5.
    const CEkVector3D mid = EkLerpVector3D({0, 2, 4}, {2, 0, 8}, 0.25f);
    EXPECT_FLOAT_EQ(mid.x(), 0.5f);
    EXPECT_FLOAT_EQ(mid.y(), 1.5f);
    EXPECT_FLOAT_EQ(mid.z(), 5.0f);
}

// numpy samples the four Bezier edges densely; the box must hold every
// sample and reach the extreme ones.
TEST(Ek3DBoundingBoxTest, BicubicPatchBoxHoldsAndTouchesTheSampledEdges)
{
    constexpr int kPatches = 5;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    CEkVector3D corners[kPatches][4], backward[kPatches][4], forward[kPatches][4];
    std::ostringstream arguments;
    // Nine significant digits carry a float through text without changing it.
    arguments.precision(9);
    for (int patch = 0; patch < kPatches; ++patch)
        for (CEkVector3D* set : {corners[patch], backward[patch], forward[patch]})
            for (int i = 0; i < 4; ++i) {
                set[i] = CEkVector3D(value(random), value(random), value(random));
                // The order must match the script's reshape to (patch, set, corner, axis), with
                // the sets as corners, backward, forward.
                arguments << set[i].x() << ' ' << set[i].y() << ' ' << set[i].z() << ' ';
            }
    // Edge i leaves corner i by its forward handle and enters the next corner by that one's
    // backward handle; the modulo lets the fourth edge close at corner 0.
    const std::string script = R"(
import sys, numpy as np
t = np.linspace(0.0, 1.0, 200001)[:, None]
for corners, backward, forward in np.array([float(a) for a in sys.argv[1:]]).reshape(-1, 3, 4, 3):
    samples = []
    for i in range(4):
        n = (i + 1) % 4
        p0, p1, p2, p3 = corners[i], forward[i], backward[n], corners[n]
        samples.append((1 - t) ** 3 * p0 + 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t ** 2 * p2 + t ** 3 * p3)
    s = np.concatenate(samples)
    print(' '.join('%.9g %.9g' % (s[:, a].min(), s[:, a].max()) for a in range(3)))
)";
    int status = -1;
    std::istringstream output(
        EkReadCommandOutput(EkPythonCommand(script, arguments.str()), &status));
    ASSERT_EQ(status, 0);
    for (int patch = 0; patch < kPatches; ++patch) {
        SEk3DBoundingBox sampled;
        output >> sampled.minX >> sampled.maxX >> sampled.minY >> sampled.maxY >> sampled.minZ >>
            sampled.maxZ;
        ASSERT_TRUE(output) << "numpy printed six numbers for patch " << patch;
        const SEk3DBoundingBox box =
            EkBicubicPatchBoundingBox(corners[patch], backward[patch], forward[patch]);
        EXPECT_LE(box.minX, sampled.minX + 1e-5f);
        EXPECT_GE(box.maxX, sampled.maxX - 1e-5f);
        EXPECT_LE(box.minY, sampled.minY + 1e-5f);
        EXPECT_GE(box.maxY, sampled.maxY - 1e-5f);
        EXPECT_LE(box.minZ, sampled.minZ + 1e-5f);
        EXPECT_GE(box.maxZ, sampled.maxZ - 1e-5f);
        // The one-sided checks above would also pass for a box that is too large, such as one
        // around the handles; this one bounds the excess.
        expectNear(box, sampled, 1e-4f);
    }
}

} // namespace
