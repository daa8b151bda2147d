// The warp mesh on the CPU: faces from float arrays or from a fitted face
// model set, control points turned into positions, lenses and pushes.
#include "tests/engine/effects/beauty/face/EkTestWarpEffect.h"

#include "engine/effects/beauty/face/EkFaceReferencePoints.h"
#include "tests/engine/face/detector/support/EkGeneratedFaces.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace {

// A 106-point face in a plane: eye centres (points 74 and 77) two units
// apart, the mouth's corners and middles set apart.
std::vector<float> flatFace()
{
    // Three floats a landmark, x, y, z, for 106 landmarks: 318 values in all, with every z at 0.
    std::vector<float> points;
    // The filler landmarks get distinct x values, so a test that reads the wrong id sees a wrong
    // position. Point 10 lies at (0.10, 0.06), point 20 at (0.20, 0.12), point 30 at (0.30, 0.04).
    for (int k = 0; k < 106; ++k)
        points.insert(points.end(), {0.01f * float(k), 0.02f * float(k % 7), 0.0f});
    // Overwrites x and y only and leaves z at 0. The tests below build on these values: the eye
    // distance of 2 scales biases, radii and pushes, and the mouth is 1.2 wide.
    const auto set = [&](int k, float x, float y) {
        points[3 * k] = x;
        points[3 * k + 1] = y;
    };
    set(74, -1.0f, 0.0f);
    set(77, 1.0f, 0.0f);
    set(84, -0.6f, 1.0f);
    set(90, 0.6f, 1.0f);
    set(87, 0.0f, 0.9f);
    set(93, 0.0f, 1.3f);
    return points;
}

// Sixteen floats row by row, so the x translation of a face sits at index 3.
const float kIdentityRows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Fixture for the mesh tests. A test first sets up faces and one warp entry, then calls compute(),
// which fills mesh and returns the number of points kept. The fixture owns one reference to the
// effect and one to the context and gives both back in TearDown.
class EkWarpMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        effect = new EkTestWarpEffect;
        context = new CEkWarpEffectContext(nullptr);
        // Tests of another landmark scheme overwrite this before they compute.
        context->landmarksType = EkWarpLandmarks106;
    }
    void TearDown() override
    {
        static_cast<IEkVideoEffect*>(effect)->Release();
        context->Release();
    }

    // One face per matrix, each with the flat face.
    void faces(std::vector<std::array<float, 16>> rows)
    {
        // Matrices and points are cleared and refilled together, because their sizes must agree on
        // the face count: 16 and 318 floats for a face.
        effect->matrices.clear();
        effect->points.clear();
        for (const auto& m : rows) {
            effect->matrices.insert(effect->matrices.end(), m.begin(), m.end());
            const std::vector<float> face = flatFace();
            effect->points.insert(effect->points.end(), face.begin(), face.end());
        }
    }
    // Replaces whatever entries the effect had with a single one. The list is taken by value, so a
    // caller may pass the list of the current entry: it is copied before that entry is
    // overwritten.
    void entry(float degree, std::vector<SEkWarpControlPoint> points, uint32_t kind = 0x1)
    {
        effect->entries = {SEkWarpEntry{kind, degree, std::move(points)}};
    }
    // The same mesh object serves repeated calls in a test, and the checks after a later call read
    // from index 0, so they count on the new result replacing the earlier one.
    int32_t compute(int32_t width = 640, int32_t height = 480)
    {
        return effect->computeWarpMesh(nullptr, context, width, height, mesh);
    }

    EkTestWarpEffect* effect = nullptr;
    CEkWarpEffectContext* context = nullptr;
    SEkWarpMesh mesh;
};

std::array<float, 16> identity()
{
    std::array<float, 16> m;
    std::copy(kIdentityRows, kIdentityRows + 16, m.begin());
    return m;
}

std::array<float, 16> shiftedX(float dx)
{
    std::array<float, 16> m = identity();
    m[3] = dx; // row 0, column 3
    return m;
}

TEST_F(EkWarpMesh, PointsComeControlPointByControlPointEachWithEveryFace)
{
    // Two faces that differ only by 0.5 in x, so the shift in a position tells which face it came
    // from.
    faces({identity(), shiftedX(0.5f)});
    entry(1.0f, {EkWarpPoint(10, EkWarpOpDistortion, {0.01f, 0, 0}, {1, 1, 0}),
                 EkWarpPoint(20, EkWarpOpDistortion, {0.01f, 0, 0}, {1, 1, 0}),
                 EkWarpPoint(30, EkWarpOpDistortion, {0.01f, 0, 0}, {1, 1, 0})});
    ASSERT_EQ(compute(), 6);
    const std::vector<float> face = flatFace();
    for (int i = 0; i < 6; ++i) {
        // The control point advances every second mesh point and the face alternates: i = 3 is
        // control point 20 on the second face, shifted by 0.5.
        const int id = 10 * (i / 2 + 1);
        const float shift = i % 2 ? 0.5f : 0.0f;
        // The mesh holds two floats a position, the face three floats a landmark, hence the
        // different strides.
        EXPECT_FLOAT_EQ(mesh.positions[2 * i], face[3 * id] + shift) << i;
        EXPECT_FLOAT_EQ(mesh.positions[2 * i + 1], face[3 * id + 1]) << i;
        EXPECT_EQ(mesh.ops[i], EkWarpOpDistortion);
        // A radius of one eye distance (2) seen straight on.
        EXPECT_NEAR(mesh.ellipses[3 * i], 2.0f, 1e-5f);
        // An ellipse is three floats: radius, axis ratio, angle. The ratio of 1 given above comes
        // back unchanged.
        EXPECT_NEAR(mesh.ellipses[3 * i + 1], 1.0f, 1e-5f);
    }
}

TEST_F(EkWarpMesh, BiasIsInEyeDistances)
{
    faces({identity()});
    entry(1.0f, {EkWarpPoint(74, EkWarpOpDistortion, {0, 0, 0}, {0.1f, 1, 0}, 0x1,
                             {0.25f, -0.5f, 0})});
    ASSERT_EQ(compute(), 1);
    // Point 74 is at (-1, 0). The bias (0.25, -0.5) times the eye distance 2 is (0.5, -1), which
    // gives (-0.5, -1).
    EXPECT_FLOAT_EQ(mesh.positions[0], -1.0f + 0.5f);
    EXPECT_FLOAT_EQ(mesh.positions[1], -1.0f);
}

TEST_F(EkWarpMesh, ZoomLensTable)
{
    // For trans (o1, o2) at full strength the last two parameters are o2 / o1 and o2: (0.5, 0.8)
    // gives 1.6 and 0.8. At strength -1, o2 becomes 0.5 - (0.8 - 0.5) = 0.2, so they are 0.4 and
    // 0.2. In the kept rows the second parameter is 1 - 1 / first: 1 - 1 / 0.72 = -0.38889. Equal
    // radii or zero strength give no point.
    struct Case {
        std::array<float, 3> trans;
        float degree;
        bool kept;
        std::array<float, 4> parameters;
    };
    const Case cases[] = {
        {{0.5f, 0.8f, 0}, 1.0f, true, {0.72f, -0.38889f, 1.6f, 0.8f}},
        {{0.8f, 0.5f, 0}, 1.0f, true, {0.72f, -0.38889f, 0.625f, 0.5f}},
        // Negative strength mirrors the inner radius through the source one.
        {{0.5f, 0.8f, 0}, -1.0f, true, {0.9375f, -0.066667f, 0.4f, 0.2f}},
        // Half strength: o1 0.75, o2 0.9.
        {{0.5f, 0.8f, 0}, 0.5f, true, {0.76f, -0.3157895f, 1.2f, 0.9f}},
        {{0.7f, 0.7f, 0}, 1.0f, false, {}},
        {{0.7f, 0.7f, 0}, -0.3f, false, {}},
        {{0.5f, 0.8f, 0}, 0.0f, false, {}},
    };
    faces({identity()});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.trans[0] << " " << c.trans[1] << " at " << c.degree);
        entry(c.degree, {EkWarpPoint(10, EkWarpOpZoom, c.trans, {0.2f, 1, 0})});
        ASSERT_EQ(compute(), c.kept ? 1 : 0);
        // With no point in the mesh there are no parameters to compare.
        if (!c.kept)
            continue;
        EXPECT_EQ(mesh.ops[0], EkWarpOpZoom);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(mesh.parameters[i], c.parameters[i], 1e-5f) << i;
    }
}

TEST_F(EkWarpMesh, DistortionIsClampedToTwiceTheRadiusAndMirroredByNegativeStrength)
{
    faces({identity()});
    // Radius 0.1 along x, 0.05 along y; pushes of 1 eye distance.
    entry(1.0f, {EkWarpPoint(10, EkWarpOpDistortion, {0.5f, 0, 0}, {0.05f, 2, 0}),
                 EkWarpPoint(10, EkWarpOpDistortion, {0, 0.5f, 0}, {0.05f, 2, 0}),
                 EkWarpPoint(10, EkWarpOpDistortion, {0.01f, 0.02f, 0}, {0.05f, 2, 0})});
    ASSERT_EQ(compute(), 3);
    // Parameters come four to a point, so the three pushes start at 0, 4 and 8. The first push is
    // 0.5 x 2 = 1 and is cut to twice the half-axis along x, 0.2; the second is cut to twice the
    // shorter half-axis, 0.1.
    EXPECT_NEAR(mesh.parameters[0], 0.2f, 1e-5f);
    EXPECT_NEAR(mesh.parameters[1], 0.0f, 1e-6f);
    EXPECT_NEAR(mesh.parameters[4], 0.0f, 1e-6f);
    EXPECT_NEAR(mesh.parameters[5], 0.1f, 1e-5f);
    // Within reach: the push as given, E x g x trans.
    EXPECT_NEAR(mesh.parameters[8], 0.02f, 1e-6f);
    EXPECT_NEAR(mesh.parameters[9], 0.04f, 1e-6f);

    // Same points at strength -1: the signs turn, while the clamp still holds the first push to a
    // length of 0.2.
    entry(-1.0f, effect->entries[0].controlPointList);
    ASSERT_EQ(compute(), 3);
    EXPECT_NEAR(mesh.parameters[0], -0.2f, 1e-5f);
    EXPECT_NEAR(mesh.parameters[8], -0.02f, 1e-6f);
    EXPECT_NEAR(mesh.parameters[9], -0.04f, 1e-6f);
}

TEST_F(EkWarpMesh, FloatArraySizesDecideTheFaces)
{
    struct Case {
        int matrixValues;
        int pointValues;
        int32_t landmarksType;
        int faces;
    };
    // A face needs 16 matrix values and three floats for each landmark of the scheme. Sizes that
    // don't match exactly give no face at all, not the faces that would fit: 32 matrix values mean
    // two faces, so points for just one give 0. An unknown scheme and no scheme give 0 too.
    const Case cases[] = {
        {32, 3 * 106 * 2, EkWarpLandmarks106, 2}, {31, 3 * 106 * 2, EkWarpLandmarks106, 0},
        {32, 3 * 106 * 2 - 1, EkWarpLandmarks106, 0}, {32, 3 * 106, EkWarpLandmarks106, 0},
        {16, 3 * 68, EkWarpLandmarks68, 1}, {32, 3 * 106 * 2, 3, 0},
        {32, 3 * 106 * 2, EkWarpLandmarksNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.matrixValues << " " << c.pointValues << " type "
                                        << c.landmarksType);
        effect->matrices.assign(size_t(c.matrixValues), 0.0f);
        // Fills whole matrices only; with 31 values the first is an identity and the other 15
        // floats stay 0.
        for (size_t m = 0; m + 16 <= effect->matrices.size(); m += 16)
            std::copy(kIdentityRows, kIdentityRows + 16, effect->matrices.begin() + ptrdiff_t(m));
        effect->points.resize(size_t(c.pointValues));
        // In the first face of 106 points, x of point 74 is value 222, 222 % 17 = 1, so 0.1; x of
        // point 77 is value 231, so 1.0.
        for (size_t i = 0; i < effect->points.size(); ++i)
            effect->points[i] = float(i % 17) * 0.1f; // eyes apart in every face
        context->landmarksType = c.landmarksType;
        entry(1.0f, {EkWarpPoint(3, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0})});
        EXPECT_EQ(compute(), c.faces);
    }
}

TEST_F(EkWarpMesh, VirtualIdsBadIdsAndTheMouthEllipse)
{
    faces({identity()});
    // Id 107 lies past the 106 real landmarks but is a virtual point computed from the mouth, so
    // it is kept where 200 and -1 are logged and dropped.
    const SEkWarpControlPoint mouth = EkWarpPoint(107, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0});
    EkLogCapture log;
    entry(1.0f, {EkWarpPoint(200, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0}), mouth,
                 EkWarpPoint(-1, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0})},
          0x4000);
    ASSERT_EQ(compute(), 1);
    EXPECT_TRUE(log.contains("Warp control point 200 is beyond the face's 106 points"));
    EXPECT_TRUE(log.contains("Warp control point -1 is beyond"));
    // The mouth centre (points 84, 87, 90, 93) moved 2 up the y axis.
    EXPECT_FLOAT_EQ(mesh.positions[0], 0.0f);
    // 4.2 / 4 - 2 = -0.95.
    EXPECT_FLOAT_EQ(mesh.positions[1], (1.0f + 0.9f + 1.0f + 1.3f) / 4 - 2.0f);
    // Mouth-size warps take their ellipse from the mouth: width 1.2 over eye
    // distance 2, x 1.1 x 0.5, in eye distances (x 2 again).
    EXPECT_NEAR(mesh.ellipses[0], 1.2f * 1.1f * 0.5f, 1e-5f);
    // Only the radius is replaced by the mouth's; the axis ratio is still 1.
    EXPECT_NEAR(mesh.ellipses[1], 1.0f, 1e-5f);
    // Other kinds keep the point's own.
    entry(1.0f, {mouth}, 0x2);
    // Under kind 0x2 the radius is the point's own 1 times the eye distance 2.
    ASSERT_EQ(compute(), 1);
    EXPECT_NEAR(mesh.ellipses[0], 2.0f, 1e-5f);
    // Ops 0 are dropped, other ops keep zero parameters.
    entry(1.0f, {EkWarpPoint(10, EkWarpOpNone, {0.1f, 0, 0}, {1, 1, 0}),
                 EkWarpPoint(10, 5, {0.1f, 0, 0}, {1, 1, 0})});
    ASSERT_EQ(compute(), 1);
    // The point with op 5 is the one left, which also shows that unknown ops are not filtered out.
    EXPECT_EQ(mesh.ops[0], 5);
    EXPECT_EQ(mesh.parameters[0], 0.0f);
}

TEST_F(EkWarpMesh, SixtyEightPointVirtualIds)
{
    context->landmarksType = EkWarpLandmarks68;
    effect->matrices.assign(kIdentityRows, kIdentityRows + 16);
    effect->points.assign(3 * 68, 0.0f);
    // With x equal to the landmark's index, an expected x is the mean index of the landmarks
    // averaged, such as 38.5 for id 68.
    for (int k = 0; k < 68; ++k)
        effect->points[3 * k] = float(k);
    entry(1.0f, {EkWarpPoint(68, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0}),
                 EkWarpPoint(69, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0}),
                 EkWarpPoint(70, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0})});
    ASSERT_EQ(compute(), 3);
    EXPECT_FLOAT_EQ(mesh.positions[0], 38.5f);
    EXPECT_FLOAT_EQ(mesh.positions[2], 44.5f);
    EXPECT_FLOAT_EQ(mesh.positions[4], 53.5f);
    // All landmarks have y = 0, so this is the bare offset of the virtual mouth point. It is the
    // same 2 as in the 106-point scheme, though the face here is far larger.
    EXPECT_FLOAT_EQ(mesh.positions[5], -2.0f);
}

TEST_F(EkWarpMesh, NothingThatIsNotANumberIsKept)
{
    faces({identity()});
    // Set after faces(), which would refill the array. The eye points stay finite, so the face
    // itself is still usable and just the point on landmark 10 is lost.
    effect->points[3 * 10] = std::numeric_limits<float>::quiet_NaN();
    entry(1.0f, {EkWarpPoint(10, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0}),
                 EkWarpPoint(11, EkWarpOpZoom, {0.5f, 0.8f, 0}, {1, 1, 0}),
                 EkWarpPoint(12, EkWarpOpDistortion,
                             {std::numeric_limits<float>::infinity(), 0, 0}, {1, 1, 0})});
    // Point 10 falls to its position and point 12 to its infinite push; the zoom between them
    // survives.
    ASSERT_EQ(compute(), 1);
    EXPECT_EQ(mesh.ops[0], EkWarpOpZoom);
}

TEST(EkWarpFaceMatrix, SmallPosesAreLeftOut)
{
    CEkMatrix4x4 perspective;
    perspective.perspective(64.164f, 1.5f, 0.1f, 100000.0f);
    // Compares bit for bit, so the expected matrices must be built with the same operations in the
    // same order as the effect's own.
    const auto same = [](const CEkMatrix4x4& a, const CEkMatrix4x4& b) {
        return std::equal(a.constData(), a.constData() + 16, b.constData());
    };
    // Shifts under 0.01 and a turn of 0.005 degrees, stored in radians, leave the plain
    // perspective. The aspect 1.5 is 600 / 400.
    SEkFittedFace face;
    face.translation[0] = 0.005f;
    face.translation[1] = -0.009f;
    face.rotation[1] = 0.005f / (180.0f / 3.14159265f);
    EXPECT_TRUE(same(CEkBaseWarpEffect::fittedFaceMatrix(face, 64.164, 600, 400), perspective));

    // One component reaching 0.01 brings in the whole translation, the two small shifts included.
    // The rotation is judged apart and is still left out.
    face.translation[2] = -0.01f;
    CEkMatrix4x4 moved = perspective;
    moved.translate(0.005f, -0.009f, -0.01f);
    EXPECT_TRUE(same(CEkBaseWarpEffect::fittedFaceMatrix(face, 64.164, 600, 400), moved));

    // 0.02 degrees is enough to count. The turn is applied after the translation, about the y
    // axis.
    face.rotation[1] = 0.02f / (180.0f / 3.14159265f);
    CEkMatrix4x4 turned = moved;
    turned.rotate(face.rotation[1] * (180.0f / 3.14159265358979323846f), 0, 1, 0);
    EXPECT_TRUE(same(CEkBaseWarpEffect::fittedFaceMatrix(face, 64.164, 600, 400), turned));
}

// Faces drawn by the generator through the effect's own camera: a warp
// point on a landmark lands on that landmark's pixel.
TEST_F(EkWarpMesh, FittedFaceModelSetPlacesPointsOnTheLandmarks)
{
    std::ostringstream request;
    request << "[{\"rotation\": [10, -20, 5], \"translation\": [60, -20, 900],"
               " \"imageSize\": [1280, 720], \"fieldOfView\": 64.164},"
               "{\"rotation\": [-5, 15, 0], \"translation\": [-150, 30, 700],"
               " \"imageSize\": [1280, 720], \"fieldOfView\": 64.164}]";
    const std::vector<SEkGeneratedFace> drawn = EkGenerateFaces(request.str());
    ASSERT_EQ(drawn.size(), 2u);
    std::vector<SEkFaceModel2D> models;
    // Landmarks are x, y pairs, so size / 2 is the number of points, and each gets the value 1.
    for (size_t i = 0; i < drawn.size(); ++i)
        models.push_back({int32_t(i + 5), drawn[i].landmarks2D,
                          std::vector<float>(drawn[i].landmarks2D.size() / 2, 1.0f)});
    effect->faceSet = new CEkFxArbitraryDataFaceModel2DSet;
    effect->faceSet->replace(2, models);
    // With this flag the faces come from the face set; the effect's float arrays are empty in this
    // test.
    context->warpFlags = 1;
    const int ids[] = {0, 46, 74, 93};
    std::vector<SEkWarpControlPoint> points;
    for (int id : ids)
        points.push_back(EkWarpPoint(id, EkWarpOpDistortion, {0.05f, 0, 0}, {0.5f, 1, 0}));
    entry(1.0f, points);
    // Tracked over a few frames, as a video would be.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_EQ(compute(1280, 720), 8);
    // Four ids on two faces: k / 2 picks the id, k % 2 the face, so k = 5 is landmark 74 of the
    // second face.
    for (size_t k = 0; k < 8; ++k) {
        const SEkGeneratedFace& face = drawn[k % 2];
        const int id = ids[k / 2];
        // From -1..1 to pixels. Rows count downwards while y points up, so y = 1 is pixel row 0
        // and y = -1 is 720.
        const float x = (mesh.positions[2 * k] + 1.0f) * 0.5f * 1280.0f;
        const float y = (1.0f - mesh.positions[2 * k + 1]) * 0.5f * 720.0f;
        EXPECT_NEAR(x, face.landmarks2D[2 * id], 2.0f) << k;
        EXPECT_NEAR(y, face.landmarks2D[2 * id + 1], 2.0f) << k;
    }

    // No set: no faces, and the fitting forgets them.
    effect->faceSet->release();
    effect->faceSet = nullptr;
    EXPECT_EQ(compute(1280, 720), 0);
}

TEST_F(EkWarpMesh, FaceModelSetNeedsTheHeadModelScheme)
{
    effect->faceSet = new CEkFxArbitraryDataFaceModel2DSet;
    context->warpFlags = 1;
    context->landmarksType = EkWarpLandmarks68;
    entry(1.0f, {EkWarpPoint(10, EkWarpOpDistortion, {0.1f, 0, 0}, {1, 1, 0})});
    EkLogCapture log;
    EXPECT_EQ(compute(), 0);
    // The set is empty and would yield no points anyway, so this message is what shows that the
    // 68-point scheme was turned down.
    EXPECT_TRUE(log.contains("Failed to Read PE model with type -1"));
}

} // namespace
