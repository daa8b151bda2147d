#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "tests/engine/storyboard3d/model/EkModelTestFixtures.h"
#include "tests/support/EkLogCapture.h"

#include <assimp/anim.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using WrapMode = SEkStoryboard3DAnimationWrapMode;

// 30 ticks per second, as FBX animations commonly run.
constexpr double kMsPerTick = 1000.0 / 30.0;

SEkStoryboard3DSceneAnimation animationOf(const aiAnimation& keys, int32_t mode,
                                          double loopStart = 0.0, double loopEnd = 0.0,
                                          int32_t loopCount = 0)
{
    SEkStoryboard3DSceneAnimation animation;
    animation.aiAnimation = &keys;
    animation.msPerTick = kMsPerTick;
    animation.wrapMode = mode;
    animation.loopStart = loopStart;
    animation.loopEnd = loopEnd;
    animation.loopCount = loopCount;
    return animation;
}

CEkVector3D translationOf(const CEkMatrix4x4& matrix)
{
    return CEkVector3D(matrix(0, 3), matrix(1, 3), matrix(2, 3));
}

void expectNear(const CEkVector3D& actual, const CEkVector3D& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-4) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-4) << what;
    EXPECT_NEAR(actual.z(), expected.z(), 1e-4) << what;
}

CEkVector3D globalPosition(const CEkStoryboard3DModel& model, const char* node)
{
    const SEkStoryboard3DSceneNode* record = model.findNode(CEkString::fromLatin1(node));
    EXPECT_NE(record, nullptr) << node;
    return record ? translationOf(record->globalTransform) : CEkVector3D();
}

std::unique_ptr<CEkStoryboard3DModel> loadFixture(const std::string& name, uint32_t flags = 0)
{
    auto model = std::make_unique<CEkStoryboard3DModel>(
        EkModelText(EkWriteModelFixtures() + "/" + name), nullptr, flags);
    EXPECT_NE(model->aiScene(), nullptr) << name;
    return model;
}

void updateModel(CEkStoryboard3DModel* model, const char* animation, double time,
                 CEkStoryboard3DMorphingInfo* morphing = nullptr,
                 CEkStoryboard3DBoneOpInfo* boneOps = nullptr,
                 EkStoryboard3DLandmarkCallback landmarks = nullptr)
{
    model->update(nullptr, CEkMatrix4x4(), CEkString::fromLatin1(animation), time, time, nullptr,
                  morphing, nullptr, boneOps, std::move(landmarks), nullptr);
}

} // namespace

// Loop range 1000-2000 ms at 30 ticks/s is ticks 30 to 60, 31 ticks a loop.
TEST(EkStoryboard3DAnimationTime, RepeatAndMirrorLoops)
{
    aiAnimation keys;
    keys.mDuration = 90.0;
    struct Case {
        int32_t mode;
        double loopStart, loopEnd;
        int32_t loopCount;
        double ticks, expected;
    };
    const Case cases[] = {
        // Repeat twice over the range, then on from its end.
        {WrapMode::Repeat, 1000, 2000, 2, 20, 20},
        {WrapMode::Repeat, 1000, 2000, 2, 30, 30},
        {WrapMode::Repeat, 1000, 2000, 2, 60, 60},
        {WrapMode::Repeat, 1000, 2000, 2, 61, 30},
        {WrapMode::Repeat, 1000, 2000, 2, 75, 44},
        {WrapMode::Repeat, 1000, 2000, 2, 91, 60},
        {WrapMode::Repeat, 1000, 2000, 2, 92, 60},
        {WrapMode::Repeat, 1000, 2000, 2, 100, 68},
        // Endless repeat of the whole duration (91 ticks a loop).
        {WrapMode::Repeat, 0, 0, 0, 100, 9},
        // A loop start past the duration keeps the whole duration.
        {WrapMode::Repeat, 4000, 5000, 0, 100, 9},
        // Mirror once: forwards, backwards, then on from the range start.
        {WrapMode::Mirror, 1000, 2000, 1, 45, 45},
        {WrapMode::Mirror, 1000, 2000, 1, 70, 52},
        {WrapMode::Mirror, 1000, 2000, 1, 92, 30},
        {WrapMode::Mirror, 1000, 2000, 1, 130, 68},
        {WrapMode::Mirror, 1000, 2000, 0, 130, 54},
    };
    for (const Case& c : cases) {
        const auto animation = animationOf(keys, c.mode, c.loopStart, c.loopEnd, c.loopCount);
        const double result = c.mode == WrapMode::Repeat
                                  ? EkStoryboard3DRepeatTime(c.ticks, 90.0, animation)
                                  : EkStoryboard3DMirrorTime(c.ticks, 90.0, animation);
        EXPECT_NEAR(result, c.expected, 1e-9) << "mode " << c.mode << " at tick " << c.ticks;
    }
}

// Keys at ticks 10 (x 1) and 40 (x 4) of a 90-tick animation.
TEST(EkStoryboard3DAnimationKeys, VectorKeysUnderEachMode)
{
    aiAnimation keys;
    keys.mDuration = 90.0;
    const aiVectorKey vectorKeys[] = {{10.0, aiVector3D(1, 0, 0)}, {40.0, aiVector3D(4, 2, 0)}};
    struct Case {
        int32_t mode;
        double ticks;
        CEkVector3D expected;
    };
    const Case cases[] = {
        {WrapMode::Constant, 0, {1, 0, 0}},
        {WrapMode::Constant, 50, {4, 2, 0}},
        {WrapMode::Constant, 25, {2.5f, 1, 0}},
        {WrapMode::Constant, 40, {4, 2, 0}},
        {WrapMode::Linear, 0, {0, -2.0f / 3, 0}},
        {WrapMode::Linear, 55, {5.5f, 3, 0}},
        // Repeat: tick 116 is tick 25 of the second 91-tick loop.
        {WrapMode::Repeat, 116, {2.5f, 1, 0}},
        {WrapMode::Repeat, 5, {1, 0, 0}},
        {WrapMode::Repeat, 60, {4, 2, 0}},
    };
    for (const Case& c : cases) {
        const auto animation = animationOf(keys, c.mode);
        expectNear(
            EkStoryboard3DInterpolateVectorKeys(vectorKeys, 2, {7, 7, 7}, animation, c.ticks),
            c.expected, "mode " + std::to_string(c.mode) + " tick " + std::to_string(c.ticks));
    }
    // Two first keys at one time give no line to extend: the first holds
    // (instead of dividing by zero).
    const aiVectorKey jump[] = {{10.0, aiVector3D(1, 0, 0)}, {10.0, aiVector3D(2, 0, 0)}};
    expectNear(EkStoryboard3DInterpolateVectorKeys(jump, 2, {7, 7, 7},
                                                   animationOf(keys, WrapMode::Linear), 0),
               {1, 0, 0}, "keys at one time");
    // One key holds at every time; no keys give the rest value.
    for (const int32_t mode : {0, 1, 2, 3}) {
        const auto animation = animationOf(keys, mode);
        expectNear(EkStoryboard3DInterpolateVectorKeys(vectorKeys + 1, 1, {7, 7, 7}, animation, 0),
                   {4, 2, 0}, "one key");
        expectNear(EkStoryboard3DInterpolateVectorKeys(nullptr, 0, {7, 7, 7}, animation, 25),
                   {7, 7, 7}, "no keys");
    }
}

TEST(EkStoryboard3DAnimationKeys, RotationKeysSlerpAndHoldOutside)
{
    aiAnimation keys;
    keys.mDuration = 90.0;
    const float half = 0.70710678f;
    // A quarter turn about z from tick 10 to tick 40.
    const aiQuatKey turn[] = {{10.0, aiQuaternion(1, 0, 0, 0)},
                              {40.0, aiQuaternion(half, 0, 0, half)}};
    const auto expectQuaternion = [](const CEkQuaternion& q, float w, float z, const char* what) {
        EXPECT_NEAR(q.scalar, w, 1e-5) << what;
        EXPECT_NEAR(q.x, 0.0f, 1e-5) << what;
        EXPECT_NEAR(q.y, 0.0f, 1e-5) << what;
        EXPECT_NEAR(q.z, z, 1e-5) << what;
    };
    const CEkQuaternion rest;
    const auto linear = animationOf(keys, WrapMode::Linear);
    // Half way is an eighth turn.
    expectQuaternion(EkStoryboard3DInterpolateRotationKeys(turn, 2, rest, linear, 25),
                     std::cos(float(M_PI) / 8), std::sin(float(M_PI) / 8), "half way");
    // Linear mode holds rotations outside the keys, as constant mode does.
    expectQuaternion(EkStoryboard3DInterpolateRotationKeys(turn, 2, rest, linear, 0), 1, 0,
                     "before");
    expectQuaternion(EkStoryboard3DInterpolateRotationKeys(turn, 2, rest, linear, 80), half, half,
                     "after");
    // Equal rotations fall back to linear weights and give the key itself.
    const aiQuatKey still[] = {{10.0, aiQuaternion(half, 0, 0, half)},
                               {40.0, aiQuaternion(half, 0, 0, half)}};
    expectQuaternion(EkStoryboard3DInterpolateRotationKeys(still, 2, rest, linear, 25), half, half,
                     "equal keys");
    // Opposite signs of one rotation take the short way: still the key.
    const aiQuatKey flipped[] = {{10.0, aiQuaternion(half, 0, 0, half)},
                                 {40.0, aiQuaternion(-half, 0, 0, -half)}};
    expectQuaternion(EkStoryboard3DInterpolateRotationKeys(flipped, 2, rest, linear, 25), half,
                     half, "negated key");
}

// "walk" moves "mover" from x 1 to x 3 over its first second, "wave" turns it
// a quarter about z; its child sits one unit up.
TEST(EkStoryboard3DModelAnimation, AnimationsChosenByName)
{
    const auto model = loadFixture("animated.gltf");
    ASSERT_EQ(model->animations().size(), 2u);
    struct Case {
        const char* name;
        double time;
        CEkVector3D mover, child;
    };
    const Case cases[] = {
        {"[default]", 500, {2, 0, 0}, {2, 1, 0}},
        // "[none]" shows the first animation at time 0, not the rest pose.
        {"[none]", 500, {1, 0, 0}, {1, 1, 0}},
        {"", 500, {1, 0, 0}, {1, 1, 0}},
        {"walk", 250, {1.5f, 0, 0}, {1.5f, 1, 0}},
        // An eighth turn moves the child off the vertical axis.
        {"wave", 500, {0, 0, 0}, {-0.70710678f, 0.70710678f, 0}},
    };
    for (const Case& c : cases) {
        EkLogCapture log;
        updateModel(model.get(), c.name, c.time);
        EXPECT_FALSE(log.contains("Invalid animation name")) << c.name;
        expectNear(globalPosition(*model, "mover"), c.mover, c.name);
        expectNear(globalPosition(*model, "child"), c.child, c.name);
    }
    EkLogCapture log;
    updateModel(model.get(), "jump", 500);
    EXPECT_TRUE(log.contains("Invalid animation name: jump"));
    EXPECT_EQ(model->currentAnimation(), model->animations().front().get());
    expectNear(globalPosition(*model, "mover"), {2, 0, 0}, "unknown name plays the first");
}

// The layer's wrap-mode text reaches the update. glTF keys run at 1000 ticks
// a second: "walk" repeats ticks 200 to 400 (201 ticks a loop) twice, then
// runs on from 400; "wave" holds its last key.
TEST(EkStoryboard3DModelAnimation, WrapModeTextReachesTheUpdate)
{
    const CEkStoryboard3DModel::Options options{
        CEkString(), CEkString::fromLatin1("walk,repeat[200;400;2]:wave,constant")};
    CEkStoryboard3DModel model(EkModelText(EkWriteModelFixtures() + "/animated.gltf"), &options, 0);
    ASSERT_NE(model.aiScene(), nullptr);
    struct Case {
        const char* name;
        double time;
        CEkVector3D child;
    };
    const Case cases[] = {
        {"walk", 150, {1.3f, 1, 0}},
        // Tick 500 is tick 299 of the second loop.
        {"walk", 500, {1.598f, 1, 0}},
        // After two loops: 700 - 200 - 402 + 400 = 498.
        {"walk", 700, {1.996f, 1, 0}},
        {"wave", 1500, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        updateModel(&model, c.name, c.time);
        expectNear(globalPosition(model, "child"), c.child,
                   std::string(c.name) + " at " + std::to_string(c.time));
    }
}

// An FBX animation at 30 ticks a second whose node's x is its tick (0 to 90),
// under each wrap mode of the layer's text: the loop range 1000-2000 ms is
// ticks 30 to 60.
TEST(EkStoryboard3DModelAnimation, FbxKeysAtThirtyTicksASecondUnderEachWrapMode)
{
    const std::string path = EkWriteModelFixtures() + "/slide.fbx";
    struct Case {
        const char* wrap;
        double time, x;
    };
    const Case cases[] = {
        {"repeat[1000;2000;2]", 500, 15},
        {"repeat[1000;2000;2]", 2500, 44},
        {"repeat[1000;2000;2]", 3100, 61},
        {"mirror[1000;2000;1]", 2333.3333, 52},
        {"mirror[1000;2000;1]", 3200, 34},
        {"constant", 4000, 90},
        {"linear", 4000, 120},
        {"repeat", 3100, 2},
    };
    for (const Case& c : cases) {
        const CEkStoryboard3DModel::Options options{
            CEkString(), CEkString::fromLatin1((std::string("slide,") + c.wrap).c_str())};
        CEkStoryboard3DModel model(EkModelText(path), &options, 0);
        ASSERT_EQ(model.animations().size(), 1u);
        EXPECT_NEAR(model.animations().front()->msPerTick, 1000.0 / 30.0, 1e-9);
        updateModel(&model, "[default]", c.time);
        expectNear(globalPosition(model, "mover"), {float(c.x), 0, 0},
                   std::string(c.wrap) + " at " + std::to_string(c.time));
    }
}

// In a landmark scene "point_12" sits where the landmark callback puts it and
// its animation channel is not used; without a point it keeps its transform.
TEST(EkStoryboard3DModelAnimation, LandmarkBonesFollowTheCallback)
{
    const auto model = loadFixture("skinned.glb", CEkStoryboard3DModel::LandmarkBones);
    const float point[3] = {5, 6, 7};
    std::vector<std::pair<int32_t, int32_t>> asked;
    updateModel(model.get(), "[default]", 500, nullptr, nullptr,
                [&](void*, int32_t kind, int32_t index) -> const float* {
                    asked.emplace_back(kind, index);
                    return point;
                });
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 12}}));
    expectNear(globalPosition(*model, "point_12"), {5, 6, 7}, "placed");
    expectNear(globalPosition(*model, "point_12a"), {0, 1, 0}, "unbound");

    updateModel(model.get(), "[default]", 500, nullptr, nullptr,
                [](void*, int32_t, int32_t) -> const float* { return nullptr; });
    expectNear(globalPosition(*model, "point_12"), {0, 0, 0}, "no point");
}

// Scale 2, a quarter turn about z and a step along x on "arm", which the FBX
// importer split at its rotation pivot (0, 1, 0), and on "leg" (not split).
TEST(EkStoryboard3DModelAnimation, BoneOperationSplitsOverPivotNodes)
{
    const auto model = loadFixture("pivot.fbx");
    ASSERT_NE(model->findNode(CEkString::fromLatin1("arm_$AssimpFbx$_RotationPivot")), nullptr);
    auto* operations = new CEkStoryboard3DBoneOpInfo;
    SEkBoneOperation operation;
    operation.scale = {{2, 2, 2}};
    operation.rotation = {{0, 0, 90}};
    operation.translation = {{1, 0, 0}};
    operations->operations.emplace(CEkString::fromLatin1("arm"), operation);
    operations->operations.emplace(CEkString::fromLatin1("leg"), operation);
    updateModel(model.get(), "[default]", 0, nullptr, operations);
    operations->release();
    // "arm" moves and scales; the pivot node turns that about the pivot:
    // (1, 0, 0) -> (1, -1, 0) -> (1, 1, 0) -> (1, 2, 0), then the node's own (2, 0, 0).
    expectNear(globalPosition(*model, "arm"), {3, 2, 0}, "arm");
    // "leg" takes all three, its step moving it too: (0, 0, 5) -> (1, 0, 5) in
    // the arm's frame, and its child (0, 1, 0) -> (0, 2, 0) -> (-2, 0, 0) -> (-1, 0, 0).
    expectNear(globalPosition(*model, "leg"), {3, 4, 10}, "leg");
    expectNear(globalPosition(*model, "tip"), {3, 0, 10}, "tip");
    // The operation info stays with the model until the next update.
    EXPECT_EQ(model->boneOpInfo(), operations);
    updateModel(model.get(), "[default]", 0);
    EXPECT_EQ(model->boneOpInfo(), nullptr);
    expectNear(globalPosition(*model, "arm"), {2, 0, 0}, "no operations");
    expectNear(globalPosition(*model, "tip"), {2, 1, 5}, "no operations");
}

// "avatar_smile" moves each vertex of the shared mesh one unit along z;
// "blink" is not a registered target.
TEST(EkStoryboard3DModelAnimation, MorphWeightsBlendTheRegisteredTargets)
{
    const auto model = loadFixture("skinned.glb");
    const SEkStoryboard3DSceneMesh* mesh = nullptr;
    for (const auto& entry : model->meshes())
        if (!entry.second.morphTargets.empty())
            mesh = &entry.second;
    ASSERT_NE(mesh, nullptr);
    const unsigned count = mesh->aiMesh->mNumVertices;
    struct Case {
        float smile, blink, lift;
    };
    for (const Case& c : {Case{0.5f, 0.0f, 0.5f}, Case{0.005f, 0.0f, 0.0f}, Case{0.0f, 1.0f, 0.0f},
                          Case{1.0f, 0.0f, 1.0f}}) {
        auto* morphing = new CEkStoryboard3DMorphingInfo;
        morphing->weights()[CEkByteArray("avatar_smile")] = c.smile;
        morphing->weights()[CEkByteArray("blink")] = c.blink;
        std::vector<float> vertices(count * 6, -1.0f);
        std::vector<float> tangents(count * 3, -1.0f);
        EkStoryboard3DBlendMorphTargets(*mesh, morphing, vertices.data(), tangents.data());
        morphing->release();
        const bool blended = c.lift > 0.0f;
        for (unsigned v = 0; v < count; ++v) {
            const aiVector3D& own = mesh->aiMesh->mVertices[v];
            const aiVector3D& normal = mesh->aiMesh->mNormals[v];
            const std::string what =
                "smile " + std::to_string(c.smile) + " vertex " + std::to_string(v);
            expectNear({vertices[v * 6], vertices[v * 6 + 1], vertices[v * 6 + 2]},
                       {own.x, own.y, own.z + c.lift}, what);
            // The target has no normals of its own: it lends the mesh's, weighted.
            const float share = blended ? c.smile : 1.0f;
            expectNear({vertices[v * 6 + 3], vertices[v * 6 + 4], vertices[v * 6 + 5]},
                       {normal.x * share, normal.y * share, normal.z * share}, what);
        }
    }
}

// In memory: a two-vertex mesh with tangents, a target that has its own
// tangents and one of another vertex count, which cannot be blended.
TEST(EkStoryboard3DModelAnimation, MorphTangentsAndMismatchedTargets)
{
    aiMesh mesh;
    mesh.mNumVertices = 2;
    mesh.mVertices = new aiVector3D[2]{{0, 0, 0}, {1, 0, 0}};
    mesh.mNormals = new aiVector3D[2]{{0, 0, 1}, {0, 0, 1}};
    mesh.mTangents = new aiVector3D[2]{{1, 0, 0}, {1, 0, 0}};
    aiAnimMesh lift;
    lift.mNumVertices = 2;
    lift.mVertices = new aiVector3D[2]{{0, 2, 0}, {1, 2, 0}};
    lift.mNormals = new aiVector3D[2]{{0, 1, 0}, {0, 1, 0}};
    lift.mTangents = new aiVector3D[2]{{0, 0, 1}, {0, 0, 1}};
    aiAnimMesh stray;
    stray.mNumVertices = 1;
    stray.mVertices = new aiVector3D[1]{{9, 9, 9}};
    SEkStoryboard3DSceneMesh record;
    record.aiMesh = &mesh;
    record.morphTargets.emplace(CEkByteArray("avatar_lift"), &lift);
    record.morphTargets.emplace(CEkByteArray("avatar_stray"), &stray);

    auto* morphing = new CEkStoryboard3DMorphingInfo;
    morphing->weights()[CEkByteArray("avatar_lift")] = 0.25f;
    morphing->weights()[CEkByteArray("avatar_stray")] = 1.0f;
    float vertices[12];
    float tangents[6];
    EkStoryboard3DBlendMorphTargets(record, morphing, vertices, tangents);
    morphing->release();
    for (int v = 0; v < 2; ++v) {
        const std::string what = "vertex " + std::to_string(v);
        expectNear({vertices[v * 6], vertices[v * 6 + 1], vertices[v * 6 + 2]}, {float(v), 0.5f, 0},
                   what);
        // The mesh's own normal and tangent take no part in a blend.
        expectNear({vertices[v * 6 + 3], vertices[v * 6 + 4], vertices[v * 6 + 5]}, {0, 0.25f, 0},
                   what);
        expectNear({tangents[v * 3], tangents[v * 3 + 1], tangents[v * 3 + 2]}, {0, 0, 0.25f},
                   what);
    }
    // Without weights the mesh's own values, tangents included.
    EkStoryboard3DBlendMorphTargets(record, nullptr, vertices, tangents);
    expectNear({vertices[6], vertices[7], vertices[8]}, {1, 0, 0}, "own position");
    expectNear({tangents[3], tangents[4], tangents[5]}, {1, 0, 0}, "own tangent");
}
