// The view-volume test, mirrored transforms and surface control points.
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DLayerFixture.h"

#include <random>

namespace {

// Sets up m_frame as a renderer would, with view and projection matrices taken from the scene's
// camera, so that the static view test can be called without drawing anything.
class EkStoryboard3DLayerViewTest : public EkStoryboard3DLayerFixture {
protected:
    // The input picture on a plane (1280 x 720 scene units) moved by the
    // given "layer" parameters, seen by the default camera 2000 units away.
    bool planeInView(const std::string& transform)
    {
        const std::unique_ptr<CEkStoryboard3DLayerInfo> plane =
            info("<layer id='L' geometryType='plane' source='in'><paramSet>" + transform +
                     "</paramSet></layer>",
                 "<imageSource id='in' path=':1'/>");
        // A layer without an info counts as not in view.
        if (!plane)
            return false;
        // Has to follow info(), which parses the scene and stores its camera in m_frame.
        lookThroughCamera();
        return CEkStoryboard3D::isLayerInView(m_frame, *plane);
    }
    void lookThroughCamera()
    {
        CEkStoryboard3DCamera* camera = m_frame.camera;
        // The camera's world transform places it in the scene; the inverse brings the scene into
        // the camera's space.
        m_frame.view = camera->worldTransform.inverted();
        // Starts from the identity on each call, because a test runs this once per row on the same
        // m_frame.
        m_frame.projection.setToIdentity();
        m_frame.projection.perspective(
            float(camera->internalEffect->getFloatParam(CEkString("fovY"), 0.0, nullptr)),
            16.0f / 9.0f, camera->nearPlane, camera->farPlane);
    }
};

// Goes into the layer's own paramSet, which moves the layer, and not into the geometryParamSet
// that shapes it.
std::string viewParam(const char* name, const char* value)
{
    return std::string("<param name='") + name + "' value='" + value + "'/>";
}

} // namespace

TEST_F(EkStoryboard3DLayerViewTest, LayersBeforeTheNearPlaneOrOutsideAreNotInView)
{
    // The camera sits at z = 2000 and looks towards negative z. A move of 1200 to the right puts
    // the plane at x from 560 to 1840, so part of it is still seen; 5000 puts it at 4360 to 5640.
    // At z = 1999.5 it is half a unit before the camera, at 1998 two units. The edge-on plane
    // reaches from z = 1359 to 2639, so it crosses the near plane and passes the camera, and what
    // lies in front still counts.
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {viewParam("transX", "1200"), true},    // partly inside on the right
        {viewParam("transX", "5000"), false},   // wholly right of the view
        {viewParam("transY", "-3000"), false},  // wholly below
        {viewParam("transZ", "1999.5"), false}, // between the camera and its near plane
        {viewParam("transZ", "2500"), false},   // behind the camera
        {viewParam("transZ", "1998"), true},    // just past the near plane
        {viewParam("rotY", "90") + viewParam("transZ", "1999"),
         true},                                  // edge-on, through the near plane
        {viewParam("transZ", "-100000"), false}, // beyond the far plane
        // Transforms that are not finite are never in view.
        {viewParam("scaleX", "expr:100000000000000000000*100000000000000000000"), false},
        {viewParam("transZ", "expr:100000000000000000000*100000000000000000000"), false},
    };
    for (const auto& [transform, inView] : cases) {
        SCOPED_TRACE(transform);
        EXPECT_EQ(planeInView(transform), inView);
    }
    // Without a camera nothing is seen.
    std::unique_ptr<CEkStoryboard3DLayerInfo> plane = info(
        "<layer id='L' geometryType='plane' source='in'/>", "<imageSource id='in' path=':1'/>");
    // Must run before the camera is cleared, since it reads the camera. The unmoved plane is in
    // view in the first row, so the missing camera alone decides here.
    lookThroughCamera();
    m_frame.camera = nullptr;
    EXPECT_FALSE(CEkStoryboard3D::isLayerInView(m_frame, *plane));
}

TEST_F(EkStoryboard3DLayerViewTest, FaceModeLooksThroughTheFaceMatrixWithNearOne)
{
    std::unique_ptr<CEkStoryboard3DLayerInfo> sphere =
        info("<layer id='L' geometryType='sphere'><geometryParamSet><param name='radius' "
             "value='0.2'/>"
             "</geometryParamSet></layer>");
    ASSERT_NE(sphere, nullptr);
    // In face mode the face matrix places the layer, so a true result has to be possible without a
    // camera.
    m_frame.camera = nullptr;
    m_frame.faceMode = true;
    m_frame.projection.perspective(20.4079f, 1.0f, 1.0f, 10000.0f);
    // The sphere (radius 0.2) is seen while any of it lies beyond z = -1.
    const std::pair<float, bool> cases[] = {
        {-100.0f, true}, {-1.5f, true}, {-1.0f, true}, {-0.7f, false}, {5.0f, false}};
    // The sphere reaches 0.2 to each side of z: at -1.0 it spans -1.2 to -0.8 and is partly beyond
    // the near plane, at -0.7 it spans -0.9 to -0.5 and is wholly before it.
    for (const auto& [z, inView] : cases) {
        SCOPED_TRACE(z);
        // The matrix is shared by the rows, so without the reset the moves would add up.
        m_frame.faceMatrix.setToIdentity();
        m_frame.faceMatrix.translate(0.0f, 0.0f, z);
        EXPECT_EQ(CEkStoryboard3D::isLayerInView(m_frame, *sphere), inView);
    }
}

TEST_F(EkStoryboard3DLayerViewTest, MirroredTransformsReverseTheWinding)
{
    // Each negative scale flips the winding once and a rotation never does: two flips cancel,
    // while (-2) * (-1) * (-0.5) = -1 leaves the layer mirrored.
    const std::pair<std::string, bool> layers[] = {
        {"", false},
        {viewParam("scaleX", "-1"), true},
        {viewParam("rotY", "180"), false},
        {viewParam("rotZ", "180"), false},
        {viewParam("scaleY", "-1") + viewParam("rotZ", "30"), true},
        {viewParam("scaleX", "-1") + viewParam("scaleY", "-1"), false},
        {viewParam("scaleX", "-2") + viewParam("scaleY", "-1") + viewParam("scaleZ", "-0.5"), true},
    };
    for (const auto& [transform, mirrored] : layers) {
        SCOPED_TRACE(transform);
        // The world transform is enough here, so no layer info is made; layer() has already
        // updated it.
        CEkStoryboard3DLayer* made = layer("<layer id='L' geometryType='cube'><paramSet>" +
                                           transform + "</paramSet></layer>");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(EkIsMirroredTransform(made->worldTransform), mirrored);
    }
    // Any affine transform mirrors exactly when its determinant is negative.
    std::mt19937 random(102);
    // Sizes start at 0.2, which keeps the rotation axis from being zero and the product of the
    // scales at 0.008 or more in magnitude, clear of rounding around 0.
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f), size(0.2f, 3.0f),
        offset(-50.0f, 50.0f);
    std::bernoulli_distribution flip(0.5);
    for (int i = 0; i < 500; ++i) {
        CEkMatrix4x4 m;
        m.translate(offset(random), offset(random), offset(random));
        m.rotate(angle(random), CEkVector3D(size(random), size(random), size(random)));
        // The sign is drawn apart from the size, so mirrored and plain axes are about equally
        // frequent.
        const float sx = flip(random) ? -size(random) : size(random);
        const float sy = flip(random) ? -size(random) : size(random);
        const float sz = flip(random) ? -size(random) : size(random);
        m.scale(sx, sy, sz);
        m.rotate(angle(random), CEkVector3D(0, 1, 0));
        // Translations and rotations leave the determinant's sign alone, so the sign of the three
        // scales' product is the expected answer.
        EXPECT_EQ(EkIsMirroredTransform(m), sx * sy * sz < 0) << i;
    }
}

TEST_F(EkStoryboard3DLayerViewTest, SurfacesWriteTwelveControlPoints)
{
    // Returns the points as a flat list of x, y, z. A layer without an info writes nothing and
    // gives an empty list.
    const auto points = [this](const std::string& layerElement) {
        std::unique_ptr<CEkStoryboard3DLayerInfo> surface = info(layerElement);
        CXraUniformBlockWriter writer;
        if (surface)
            CEkStoryboard3D::writeSurfaceControlPoints(*surface, writer);
        std::vector<float> values;
        const auto* data = static_cast<const float*>(writer.GetData());
        // Each point starts on a 16-byte boundary and its fourth float is skipped. The last point
        // may lack that padding, so a remainder counts as one more: 188 bytes give 11 + 1 = 12
        // points, and so do 192.
        for (uint32_t i = 0; i < writer.GetSize() / 16 + (writer.GetSize() % 16 ? 1 : 0); ++i)
            values.insert(values.end(), {data[i * 4], data[i * 4 + 1], data[i * 4 + 2]});
        return values;
    };
    // Per corner (upper-left, lower-left, lower-right, upper-right): the corner,
    // then corner plus its backward offset, then plus its forward offset.
    const std::vector<float> bicubic = {-640, 360,  0, -215, 360,  0, -640, 120,  0, -640, -360, 0,
                                        -640, -120, 0, -215, -360, 0, 640,  -360, 0, 215,  -360, 0,
                                        640,  -120, 0, 640,  360,  0, 640,  120,  0, 215,  360,  0};
    // Backward points to the corner before and forward to the next one, going round from the upper
    // left down the left side. The default offsets are 425 across and 240 down, so the upper-left
    // corner gives -640 + 425 = -215 and 360 - 240 = 120.
    EXPECT_EQ(points("<layer id='L' geometryType='bicubicSurface'/>"), bicubic);

    // Straight edges: a third of the way to the corner before and after.
    const std::vector<float> bilinear = points(
        "<layer id='L' geometryType='bilinearSurface'><geometryParamSet>"
        "<param name='upperLeftX' value='-600'/><param name='lowerRightZ' value='30'/>"
        "</geometryParamSet></layer>");
    const float third = 1.0f / 3.0f;
    // The moved corner changes its neighbours' offsets too: the top edge is 1240 long, so its
    // inner points lie 413.33 from the ends. The lower-right z of 30 falls to 20 and then 10 along
    // both edges that meet there.
    const std::vector<float> expected = {-600,
                                         360,
                                         0,
                                         -600 + 1240 * third,
                                         360,
                                         0,
                                         -600 - 40 * third,
                                         120,
                                         0,
                                         -640,
                                         -360,
                                         0,
                                         -640 + 40 * third,
                                         -120,
                                         0,
                                         -640 + 1280 * third,
                                         -360,
                                         10,
                                         640,
                                         -360,
                                         30,
                                         640 - 1280 * third,
                                         -360,
                                         20,
                                         640,
                                         -120,
                                         20,
                                         640,
                                         360,
                                         0,
                                         640,
                                         120,
                                         10,
                                         640 - 1240 * third,
                                         360,
                                         0};
    // Checked first because the loop reads both lists by the same index.
    ASSERT_EQ(bilinear.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(bilinear[i], expected[i], 1e-3f) << i;

    // A cube has no control points: the writer stays empty, so the loop in the lambda never runs.
    EXPECT_TRUE(points("<layer id='L' geometryType='cube'/>").empty());
    EXPECT_TRUE(m_log.contains("Unsupported geometry type!"));
}
