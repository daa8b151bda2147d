// World transforms of linked scene objects, checked against products built
// here with Qt's QMatrix4x4 (same right-multiplying convention).
#include "engine/storyboard3d/scene/EkStoryboard3DAxis.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "tests/engine/storyboard3d/scene/EkStoryboard3DSceneFixture.h"

#include <QMatrix4x4>

#include <cmath>

namespace {

// P: an animated axis; L: a 16:9 layer linked to P; C: the camera, linked
// to L; D: a directional light; S: a point light whose rotation is ignored.
const std::string kLinkedScene = R"(<storyboard3d>
<objectTable>
 <axis id='P'><paramSet>
  <param name='transX' value='100'/><param name='transY' value='-20'/>
  <param name='scaleX' value='2'/><param name='scaleZ' value='0.5'/>
  <param name='anchorX' value='10'/><param name='anchorY' value='5'/><param name='anchorZ' value='1'/>
  <param name='rotX' value='15'/><param name='rotY' value='-30'/>
  <animation paramName='rotZ'><key time='0' value='0'/><key time='1000' value='90'/></animation>
 </paramSet></axis>
 <layer id='L' geometryType='plane' expectedAR='16v9'><paramSet>
  <param name='transZ' value='-50'/><param name='rotY' value='45'/>
  <param name='transX' value='expr:TIMELINE_AR*100'/>
  <param name='scaleY' value='3'/>
 </paramSet></layer>
 <camera id='C'><paramSet><param name='rotX' value='-10'/><param name='anchorZ' value='7'/></paramSet></camera>
 <light id='D' type='directional'><paramSet><param name='rotY' value='60'/><param name='transX' value='3'/></paramSet></light>
 <light id='S'><paramSet><param name='transY' value='4'/></paramSet></light>
</objectTable>
<linkTable><linker id='P'><target id='L'/></linker><linker id='L'><target id='C'/></linker></linkTable>
</storyboard3d>)";

// Omitted members mean no move, no turn, unit scale and the origin as pivot. A scale written as {}
// in a brace list would be zero rather than one, because an explicit empty initializer bypasses
// the default; that is why the callers spell out {1, 1, 1}.
struct SPlacement {
    QVector3D translation, rotation, scale{1, 1, 1}, anchor;
};

// Builds T(translation + anchor) * Rz * Ry * Rx * S * T(-anchor). Each call multiplies on the
// right, so a point meets the steps in reverse: it is moved by -anchor, scaled, turned about x, y
// and z, then moved out. The anchor is thus the fixed pivot: for axis P the point (10, 5, 1) lands
// on (110, -15, 1) at any time.
QMatrix4x4 local(const SPlacement& p)
{
    QMatrix4x4 m;
    m.translate(p.translation + p.anchor);
    // Angles smaller than 0.01 degree in magnitude are skipped and 0.01f itself is applied; the
    // scene must use the same limit for the products to agree.
    if (std::fabs(p.rotation.z()) >= 0.01f)
        m.rotate(p.rotation.z(), 0, 0, 1);
    if (std::fabs(p.rotation.y()) >= 0.01f)
        m.rotate(p.rotation.y(), 0, 1, 0);
    if (std::fabs(p.rotation.x()) >= 0.01f)
        m.rotate(p.rotation.x(), 1, 0, 0);
    m.scale(p.scale);
    m.translate(-p.anchor);
    return m;
}

// The tolerance is absolute, 1e-5, for entries up to 1 in magnitude and relative above that, so an
// expected 2000 may be off by 0.02. A purely absolute limit would be finer than float precision
// for the large translations.
void expectNear(const CEkMatrix4x4& actual, const QMatrix4x4& expected, const char* what)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const float e = expected(row, column);
            EXPECT_NEAR(actual(row, column), e, 1e-5 * std::max(1.0f, std::fabs(e)))
                << what << " [" << row << "," << column << "]";
        }
}

// Counts how often its local transform is computed.
class CCountingAxis : public CEkStoryboard3DAxis {
public:
    using CEkStoryboard3DAxis::CEkStoryboard3DAxis;
    // Delegates to the base class after counting, so the counted axis still yields its ordinary
    // matrix.
    void computeLocalTransform(double timeMs, const CEkExpressionVarCtx* vars,
                               CEkMatrix4x4& matrix) override
    {
        ++computations;
        CEkStoryboard3DAxis::computeLocalTransform(timeMs, vars, matrix);
    }
    int computations = 0;
};

} // namespace

TEST_F(EkStoryboard3DSceneFixture, LinkedWorldTransformsMatchIndependentProducts)
{
    std::unique_ptr<CEkStoryboard3DScene> scene = read(kLinkedScene);
    ASSERT_EQ(log.text(), "");
    ASSERT_FALSE(scene->isInvalid());
    // rotZ runs from 0 to 90 degrees over 1000 ms, so the expected angle is time * 0.09: 22.5
    // degrees at 250 ms and 63 at 700 ms.
    for (double time : {0.0, 250.0, 700.0, 1000.0}) {
        for (float aspect : {16.0f / 9.0f, 1.0f, 0.5625f, 2.4f}) {
            scene->updateTransforms(time, aspect, nullptr);

            SPlacement axis{{100, -20, 0}, {15, -30, float(time * 0.09)}, {2, 1, 0.5f}, {10, 5, 1}};
            const QMatrix4x4 parent = local(axis);
            // transX is the expression TIMELINE_AR*100, so it follows the aspect passed to
            // updateTransforms: 240 at an aspect of 2.4.
            QMatrix4x4 layer = local({{aspect * 100, 0, -50}, {0, 45, 0}, {1, 3, 1}, {}});
            // A layer made for 16:9 is stretched in x when the output aspect differs by more than
            // 0.005. At aspect 1 the factor is 0.5625. The stretch stands on the left, so it
            // scales the layer's translation too: transX 100 becomes 56.25.
            if (std::fabs(16.0f / 9.0f - aspect) > 0.005f) {
                QMatrix4x4 stretch;
                stretch.scale(aspect / (16.0f / 9.0f), 1);
                layer = stretch * layer;
            }
            // The scene text gives the camera and the lights no transZ; the 2000 here and the 1000
            // below are the values expected when it is left out.
            const QMatrix4x4 camera = local({{0, 0, 2000}, {-10, 0, 0}, {1, 1, 1}, {0, 0, 7}});
            const QMatrix4x4 directional = local({{3, 0, 1000}, {0, 60, 0}, {1, 1, 1}, {}});
            const QMatrix4x4 point = local({{0, 4, 1000}, {}, {1, 1, 1}, {}});

            SCOPED_TRACE(testing::Message() << "time " << time << " aspect " << aspect);
            expectNear(EkSceneObject(*scene, "P")->worldTransform, parent, "axis");
            // Links multiply the parent's world transform on the left, so the camera inherits the
            // layer's stretch as well as the axis. D and S have no link, and their world transform
            // is just the local one.
            expectNear(EkSceneObject(*scene, "L")->worldTransform, parent * layer, "layer");
            expectNear(EkSceneObject(*scene, "C")->worldTransform, parent * layer * camera,
                       "camera");
            expectNear(EkSceneObject(*scene, "D")->worldTransform, directional, "directional");
            expectNear(EkSceneObject(*scene, "S")->worldTransform, point, "point");
        }
    }
}

// Checks both sides of the limit: 0.005 must leave an exact identity, while -0.01 must turn the
// axis, which also shows that the magnitude is compared and not the signed value.
TEST_F(EkStoryboard3DSceneFixture, RotationsBelowAHundredthOfADegreeAreNotApplied)
{
    std::unique_ptr<CEkStoryboard3DScene> scene = readObjects(
        "<axis id='small'><paramSet><param name='rotZ' value='0.005'/></paramSet></axis>"
        "<axis id='applied'><paramSet><param name='rotZ' value='-0.01'/></paramSet></axis>");
    scene->updateTransforms(0.0, 1.0f, nullptr);
    EXPECT_TRUE(EkSceneObject(*scene, "small")->worldTransform.isIdentity());
    QMatrix4x4 rotated;
    rotated.rotate(-0.01f, 0, 0, 1);
    EXPECT_FALSE(EkSceneObject(*scene, "applied")->worldTransform.isIdentity());
    expectNear(EkSceneObject(*scene, "applied")->worldTransform, rotated, "-0.01");
}

TEST_F(EkStoryboard3DSceneFixture, SharedParentIsComputedOncePerUpdate)
{
    std::unique_ptr<CEkStoryboard3DScene> scene = readObjects("");
    auto* parent = new CCountingAxis(scene.get());
    parent->id = CEkString("parent");
    parent->internalEffect = parent->createInternalEffect(CEkString("axis"));
    ASSERT_TRUE(scene->addObject(parent));
    for (int i = 0; i < 5; ++i) {
        auto* child = new CCountingAxis(scene.get());
        child->id = CEkString(("child" + std::to_string(i)).c_str());
        child->internalEffect = child->createInternalEffect(CEkString("axis"));
        // The parent is set directly here, without a link table, and before the child joins the
        // scene.
        child->parent = parent;
        ASSERT_TRUE(scene->addObject(child));
    }
    for (int update = 1; update <= 3; ++update) {
        scene->updateTransforms(update * 10.0, 1.0f, nullptr);
        // The count is cumulative, so it must read 1, 2 and 3. Computing the parent once more for
        // each of the five children would already give 6 after the first update.
        EXPECT_EQ(parent->computations, update);
    }
}

TEST_F(EkStoryboard3DSceneFixture, LongLinkChainsNeedNoDeepRecursion)
{
    std::string axes, links;
    constexpr int kChain = 50000;
    for (int i = 0; i < kChain; ++i) {
        axes += "<axis id='a" + std::to_string(i) +
                "'><paramSet><param name='transX' value='1'/></paramSet></axis>";
        // a0 is the root; each later axis hangs under the one before it, giving 49999 links.
        if (i > 0)
            links += "<linker id='a" + std::to_string(i - 1) + "'><target id='a" +
                     std::to_string(i) + "'/></linker>";
    }
    std::unique_ptr<CEkStoryboard3DScene> scene =
        readObjects(axes, "", "<linkTable>" + links + "</linkTable>");
    scene->updateTransforms(0.0, 1.0f, nullptr);
    const std::string last = "a" + std::to_string(kChain - 1);
    // Each axis adds 1 in x, so the last one must stand at x = 50000, read from row 0, column 3.
    // Whole numbers of this size are exact in a float, so the long sum loses nothing.
    EXPECT_FLOAT_EQ(EkSceneObject(*scene, last.c_str())->worldTransform(0, 3), float(kChain));
}
