// The settings an "ar scene" builds for its dependents from a known frame
// state, and the custom avatar drawn face by face.
#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/effects/beauty/arscene/EkARSceneFacePoses.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneParamIds.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/project/effects/EkFaceLandmarks2D.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/project/effects/EkStoryboard3DSceneAnimInfo.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// Fills a frame state by hand, calls the make...Settings methods of one scene effect directly and
// reads the resulting settings back by id. SetUp goes through makeInstance, which ties the state
// to the current instance, context and settings; addFace then adds a detection and a pose record
// under the same face id. The tests change the scene's settings or the state first and call the
// builder after, since each result is compared with what the state held at the call. The last test
// renders instead, and checks which face each draw was for and which frames it read and wrote.
class EkARSceneSettingsTest : public EkARSceneEffectTest {
protected:
    void SetUp() override
    {
        // The base runs first because makeInstance uses the inherited scene() and m_objects. A
        // fatal assertion inside makeInstance returns from that helper only, but googletest then
        // skips the test body when it was reached through SetUp.
        EkARSceneEffectTest::SetUp();
        makeInstance();
    }
    // The instance, its context and settings, and the frame state over them.
    void makeInstance()
    {
        made = scene();
        ASSERT_EQ(made->init(), EkOk);
        ASSERT_EQ(made->CreateContext(false, &context), EkOk);
        m_objects.push_back(context);
        arContext = static_cast<CEkARSceneContext*>(context);
        values = sceneSettings(made);
        // The current time comes first, then start and end. The beauty test expects 5000000 and 0
        // to arrive in the dependent's settings, while the end of 10000000 is not carried over.
        values->SetTimes(5000000, 0, 10000000);
        state.frameRect = {640, 480, 0, 0};
        // The state refers to the settings and context of the latest instance, so a rebuild has to
        // reassign both or the builders would read the previous instance.
        state.settings = values;
        state.context = arContext;
        state.cameraFovy = 50.0f;
        state.sceneDirectory = CEkString("/scenes/a/");
    }
    // A face with every list at its full length and a pose record.
    SEkDetectedFace& addFace(uint32_t id)
    {
        SEkDetectedFace face;
        face.id = id;
        // The lists are flat coordinates: 212 is 106 points of two, 318 is 106 of three, 268 is
        // 134 of two and 402 is 134 of three. Each list has its own fill value, so swapped lists
        // do not compare equal.
        face.landmarks.assign(212, 3.0f);
        face.landmarks3D.assign(318, 4.0f);
        face.extraLandmarks.assign(268, 5.0f);
        face.extraLandmarks3D.assign(402, 6.0f);
        face.headTranslation[2] = -400.0f;
        face.headRotation[0] = 0.2f, face.headRotation[1] = -0.3f, face.headRotation[2] = 0.1f;
        state.detection.faces.push_back(face);
        auto pose = std::make_unique<SEkARSceneFacePose>();
        pose->poseMatrix = EkARScenePoseMatrix(face.headTranslation, face.headRotation);
        // Each matrix gets a different transform, so a comparison tells which one a builder
        // picked. Keep them distinct when changing any of them.
        pose->modelMatrix.translate(1, 2, 3);
        pose->translationMatrix.translate(0, 0, -400);
        pose->matchedModelMatrix.scale(2);
        pose->fakeFaceMesh = face.landmarks3D;
        pose->extraInfo = face.extraLandmarks3D;
        // Poses are looked up by face id, not by position in the face list, which is why tests can
        // erase a pose and leave its detection in place.
        state.facePoses[id] = std::move(pose);
        // Treat the reference as good only until the next addFace, whose push_back may move the
        // faces.
        return state.detection.faces.back();
    }
    static std::vector<float> floats(IEkEffectSettings* of, int32_t id)
    {
        // A negative size is clamped to zero before the cast, as size_t would turn it into a huge
        // length. An id without floats thus reads as an empty vector.
        std::vector<float> read(size_t(std::max(0, of->GetFloatArraySize(id))));
        if (!read.empty())
            of->GetFloatArrayRange(id, 0, int(read.size()), read.data());
        return read;
    }
    static std::vector<float> floats(const CEkMatrix4x4& matrix)
    {
        return std::vector<float>(matrix.constData(), matrix.constData() + 16);
    }
    template <typename Object>
    static Object* object(IEkEffectSettings* of, int32_t id)
    {
        // GetArbDataVal hands out a counted reference, which is given back at once, so the
        // returned pointer is borrowed and must not be used after the settings are gone. The
        // result is null both when nothing is stored and when the stored object has another type.
        CEkFxArbitraryData* held = nullptr;
        of->GetArbDataVal(id, &held);
        if (held)
            held->release(); // the settings keep theirs
        return dynamic_cast<Object*>(held);
    }

    EkTestableARScene* made = nullptr;
    IEkEffectContext* context = nullptr;
    CEkARSceneContext* arContext = nullptr;
    IEkEffectSettings* values = nullptr;
    SEkARSceneFrameState state;
};

TEST_F(EkARSceneSettingsTest, BeautyAndAdvancedBeautyTakeTheirParametersAndTheFaces)
{
    // In these four pairs the scene's id is 300 above the beauty's: 400 becomes 100, 900 becomes
    // 600, 1100 becomes 800 and 1400 becomes 1100.
    values->SetFloatVal(400, 0.7);
    values->SetBooleanVal(900, true);
    values->SetStringVal(1100, CEkString("white.cube"));
    values->SetBooleanVal(1400, true);
    SEkCountedHolder<IEkEffectSettings> beauty;
    made->makeBeautySettings(state, &beauty.object);
    ASSERT_TRUE(beauty.object);
    EXPECT_DOUBLE_EQ(beauty.object->GetFloatVal(100), 0.7);
    EXPECT_TRUE(beauty.object->GetBooleanVal(600));
    EXPECT_EQ(beauty.object->GetStringVal(800), CEkString("white.cube"));
    EXPECT_TRUE(beauty.object->GetBooleanVal(1100));
    // Start and end begin at 1 so that the expected values can only come from GetTimes.
    int64_t time = 0, start = 1, end = 1;
    beauty.object->GetTimes(&time, &start, &end);
    EXPECT_EQ(time, 5000000);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, INT64_MIN);

    addFace(1);
    SEkDetectedFace& short106 = addFace(2);
    // 210 floats are 105 points, one short of the full set. Face 2 therefore drops out of
    // landmarks(0) but still counts in landmarks(1).
    short106.landmarks.resize(210);
    values->SetFloatVal(4930, 0.25);
    values->SetStringVal(4970, CEkString("teeth.cube"));
    SEkCountedHolder<IEkEffectSettings> advanced;
    made->makeAdvancedBeautySettings(state, &advanced.object);
    ASSERT_TRUE(advanced.object);
    EXPECT_DOUBLE_EQ(advanced.object->GetFloatVal(400), 0.25);
    EXPECT_EQ(advanced.object->GetStringVal(800), CEkString("teeth.cube"));
    const auto* landmarks = object<CEkHumanMaskLandmarks>(advanced.object, 100);
    ASSERT_TRUE(landmarks);
    EXPECT_EQ(landmarks->landmarks(0).faces.size(), 1u) << "only the full 106-point set";
    EXPECT_EQ(landmarks->landmarks(1).faces.size(), 2u);
    EXPECT_EQ(floats(landmarks->landmarks(0).faces[0].modelMatrix),
              floats(state.facePose(1)->poseMatrix));

    // A face without a pose hands no landmarks over.
    state.facePoses.erase(2);
    // Face 1 still has its pose here, yet id 100 holds nothing: one detected face without a pose
    // drops the object for all of them.
    SEkCountedHolder<IEkEffectSettings> withoutPose;
    made->makeAdvancedBeautySettings(state, &withoutPose.object);
    EXPECT_FALSE(object<CEkHumanMaskLandmarks>(withoutPose.object, 100));
}

TEST_F(EkARSceneSettingsTest, SkinColourNeedsTheFirstFacesFullLandmarks)
{
    values->SetIntVal(4500, 3);
    values->SetMenuVal(4700, 5);
    SEkDetectedFace& face = addFace(4);
    // With 105 points the builder still returns a settings object, but leaves it at its defaults:
    // id 200 stays 0 although the scene's 4500 holds 3.
    face.landmarks.resize(210);
    SEkCountedHolder<IEkEffectSettings> atDefaults;
    made->makeSkinColorSettings(state, &atDefaults.object);
    ASSERT_TRUE(atDefaults.object);
    EXPECT_FALSE(object<CEkFaceLandmarks2D>(atDefaults.object, 100));
    EXPECT_EQ(atDefaults.object->GetIntVal(200), 0);

    face.landmarks.assign(212, 2.5f);
    // The request is one-shot. It is raised after the first build, so the second build is the one
    // that consumes it, and taking it again below yields false.
    arContext->RequestSkinColorReset();
    SEkCountedHolder<IEkEffectSettings> skin;
    made->makeSkinColorSettings(state, &skin.object);
    const auto* points = object<CEkFaceLandmarks2D>(skin.object, 100);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->landmarks().size(), 106u);
    EXPECT_EQ(skin.object->GetIntVal(200), 3);
    EXPECT_EQ(skin.object->GetMenuVal(500), 5u);
    EXPECT_TRUE(skin.object->GetBooleanVal(400)) << "the reset request, taken";
    EXPECT_FALSE(arContext->takeSkinColorResetRequest());
}

TEST_F(EkARSceneSettingsTest, TheCameraMatrixIsTheTransposedProjectionOfThePose)
{
    const SEkDetectedFace& face = addFace(9);
    values->SetFloatVal(EkARSceneWarpDegreeId(0), 0.5);
    values->SetIntVal(EkARSceneWarpStrategyId(18), 2);
    values->SetStringVal(EkARSceneWarpDescriptionId(17), CEkString("temple.xml"));
    state.beautyShape = true;
    SEkCountedHolder<IEkEffectSettings> warp;
    made->makeShapeWarpSettings(state, face, &warp.object);
    ASSERT_TRUE(warp.object);
    EXPECT_DOUBLE_EQ(warp.object->GetFloatVal(140), 0.5);
    EXPECT_EQ(warp.object->GetIntVal(472), 2);
    EXPECT_EQ(warp.object->GetStringVal(650), CEkString("temple.xml"));
    EXPECT_EQ(warp.object->GetIntVal(110), 4);
    EXPECT_TRUE(warp.object->GetBooleanVal(130));

    // P by its formula; the view from the origin down -z with y up is the identity.
    const double f = 1.0 / std::tan(50.0 * M_PI / 360.0), aspect = 640.0 / 480.0;
    // These must match the planes the builder uses. A field of view of 50 degrees has a half angle
    // of 25, so f is about 2.145 and f / aspect about 1.608; the third row comes to about
    // -1.000002 and -0.2.
    const double n = 0.1, far = 100000.0;
    const double p[4][4] = {{f / aspect, 0, 0, 0},
                            {0, f, 0, 0},
                            {0, 0, (far + n) / (n - far), 2 * far * n / (n - far)},
                            {0, 0, -1, 0}};
    const CEkMatrix4x4& pose = state.facePose(9)->poseMatrix;
    const std::vector<float> camera = floats(warp.object, -100);
    ASSERT_EQ(camera.size(), 16u);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // For example, row 0, column 3 is read at index 3, where an untransposed column-major
            // matrix would have it at index 12. The tolerance is 0.001 up to a magnitude of 1 and
            // relative above that, so a value of 400 may be off by 0.4 to allow for float
            // rounding.
            double pv = 0;
            for (int k = 0; k < 4; ++k)
                pv += p[row][k] * pose(k, column);
            // Stored column by column, transposed: element (row, column) of
            // P V pose is at column * 4 + row of the transpose's columns.
            EXPECT_NEAR(camera[size_t(row * 4 + column)], pv, 1e-3 * std::max(1.0, std::fabs(pv)))
                << row << "," << column;
        }
    EXPECT_EQ(floats(warp.object, -110), face.landmarks3D);
}

TEST_F(EkARSceneSettingsTest, MorphingWeightsFromOneHundredthOn)
{
    SEkDetectedFace& face = addFace(3);
    // The limit is inclusive: 0.01 is kept and 0.0099 dropped. Kept weights pass through unscaled
    // under a name chosen by index, so 0, 17 and 57 give the three expected entries.
    face.eeValues[0] = 0.01f;
    face.eeValues[1] = 0.0099f;
    face.eeValues[17] = 0.6f;
    face.eeValues[57] = 1.0f;
    // makeMorphingInfo hands its caller a reference, which has to be released, unlike the borrowed
    // pointer that object() returns.
    CEkFxArbitraryData* made3 = nullptr;
    made->makeMorphingInfo(&made3, 3, state);
    auto* morphing = dynamic_cast<CEkStoryboard3DMorphingInfo*>(made3);
    ASSERT_TRUE(morphing);
    const CEkStoryboard3DMorphingInfo::Weights expected = {
        {CEkByteArray("avatar_eye_right_close"), 0.01f},
        {CEkByteArray("avatar_jaw_open"), 0.6f},
        {CEkByteArray("avatar_tongue_outward"), 1.0f}};
    EXPECT_EQ(morphing->weights(), expected);
    made3->release();

    CEkFxArbitraryData* none = nullptr;
    // No face has id 4. The object is made all the same, with no weights, so callers need not
    // expect null for an unknown face.
    made->makeMorphingInfo(&none, 4, state);
    ASSERT_TRUE(none);
    EXPECT_TRUE(static_cast<CEkStoryboard3DMorphingInfo*>(none)->weights().empty());
    none->release();
}

TEST_F(EkARSceneSettingsTest, WithoutAFrameStateOnlyTheObjectIsMade)
{
    CEkARSceneEffectDistortion distortion(nullptr);
    distortion.source = CEkString("warp.xml");
    CEkARSceneEffect3D effect3D(nullptr);
    effect3D.source = CEkString("hat.xml");
    SEkCountedHolder<IEkEffectSettings> warp, makeup, avatar, threeD;
    // The flag passed as true has no effect without a state: boolean 160 stays false here and
    // turns true in the second build below, which has one.
    made->makeDistortionSettings(distortion, nullptr, SEkDetectedFace(), true, &warp.object);
    made->makeMakeupSettings(nullptr, 1, &makeup.object);
    made->makeCustomAvatarSettings(nullptr, 1, &avatar.object);
    made->make3DEffectSettings(nullptr, effect3D, nullptr, 1, CEkString("/s/"), &threeD.object);
    ASSERT_TRUE(warp.object && makeup.object && avatar.object && threeD.object);
    EXPECT_TRUE(warp.object->GetStringVal(130).isEmpty());
    EXPECT_FALSE(warp.object->GetBooleanVal(160));
    // The expected value is read from the makeup effect's own settings rather than written as a
    // number, so the test follows a change of that default.
    EXPECT_EQ(makeup.object->GetIntVal(400), settings(dependent("makeup"))->GetIntVal(400));
    EXPECT_EQ(avatar.object->GetIntVal(3700),
              settings(dependent("custom avatar"))->GetIntVal(3700));
    // The 3D builder gets the scene directory as an argument, so it can join "/s/" and "hat.xml"
    // even without a state. The distortion builder takes the directory from the state and leaves
    // its path empty here.
    EXPECT_EQ(threeD.object->GetStringVal(100), CEkString("/s/hat.xml"));
    EXPECT_TRUE(threeD.object->GetBooleanVal(250));
    EXPECT_FALSE(threeD.object->GetBooleanVal(1000));

    addFace(1);
    SEkCountedHolder<IEkEffectSettings> placed;
    made->makeDistortionSettings(distortion, &state, state.detection.faces[0], true, &placed.object);
    EXPECT_EQ(placed.object->GetStringVal(130), CEkString("/scenes/a/warp.xml"));
    EXPECT_TRUE(placed.object->GetBooleanVal(160));
    EXPECT_EQ(floats(placed.object, -110).size(), 318u);
}

TEST_F(EkARSceneSettingsTest, MakeupAndAvatarFollowTheirFace)
{
    addFace(6);
    state.useFaceExtraInfo = true;
    // The same index 8 is applied to two id blocks with a step of 100: scene id 15300 feeds makeup
    // id 3500.
    values->SetFloatVal(14500 + 100 * 8, 0.3); // eyeball intensity
    values->SetStringVal(11600, CEkString("look.xml"));
    SEkCountedHolder<IEkEffectSettings> makeup;
    made->makeMakeupSettings(&state, 6, &makeup.object);
    EXPECT_DOUBLE_EQ(makeup.object->GetFloatVal(2700 + 100 * 8), 0.3);
    EXPECT_EQ(makeup.object->GetStringVal(800), CEkString("look.xml"));
    EXPECT_EQ(makeup.object->GetIntVal(400), 6);
    EXPECT_DOUBLE_EQ(makeup.object->GetFloatVal(500), 50.0);
    // Makeup takes modelMatrix at -1000 and poseMatrix at -1100. The avatar below takes poseMatrix
    // at -1000, so an id does not mean the same matrix in every dependent.
    EXPECT_EQ(floats(makeup.object, -1000), floats(state.facePose(6)->modelMatrix));
    EXPECT_EQ(floats(makeup.object, -1100), floats(state.facePose(6)->poseMatrix));
    const auto* fake = object<CEkStoryboard3DFakeFaceLandmarks>(makeup.object, 600);
    ASSERT_TRUE(fake);
    EXPECT_EQ(fake->values(0).size(), 318u);
    EXPECT_EQ(fake->values(1).size(), 402u);

    values->SetStringVal(7700, CEkString("background.xml"));
    values->SetStringVal(9700, CEkString("background.json"));
    values->SetColorVal(10600, {0.1f, 0.2f, 0.3f, 1.0f});
    state.rotationIndex = 3;
    SEkCountedHolder<IEkEffectSettings> avatar;
    made->makeCustomAvatarSettings(&state, 6, &avatar.object);
    EXPECT_EQ(avatar.object->GetStringVal(1100).toUtf8().constData(), std::string("background.xml"));
    EXPECT_EQ(avatar.object->GetStringVal(2100).toUtf8().constData(), std::string("background.json"));
    SEkColor color;
    avatar.object->GetColorVal(3000, &color);
    EXPECT_FLOAT_EQ(color.green, 0.2f);
    EXPECT_EQ(avatar.object->GetIntVal(4400), 3);
    EXPECT_EQ(floats(avatar.object, -1000), floats(state.facePose(6)->poseMatrix));
    // Only the presence of the object is checked; which weights enter it is covered by the
    // morphing test.
    EXPECT_TRUE(object<CEkStoryboard3DMorphingInfo>(avatar.object, 3900));
}

TEST_F(EkARSceneSettingsTest, ThreeDEffectsTakeTheMatricesTheSceneAsksFor)
{
    addFace(2);
    state.needsFakeFaceMesh = true;
    CEkARSceneEffect3D effect3D(nullptr);
    effect3D.source = CEkString("hat.xml");
    // With these flags set together, -1000 carries matchedModelMatrix and -1100 translationMatrix,
    // in place of the modelMatrix and poseMatrix that makeup gets.
    effect3D.noPoseRot = effect3D.accurateFaceMatching = effect3D.fakeFace = true;
    effect3D.fakeFaceTexture = CEkString("skin.png");
    SEkCountedHolder<IEkEffectSettings> threeD;
    made->make3DEffectSettings(nullptr, effect3D, &state, 2, state.sceneDirectory, &threeD.object);
    ASSERT_TRUE(threeD.object);
    EXPECT_EQ(floats(threeD.object, -1000), floats(state.facePose(2)->matchedModelMatrix));
    EXPECT_EQ(floats(threeD.object, -1100), floats(state.facePose(2)->translationMatrix));
    EXPECT_TRUE(threeD.object->GetBooleanVal(1200));
    EXPECT_EQ(threeD.object->GetStringVal(1300), CEkString("skin.png"));
    EXPECT_TRUE(object<CEkStoryboard3DFakeFaceLandmarks>(threeD.object, 1350));
    EXPECT_EQ(threeD.object->GetIntVal(1050), 2);
    // The near plane comes from the effect's description, not from the frame state. The cast
    // brings the value back to float for the comparison.
    EXPECT_FLOAT_EQ(float(threeD.object->GetFloatVal(1110)), effect3D.targetCameraNearPlane);
}

TEST_F(EkARSceneSettingsTest, TheAvatarIsDrawnOverEachFaceItsStateLetsThrough)
{
    // A stand-in records which face each draw is for and what it draws over.
    observed = {"custom avatar"};
    // SetUp built its instance before observed was filled, so another is made now that the list
    // names the avatar.
    makeInstance();
    // A per-face 3D effect "avatar" of a loaded scene switches faces off.
    const std::string folder = EkFreshTestFolder();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before loadDescription reads it.
    std::ofstream(folder + "/scene.xml")
        << "<arscene><effect3D name=\"avatar\" source=\"a.xml\" perFaceStateControl=\"1\"/></arscene>";
    arContext->loadDescription(made->services(), CEkString((folder + "/scene.xml").c_str()));
    const CEkARSceneEffect* avatarEffect = arContext->description()->findEffect(CEkString("avatar"));
    ASSERT_TRUE(avatarEffect);
    arContext->ensureKindSubContexts(made->services(), 3);
    addFace(1), addFace(2), addFace(3);
    arContext->triggerStates().effectState(CEkString("avatar"), 3);
    // Only face 3 is switched off, which leaves two draws for three detected faces.
    arContext->triggerStates().setEffectDisabled(CEkString("avatar"), {3}, true, 0);
    // The frame rectangle has to agree with the 32 by 24 frames made next, not with the 640 by 480
    // set by makeInstance.
    state.frameRect = {32, 24, 0, 0};
    IEkVideoFrame* source =
        gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0}, EkTestSourcePicture(32, 24), true);
    IEkVideoFrame* destination = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 24, 0, 0});
    ASSERT_EQ(made->renderCustomAvatarFaces(state, *avatarEffect, source, destination), EkOk);

    const auto& renders = standIns["custom avatar"]->renders;
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(renders[0].faceId, 1);
    EXPECT_EQ(renders[0].input, source);
    EXPECT_NE(renders[0].output, destination) << "an intermediate";
    EXPECT_EQ(renders[1].faceId, 2);
    // The draws form a chain: face 1 reads the source and writes an intermediate, face 2 reads
    // that and writes the destination. With a single face let through, the first draw would also
    // be the last.
    EXPECT_EQ(renders[1].input, renders[0].output);
    EXPECT_EQ(renders[1].output, destination);
    EXPECT_EQ(renders[0].context, arContext->kindSubContexts(3)->front());
    // Equal pictures confirm that the intermediate carried the source's content through to the
    // destination.
    EXPECT_EQ(picture(destination), picture(source));
}

} // namespace
