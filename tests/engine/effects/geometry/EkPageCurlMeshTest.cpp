// The page curl's sheet on the CPU: the flat strips for the curl angle, the
// curl around the cylinder in both modes, normals, order and bad input.
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/geometry/EkPageCurl.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

// A 1080p frame's bounds around the canvas centre.
const SEkPageCurlBounds kBounds{-960.0f, 540.0f, 960.0f, -540.0f};

// The fixture needs no graphics device: it makes a descriptor and settings only and calls the
// static mesh functions of the effect directly.
class EkPageCurlMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The descriptor is looked up by name in the next step, so the geometry effects have to be
        // registered first.
        EkRegisterGeometryEffectsOnce();
        ASSERT_EQ(EkCreateVideoEffectDescriptor("page curl", &m_descriptor), EkOk);
        ASSERT_EQ(m_descriptor->CreateSettings(&m_settings), EkOk);
    }
    // This also runs when an assertion in SetUp has failed, so either pointer may still be null.
    void TearDown() override
    {
        if (m_settings)
            m_settings->Release();
        if (m_descriptor)
            m_descriptor->Release();
    }

    // There is a single settings object, rewritten by each call. The returned pointer does not
    // keep earlier values, so a mesh must be built before the next call.
    IEkEffectSettings* curl(float theta, float progress, uint32_t mode = 0, float radius = 0.5f)
    {
        m_settings->SetFloatVal(CEkPageCurlDesc::ParamCurlingAngle, theta);
        m_settings->SetFloatVal(CEkPageCurlDesc::ParamProgress, progress);
        m_settings->SetMenuVal(CEkPageCurlDesc::ParamMode, mode);
        m_settings->SetFloatVal(CEkPageCurlDesc::ParamCurlingRadius, radius);
        return m_settings;
    }

    // The mesh goes into m_indices and m_vertices and replaces the previous one. A test that
    // compares two meshes has to copy the first before it builds the second.
    bool build(IEkEffectSettings* settings, bool topDown = false,
               const SEkPageCurlBounds& bounds = kBounds)
    {
        return CEkPageCurl::curlMesh(settings, false, topDown, bounds, &m_indices, &m_vertices);
    }

    // Only x and y are checked, to a hundredth of a pixel, because the angles go through sines and
    // cosines.
    static void expectAt(const SEkPageCurlVertex& v, float x, float y, const char* what)
    {
        EXPECT_NEAR(v.position[0], x, 1e-2f) << what;
        EXPECT_NEAR(v.position[1], y, 1e-2f) << what;
    }

    IEkEffectDescriptor* m_descriptor = nullptr;
    IEkEffectSettings* m_settings = nullptr;
    std::vector<uint16_t> m_indices;
    std::vector<SEkPageCurlVertex> m_vertices;
};

TEST_F(EkPageCurlMeshTest, AxisAnglesGiveAHundredStripsAlongTheirEdges)
{
    std::vector<SEkPageCurlVertex> flat;
    // The flat mesh is two rows of 101 points in one array, row A first, so row B starts at index
    // 101. The 101 pairs of points bound 100 strips.
    ASSERT_EQ(CEkPageCurl::buildFlatMesh(kBounds, 0.0f, false, &flat), 202);
    expectAt(flat[0], -960.0f, -540.0f, "theta 0 row A starts bottom left");
    expectAt(flat[100], -960.0f, 540.0f, "theta 0 row A ends top left");
    expectAt(flat[101], 960.0f, -540.0f, "theta 0 row B starts bottom right");
    EXPECT_FLOAT_EQ(flat[101].texCoord[0], 1.0f);

    // The rows turn with the angle: at 0 they run along the left and right edges, at 90 along the
    // bottom and the top.
    ASSERT_EQ(CEkPageCurl::buildFlatMesh(kBounds, 90.0f, false, &flat), 202);
    expectAt(flat[0], 960.0f, -540.0f, "theta 90 row A runs along the bottom from the right");
    expectAt(flat[100], -960.0f, -540.0f, "theta 90 row A ends bottom left");
    expectAt(flat[101], 960.0f, 540.0f, "theta 90 row B along the top");
    EXPECT_NEAR(flat[100].texCoord[0], 0.0f, 1e-5f);

    // At 270 the rows swap places against 90, and row A starts from the other side.
    ASSERT_EQ(CEkPageCurl::buildFlatMesh(kBounds, 270.0f, false, &flat), 202);
    expectAt(flat[0], -960.0f, 540.0f, "theta 270 row A runs along the top from the left");
    expectAt(flat[101], -960.0f, -540.0f, "theta 270 row B along the bottom");

    ASSERT_TRUE(build(curl(0.0f, 0.3f)));
    // Each strip becomes a quad with four vertices and six indices of its own: 100 * 4 = 400 and
    // 100 * 6 = 600. Nothing is shared between neighbours, so quads can be put in another order
    // without touching each other.
    EXPECT_EQ(m_vertices.size(), 400u);
    EXPECT_EQ(m_indices.size(), 600u);
    // Two triangles share the edge from vertex 1 to 2. The order of the indices sets the winding,
    // so it is compared as a whole.
    const std::vector<uint16_t> firstQuad(m_indices.begin(), m_indices.begin() + 6);
    EXPECT_EQ(firstQuad, (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
}

TEST_F(EkPageCurlMeshTest, DefaultAngleSweepsToTheFarCornerAndLiesFlatAtProgressZero)
{
    std::vector<SEkPageCurlVertex> flat;
    // At a slanted angle the number of points is not fixed, so the test derives everything from
    // the count. At least 4 points are needed, two on each side of one strip.
    const int32_t count = CEkPageCurl::buildFlatMesh(kBounds, 70.0f, false, &flat);
    ASSERT_GE(count, 4);
    ASSERT_EQ(count % 2, 0);
    const int32_t n = count / 2;
    // Both lists end in the same corner, so the last strip closes to a point there.
    expectAt(flat[size_t(n - 1)], -960.0f, 540.0f, "list A ends at (left, top)");
    expectAt(flat[size_t(count - 1)], -960.0f, 540.0f, "list B ends at (left, top)");
    for (const SEkPageCurlVertex& v : flat) {
        // Texture coordinates follow from the position alone: x = -960 gives 0 and x = 960 gives
        // 1, and likewise for y with -540 and 540.
        EXPECT_NEAR(v.texCoord[0], v.position[0] / 1920.0f + 0.5f, 1e-5f);
        EXPECT_NEAR(v.texCoord[1], v.position[1] / 1080.0f + 0.5f, 1e-5f);
    }

    ASSERT_TRUE(build(curl(70.0f, 0.0f)));
    // A list of n points bounds n - 1 strips, each with four vertices.
    EXPECT_EQ(m_vertices.size(), size_t(n - 1) * 4);
    // The height is compared exactly: at progress 0 no vertex may have been lifted, not even by
    // rounding.
    for (const SEkPageCurlVertex& v : m_vertices)
        ASSERT_EQ(v.position[2], 0.0f);
}

TEST_F(EkPageCurlMeshTest, FoldModeLaysTheTurnedPartFlatWhileRollModeKeepsItOnTheCylinder)
{
    // The radius is 1920 * 0.3 * 0.1 = 57.6 pixels, so the top of the cylinder lies at 2 * 57.6 =
    // 115.2.
    const float radius = 1920.0f * 0.3f * 0.1f;
    ASSERT_TRUE(build(curl(0.0f, 1.0f, 0, 0.1f)));
    const std::vector<SEkPageCurlVertex> folded = m_vertices;
    ASSERT_TRUE(build(curl(0.0f, 1.0f, 1, 0.1f)));
    const std::vector<SEkPageCurlVertex> rolled = m_vertices;
    ASSERT_EQ(folded.size(), rolled.size());
    // In fold mode the turned part comes to rest at the height of the cylinder's top. In roll mode
    // many vertices must lie between the sheet and that height instead.
    size_t flatOnTop = 0, offTheTop = 0;
    for (const SEkPageCurlVertex& v : folded)
        flatOnTop += std::fabs(v.position[2] - 2.0f * radius) < 1e-3f;
    for (const SEkPageCurlVertex& v : rolled) {
        EXPECT_LE(v.position[2], 2.0f * radius + 1e-2f);
        // The margin of one pixel below the top keeps vertices that merely round to the top out of
        // this count.
        offTheTop += v.position[2] < 2.0f * radius - 1.0f && v.position[2] > 0.0f;
    }
    EXPECT_GT(flatOnTop, folded.size() / 4) << "most of the sheet has turned over";
    EXPECT_GT(offTheTop, flatOnTop / 4) << "rolling keeps the turned part on the cylinder";
}

TEST_F(EkPageCurlMeshTest, QuadsComeBackToFrontWithUnitNormals)
{
    for (const float theta : {0.0f, 45.0f, 70.0f, 90.0f, 135.0f, 200.0f, 270.0f, 300.0f}) {
        for (const uint32_t mode : {0u, 1u}) {
            ASSERT_TRUE(build(curl(theta, 0.6f, mode))) << theta;
            float previous = -1.0f;
            // The key is the summed height of vertices 1 and 3. It may not fall from one quad to
            // the next, so that a higher part of the sheet is drawn over a lower one.
            for (size_t q = 0; q + 3 < m_vertices.size(); q += 4) {
                const float key = m_vertices[q + 1].position[2] + m_vertices[q + 3].position[2];
                ASSERT_GE(key, previous) << "theta " << theta << " quad " << q / 4;
                previous = key;
            }
            // A flat sheet would pass the order and normal checks trivially, so at least one
            // vertex has to be lifted.
            bool curled = false;
            for (const SEkPageCurlVertex& v : m_vertices) {
                const float length =
                    std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                              v.normal[2] * v.normal[2]);
                ASSERT_NEAR(length, 1.0f, 1e-4f) << "theta " << theta;
                curled = curled || v.position[2] > 0.0f;
            }
            EXPECT_TRUE(curled) << "theta " << theta << " mode " << mode;
        }
    }
}

TEST_F(EkPageCurlMeshTest, TopDownInputFlipsOnlyTheVerticalTextureCoordinate)
{
    for (const float theta : {0.0f, 70.0f, 90.0f, 250.0f}) {
        ASSERT_TRUE(build(curl(theta, 0.4f), false));
        // The copy is needed because the next build overwrites m_vertices.
        const std::vector<SEkPageCurlVertex> upright = m_vertices;
        ASSERT_TRUE(build(curl(theta, 0.4f), true));
        ASSERT_EQ(m_vertices.size(), upright.size());
        // Equal keys may come in another order: compare as sets of quads by position.
        auto sortKey = [](const SEkPageCurlVertex& v) {
            return std::make_tuple(v.position[0], v.position[1], v.position[2]);
        };
        std::vector<SEkPageCurlVertex> a = upright, b = m_vertices;
        // Neighbouring quads repeat the points of their common edge, so some vertices compare as
        // equal. Their texture coordinates are equal too, and the comparison below does not depend
        // on which comes first.
        auto less = [&](const SEkPageCurlVertex& l, const SEkPageCurlVertex& r) {
            return sortKey(l) < sortKey(r);
        };
        std::sort(a.begin(), a.end(), less);
        std::sort(b.begin(), b.end(), less);
        for (size_t i = 0; i < a.size(); ++i) {
            // Positions have to match exactly, because the row order may change where the picture
            // is read but not the shape of the sheet.
            ASSERT_EQ(sortKey(a[i]), sortKey(b[i])) << theta;
            ASSERT_FLOAT_EQ(a[i].texCoord[0], b[i].texCoord[0]) << theta;
            ASSERT_NEAR(a[i].texCoord[1], 1.0f - b[i].texCoord[1], 1e-6f) << theta;
        }
    }
}

TEST_F(EkPageCurlMeshTest, LineHelpersFollowTheirFormulas)
{
    CEkPointF foot(7.0f, 7.0f);
    // The line is given as ax + by + c = 0, here x - y = 0. The point (3, 4) gives (3 - 4) / 2 =
    // -0.5, and moving by that along the normal leads to (3.5, 3.5).
    ASSERT_TRUE(EkFootOfPerpendicular(3.0f, 4.0f, 1.0f, -1.0f, 0.0f, &foot)); // y = x
    EXPECT_FLOAT_EQ(foot.x, 3.5f);
    EXPECT_FLOAT_EQ(foot.y, 3.5f);
    // A point already on the line is its own foot.
    ASSERT_TRUE(EkFootOfPerpendicular(2.0f, 2.0f, 1.0f, -1.0f, 0.0f, &foot));
    EXPECT_FLOAT_EQ(foot.x, 2.0f);
    foot = {7.0f, 7.0f};
    // With a and b both 0 there is no line. The call returns false and leaves the output at the 7
    // set before it.
    EXPECT_FALSE(EkFootOfPerpendicular(1.0f, 1.0f, 0.0f, 0.0f, 1.0f, &foot));
    EXPECT_FLOAT_EQ(foot.x, 7.0f);

    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(
        EkIntersectLines(0.0f, 1.0f, -5.0f, 2.0f, -1.0f, 1.0f, &x, &y)); // y = 5, y = 2x + 1
    EXPECT_FLOAT_EQ(x, 2.0f);
    EXPECT_FLOAT_EQ(y, 5.0f);
    ASSERT_TRUE(EkIntersectLines(0.0f, 3.0f, 4.0f, 5.0f, 0.0f, 6.0f, &x, &y));
    EXPECT_FLOAT_EQ(x, -6.0f);
    EXPECT_FLOAT_EQ(y, -4.0f);
    x = y = 9.0f;
    // These lines have the same direction and different offsets, so they never meet. Again the
    // result is false and x keeps its value.
    EXPECT_FALSE(EkIntersectLines(1.0f, 2.0f, 3.0f, 1.0f, 2.0f, 4.0f, &x, &y));
    EXPECT_FLOAT_EQ(x, 9.0f);
}

TEST_F(EkPageCurlMeshTest, AnyAngleProgressOrTinyFrameGivesNoNumberThatIsNotFinite)
{
    // A frame of one pixel, to catch divisions by sizes that become very small.
    const SEkPageCurlBounds tiny{-1.0f, 1.0f, 0.0f, 0.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const SEkPageCurlBounds& bounds : {kBounds, tiny})
        for (const float theta :
             {-720.0f, -45.0f, 0.0f, 10.0f, 89.99f, 180.0f, 359.5f, 360.0f, 361.0f, 1e6f, nan})
            for (const float progress : {-3.0f, 0.0f, 0.5f, 1.0f, 7.0f}) {
                // Three stale vertices are put in first, so a failed build passes only if it
                // clears the output. Indices left from the previous round must be gone as well.
                m_vertices.assign(3, SEkPageCurlVertex{});
                // Any of these inputs may be refused; what is checked is that a refusal leaves
                // nothing behind and a success yields finite values.
                if (!build(curl(theta, progress), false, bounds)) {
                    EXPECT_TRUE(m_vertices.empty() && m_indices.empty());
                    continue;
                }
                // Four vertices go with six indices, whatever the number of quads.
                EXPECT_EQ(m_indices.size(), m_vertices.size() / 4 * 6);
                for (const SEkPageCurlVertex& v : m_vertices)
                    for (const float value : {v.position[0], v.position[1], v.position[2],
                                              v.texCoord[0], v.texCoord[1], v.normal[0]})
                        ASSERT_TRUE(std::isfinite(value))
                            << "theta " << theta << " progress " << progress;
            }
    // Bounds of zero width and height must be refused outright, as texture coordinates would need
    // a division by the size.
    EXPECT_FALSE(build(curl(70.0f, 0.5f), false, {0.0f, 0.0f, 0.0f, 0.0f})) << "no size";
}

} // namespace
