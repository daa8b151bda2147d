// A whole "ar scene" render of the built-in face chain over two detected
// faces, against the same dependents chained by hand.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/beauty/arscene/EkARSceneFaceOnlyPolygon.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneParamIds.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/geometry/EkShapeMask.h"
#include "engine/io/tables/EkMeanFace3D.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupTestPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Two copies of a reference face are projected into a small frame and handed to a scripted
// detector, so the scene effect finds known faces at known places. The fixture owns the effect,
// its context, the settings and the frames; the test renders once through the whole effect, then
// rebuilds the frame state and runs the dependents itself, feeding the output of one step into the
// next. Both routes share the settings and the scene context, and the two final pictures must
// agree within a small tolerance.
constexpr int32_t kARSceneWholeSceneWidth = 640, kARSceneWholeSceneHeight = 360;
// The camera of the makeup tests, our reference head (146 units wide) far
// enough away to take a quarter of the frame's width: two heads side by side.
constexpr float kFovy = 20.4079f;
constexpr float kDistance = 1000.0f;
// By that scale the heads are centred near pixel columns 160 and 480: x = -160 gives -0.5 in
// normalised coordinates, and (-0.5 + 1) / 2 * 640 = 160. The gap between them keeps the first
// face's feathered mask off the second face.
constexpr float kHeadX[] = {-160.0f, 160.0f};

// Our reference head at (x, 0, -kDistance), looking at the camera: its 3-D
// points, and its 2-D landmarks where the camera sees them.
SEkDetectedFace referenceHead(uint32_t id, float x)
{
    SEkDetectedFace face;
    face.id = id;
    face.score = 0.9f;
    CEkMatrix4x4 projection;
    projection.perspective(kFovy, float(kARSceneWholeSceneWidth) / kARSceneWholeSceneHeight, 0.1f,
                           100000.0f);
    // The box starts inside out, so that the first projected point inside the frame replaces all
    // four sides.
    float left = kARSceneWholeSceneWidth, top = kARSceneWholeSceneHeight, right = 0, bottom = 0;
    for (int i = 0; i < EkMeanFace3D106PointCount; ++i) {
        // The 3-D points are stored unshifted, in the head's own coordinates. The offset goes into
        // the projection below and into headTranslation, and the two must stay the same or the
        // landmarks and the pose disagree.
        const float* p = EkReferenceFacePoint3D(i);
        face.landmarks3D.insert(face.landmarks3D.end(), p, p + 3);
        const CEkVector3D ndc = projection.map(CEkVector3D(p[0] + x, p[1], p[2] - kDistance));
        // Normalised y points up while pixel rows count downwards, hence the 1 - y.
        const float px = (ndc.x() + 1) / 2 * kARSceneWholeSceneWidth,
                    py = (1 - ndc.y()) / 2 * kARSceneWholeSceneHeight;
        face.landmarks.insert(face.landmarks.end(), {px, py});
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
    }
    face.rect[0] = left, face.rect[1] = top, face.rect[2] = right, face.rect[3] = bottom;
    face.headTranslation[0] = x;
    face.headTranslation[2] = -kDistance;
    return face;
}

// Holds what both routes use. The hand-made chain works on the same effect object and the same
// scene context as the whole render, so differences between the pictures come from the chaining
// and not from the setup.
class EkARSceneWholeSceneTest : public EkARSceneEffectTest {
protected:
    void SetUp() override
    {
        EkARSceneEffectTest::SetUp();
        made = scene();
        ASSERT_EQ(made->init(), EkOk);
        ASSERT_EQ(made->CreateContext(false, &context), EkOk);
        m_objects.push_back(context);
        arContext = static_cast<CEkARSceneContext*>(context);
        // The ids 1 and 2 are what the test later asks poses for, and the order decides which face
        // counts as the first one.
        detector.script.faces = {referenceHead(1, kHeadX[0]), referenceHead(2, kHeadX[1])};
        pool->scripted = &detector;
        arContext->SetHostFrame(
            keep(EkMakeHostFrame(kARSceneWholeSceneWidth, kARSceneWholeSceneHeight)));
        values = sceneSettings(made);
        values->SetTimes(0, 0, 10000000);
        input = gpuFrame(
            EK_PIXFMT_TEXTURE_RGBA8, {kARSceneWholeSceneWidth, kARSceneWholeSceneHeight, 0, 0},
            EkTestSourcePicture(kARSceneWholeSceneWidth, kARSceneWholeSceneHeight), true);
        output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                          {kARSceneWholeSceneWidth, kARSceneWholeSceneHeight, 0, 0});
    }
    void TearDown() override
    {
        // The context is still there at this point, so the host frame is taken from it before the
        // base fixture tears down.
        arContext->SetHostFrame(nullptr);
        EkARSceneEffectTest::TearDown();
    }
    IEkVideoFrame* frame()
    {
        return gpuFrame(EK_PIXFMT_TEXTURE_RGBA8,
                        {kARSceneWholeSceneWidth, kARSceneWholeSceneHeight, 0, 0});
    }
    IEkVideoEffect* dependent(CEkARScene::Dependent which) { return made->dependent(which); }
    void render(CEkARScene::Dependent which, IEkVideoFrame* from, IEkVideoFrame* to,
                IEkEffectSettings* with, IEkEffectContext* in)
    {
        // A failed assertion in here leaves this helper but not the calling test. The parameter
        // from is a local copy, so its address can serve as an input array of one frame.
        ASSERT_TRUE(with);
        ASSERT_EQ(dependent(which)->Render(&from, 1, to, with, in, 0), EkOk)
            << CEkARScene::dependentName(which);
    }
    // A lip layer that paints the lips red through a storyboard.
    CEkString lipPackage()
    {
        // Needs the convert tool of ImageMagick on the path. The check is an EXPECT because a
        // function that returns a value cannot use ASSERT.
        EXPECT_EQ(
            std::system(("convert -size 8x8 xc:red '" + package.folder + "/red.png'").c_str()), 0);
        package.write("sb.xml", "<storyboard sceneWidth='" +
                                    std::to_string(kARSceneWholeSceneWidth) + "' sceneHeight='" +
                                    std::to_string(kARSceneWholeSceneHeight) +
                                    "' duration='1000'><track source='red.png' width='" +
                                    std::to_string(kARSceneWholeSceneWidth) + "' height='" +
                                    std::to_string(kARSceneWholeSceneHeight) +
                                    "' clipStart='0' clipDuration='1000'/></storyboard>");
        // The makeup file names the storyboard by a relative name, so both have to be written into
        // the same package folder. The returned string is what the makeup parameter is set to.
        return package.write("lip.xml", "<makeup><effect id='lip'><effect2D id='paint' "
                                        "source='sb.xml' regional='yes'/></effect></makeup>");
    }

    EkTestableARScene* made = nullptr;
    IEkEffectContext* context = nullptr;
    // The same object as context, seen through its concrete type; it carries no reference of its
    // own.
    CEkARSceneContext* arContext = nullptr;
    CEkScriptedDetector detector;
    IEkEffectSettings* values = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;
    SEkMakeupTestPackage package;
};

// Pixels of a changed by more than two codes.
size_t changedPixels(const EkRgbaImage& a, const EkRgbaImage& b)
{
    // Colour alone is compared; the fourth component is skipped. The break makes a pixel count
    // once even if several of its components differ: codes (10, 10, 10) against (20, 20, 10) add
    // one, not two.
    size_t changed = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::fabs(a[i + c] - b[i + c]) > 2.0f / 255.0f) {
                ++changed;
                break;
            }
    return changed;
}

TEST_F(EkARSceneWholeSceneTest, FaceBeautyLipMakeupAndEyeWarpEqualTheDependentsChainedByHand)
{
    // Must be the field of view that placed the 2-D landmarks, otherwise the effect's camera and
    // the detected points do not fit together.
    values->SetFloatVal(270, kFovy);
    values->SetBooleanVal(300, true);  // the beauty pass
    values->SetBooleanVal(4200, true); // on the first face only
    values->SetFloatVal(500, 1.0);     // whitening, so that beauty shows
    values->SetFloatVal(11500, 1.0);   // makeup
    values->SetStringVal(11700, lipPackage());
    values->SetBooleanVal(1500, true); // face shape
    values->SetFloatVal(EkARSceneWarpDegreeId(0), 1.0); // eye size
    ASSERT_EQ(made->Render(&input, 1, output, values, context, 0), EkOk);
    // Copied out now, so that the renders by hand below cannot touch the picture they are compared
    // with.
    const EkRgbaImage rendered = picture(output);

    // The same frame state, and the three steps by hand.
    SEkARSceneFrameState state;
    // Detection writes into the state prepared here, and the settings makers below read that
    // state, so the order matters.
    made->prepareFrameState(output, values, arContext, state);
    made->runDetection(input, state, arContext);
    // Fatal, because faces[0] and faces[1] are indexed further down.
    ASSERT_EQ(state.detection.faces.size(), 2u);
    ASSERT_TRUE(state.facePose(1) && state.facePose(2));

    // Beauty, confined to the first face's polygon.
    SEkCountedHolder<IEkEffectSettings> beautyValues, maskValues, blendValues;
    made->makeBeautySettings(state, &beautyValues.object);
    IEkVideoFrame* beautified = frame();
    render(CEkARScene::Beauty, input, beautified, beautyValues.object, nullptr);
    ASSERT_EQ(dependent(CEkARScene::ShapeMask)->CreateSettings(&maskValues.object), EkOk);
    auto* regions = new CEkMaskGeneratorRegionInfo();
    regions->regions().emplace_back();
    regions->regions().back().points = EkARSceneFaceOnlyPolygon(
        state.detection.faces[0].landmarks, kARSceneWholeSceneWidth, kARSceneWholeSceneHeight);
    maskValues.object->SetArbDataVal(CEkShapeMaskDesc::ParamRegionInfo, regions);
    // The test drops its own reference after handing the object over and must not use the pointer
    // from here on.
    regions->release();
    maskValues.object->SetFloatVal(CEkShapeMaskDesc::ParamFeatherWidth, 200.0);
    IEkVideoFrame* mask = frame();
    render(CEkARScene::ShapeMask, beautified, mask, maskValues.object, nullptr);
    ASSERT_EQ(dependent(CEkARScene::BlendWithMask)->CreateSettings(&blendValues.object), EkOk);
    IEkVideoFrame* faceBeautified = frame();
    // The order is fixed: untouched picture, beautified picture, mask. Where the mask is zero the
    // first one remains, which the check on the second face relies on.
    IEkVideoFrame* blendInputs[] = {input, beautified, mask};
    ASSERT_EQ(dependent(CEkARScene::BlendWithMask)
                  ->Render(blendInputs, 3, faceBeautified, blendValues.object, nullptr, 0),
              EkOk);

    // Makeup, then the eye warp, face after face.
    IEkVideoFrame* current = faceBeautified;
    // Collects the picture after each step. With two faces it ends up with five entries: the
    // beautified one, two makeups and two warps.
    std::vector<IEkVideoFrame*> steps = {current};
    for (const SEkDetectedFace& face : state.detection.faces) {
        SEkCountedHolder<IEkEffectSettings> makeupValues;
        made->makeMakeupSettings(&state, int32_t(face.id), &makeupValues.object);
        // The time goes into the freshly made settings, so this has to come before the render. The
        // makeup then runs in the scene context's own first sub-context, the same one for both
        // faces.
        made->setEffectTime(*arContext->builtInSceneEffect(0), int32_t(face.id), state,
                            makeupValues.object);
        IEkVideoFrame* next = frame();
        render(CEkARScene::Makeup, current, next, makeupValues.object,
               arContext->kindSubContexts(0)->front());
        // Advances the chain as well: the next face is drawn on top of this result, not on the
        // beautified picture.
        steps.push_back(current = next);
    }
    // Made outside the loop, so that both faces are warped in one context.
    SEkCountedHolder<IEkEffectContext> warpContext;
    ASSERT_EQ(dependent(CEkARScene::SpecificWarp)->CreateContext(false, &warpContext.object), EkOk);
    for (const SEkDetectedFace& face : state.detection.faces) {
        SEkCountedHolder<IEkEffectSettings> warpValues;
        made->makeShapeWarpSettings(state, face, &warpValues.object);
        IEkVideoFrame* next = frame();
        render(CEkARScene::SpecificWarp, current, next, warpValues.object, warpContext.object);
        steps.push_back(current = next);
    }

    // Every step drew something, so that the comparison means something.
    const EkRgbaImage source = picture(input);
    EXPECT_GT(changedPixels(source, picture(faceBeautified)), 100u) << "beauty";
    // In a failure message, steps 1 and 2 are the makeup of the two faces, and steps 3 and 4 are
    // their warps.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(changedPixels(picture(steps[i - 1]), picture(steps[i])), 20u) << "step " << i;
    // The second face keeps the unbeautified picture.
    const EkRgbaImage faceOnly = picture(faceBeautified);
    const float* box = state.detection.faces[1].rect;
    // An empty box would make the loops below run zero times and the check pass without comparing
    // a pixel.
    ASSERT_LT(box[0], box[2]);
    // The bounds are clamped to the frame, and the + 1 keeps the last partly covered row: a bottom
    // of 200.7 truncates to 200, so row 200 is still visited.
    for (int32_t y = std::max(0, int32_t(box[1]));
         y < std::min(kARSceneWholeSceneHeight, int32_t(box[3]) + 1); ++y)
        for (int32_t x = int32_t(box[0]);
             x < std::min(kARSceneWholeSceneWidth, int32_t(box[2]) + 1); ++x)
            for (int32_t c = 0; c < 4; ++c) {
                // Four floats per pixel, row by row: x = 1, y = 2, c = 3 gives (2 * 640 + 1) * 4 +
                // 3 = 5127. Equality is exact here, since a mask of zero must leave the source as
                // it was.
                const size_t i = (size_t(y) * kARSceneWholeSceneWidth + size_t(x)) * 4 + size_t(c);
                ASSERT_EQ(faceOnly[i], source[i]) << x << ", " << y;
            }
    EkExpectPictureNear(rendered, picture(current), 2.0f / 255.0f, false, "the whole scene");
}

} // namespace
