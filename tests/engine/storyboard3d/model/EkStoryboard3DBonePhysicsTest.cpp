#include "engine/core/text/EkByteArray.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "tests/engine/storyboard3d/model/EkModelTestFixtures.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// In chain.gltf "body" holds "hair0" -> "hair1" -> "hair2" hanging one unit
// apart below it, and "fork" with "forkL" and "forkR". Its physics file
// simulates both (the hair with damping 1.5, inert -0.5, elasticity 0.5 and a
// stiffness of 0.1 falling linearly to 0 at the tip; the fork with damping
// 0.5, inert 0, elasticity 0 and stiffness 0) and has one entry without a
// reference name; chain_gravity.gltf is the same with the gravity 0, -1, 0.
class EkStoryboard3DBonePhysicsTest : public testing::Test {
protected:
    void SetUp() override { m_folder = EkWriteModelFixtures(); }

    std::unique_ptr<CEkStoryboard3DModel> load(const char* name) const
    {
        auto model =
            std::make_unique<CEkStoryboard3DModel>(EkModelText(m_folder + "/" + name), nullptr, 0);
        EXPECT_NE(model->aiScene(), nullptr) << name;
        return model;
    }

    static void update(CEkStoryboard3DModel* model, double time, SEkStoryboard3DPhysicsState* state,
                       const CEkMatrix4x4& root = CEkMatrix4x4())
    {
        model->update(nullptr, root, CEkString::fromLatin1("[default]"), time, time, state, nullptr,
                      nullptr, nullptr, nullptr, nullptr);
    }

    static const SEkStoryboard3DSceneNode& node(const CEkStoryboard3DModel& model, const char* name)
    {
        const SEkStoryboard3DSceneNode* record = model.findNode(CEkString::fromLatin1(name));
        EXPECT_NE(record, nullptr) << name;
        return *record;
    }

    static CEkVector3D translationOf(const CEkMatrix4x4& matrix)
    {
        return CEkVector3D(matrix(0, 3), matrix(1, 3), matrix(2, 3));
    }

    static CEkVector3D global(const CEkStoryboard3DModel& model, const char* name)
    {
        return translationOf(node(model, name).globalTransform);
    }

    static CEkVector3D world(const CEkStoryboard3DModel& model, const char* name)
    {
        return translationOf(node(model, name).worldTransform);
    }

    // Every chain node where the animation puts it.
    static bool showsAnimatedPose(const CEkStoryboard3DModel& model)
    {
        const struct {
            const char* name;
            CEkVector3D rest;
        } rest[] = {{"hair0", {0, -1, 0}}, {"hair1", {0, -2, 0}}, {"hair2", {0, -3, 0}},
                    {"fork", {2, -1, 0}},  {"forkL", {1, -2, 0}}, {"forkR", {3, -2, 0}}};
        for (const auto& entry : rest)
            if ((global(model, entry.name) - entry.rest).length() > 1e-4f)
                return false;
        return true;
    }

    static CEkMatrix4x4 movedRight(double time)
    {
        CEkMatrix4x4 matrix;
        matrix.translate(float(time / 10.0), 0.0f, 0.0f);
        return matrix;
    }

    std::string m_folder;
};

float upperLeftDistanceFromIdentity(const CEkMatrix4x4& matrix)
{
    float distance = 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            distance += std::fabs(matrix(r, c) - (r == c ? 1.0f : 0.0f));
    return distance;
}

} // namespace

TEST_F(EkStoryboard3DBonePhysicsTest, DefinitionsAndTheirJointParameters)
{
    EkLogCapture log;
    const auto model = load("chain.gltf");
    // The entry without a reference name is skipped without a word.
    EXPECT_EQ(log.text(), "");
    ASSERT_EQ(model->bonePhysics().size(), 2u);
    const SEkStoryboard3DBonePhysics& hair = *model->bonePhysics()[0];
    EXPECT_EQ(hair.refNode, &node(*model, "body"));
    EXPECT_EQ(hair.rootNode, &node(*model, "hair0"));
    EXPECT_FLOAT_EQ(hair.damping, 1.5f);
    EXPECT_EQ(hair.gravityDirection.lengthSquared(), 0.0f);
    const auto gravityModel = load("chain_gravity.gltf");
    EXPECT_FLOAT_EQ(gravityModel->bonePhysics()[0]->gravityDirection.y(), -1.0f);

    SEkStoryboard3DPhysicsState state;
    update(model.get(), 0, &state);
    ASSERT_EQ(state.chains.size(), 2u);
    const auto& joints = state.chains[0]->joints;
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_FLOAT_EQ(state.chains[0]->length, 2.0f);
    const float stiffness[] = {0.1f, 0.05f, 0.0f};
    for (size_t i = 0; i < joints.size(); ++i) {
        // Damping 1.5 clamps to 1 and a negative inert to 0.
        EXPECT_EQ(joints[i].damping, 1.0f);
        EXPECT_EQ(joints[i].inert, 0.0f);
        EXPECT_EQ(joints[i].elasticity, 0.5f);
        EXPECT_NEAR(joints[i].stiffness, stiffness[i], 1e-5) << "joint " << i;
        EXPECT_FLOAT_EQ(joints[i].distance, float(i));
        EXPECT_EQ(joints[i].parent, int32_t(i) - 1);
    }
    // The fork's children both hang from it, depth first.
    const auto& fork = state.chains[1]->joints;
    ASSERT_EQ(fork.size(), 3u);
    EXPECT_EQ(fork[1].node, &node(*model, "forkL"));
    EXPECT_EQ(fork[2].parent, 0);
    EXPECT_FLOAT_EQ(fork[2].distance, std::sqrt(2.0f));
}

// The body moves one unit right every 10 ms, so simulated joints lag behind.
TEST_F(EkStoryboard3DBonePhysicsTest, FirstUpdateShowsTheAnimatedPoseThenEveryOtherTenMsSteps)
{
    const auto model = load("chain.gltf");
    SEkStoryboard3DPhysicsState state;
    for (const double time : {0.0, 10.0, 20.0, 30.0, 40.0}) {
        update(model.get(), time, &state, movedRight(time));
        const bool stepped = time == 20.0 || time == 40.0;
        EXPECT_EQ(showsAnimatedPose(*model), !stepped) << time;
        EXPECT_EQ(state.lastTime, time);
        if (!stepped)
            continue;
        EXPECT_LT(global(*model, "hair2").x(), -0.1f) << "the tip lags at " << time;
        // Written back: every node sits at its joint, in world and model space.
        for (const auto& chain : state.chains)
            for (const SEkStoryboard3DPhysicsJoint& joint : chain->joints) {
                const CEkVector3D position = translationOf(joint.node->worldTransform);
                EXPECT_LT((position - joint.position).length(), 1e-4f);
                EXPECT_LT(
                    (movedRight(time).map(translationOf(joint.node->globalTransform)) - position)
                        .length(),
                    1e-4f);
            }
    }
    EXPECT_NEAR(state.accumulated, 50.0 - 2 * 1000.0 / 60.0 - 10.0, 1e-9);
    // The root joint reaches its node on the last step.
    EXPECT_NEAR((state.chains[0]->joints[0].position - world(*model, "hair0")).length(), 0.0f,
                1e-5);
}

TEST_F(EkStoryboard3DBonePhysicsTest, SameTimeJumpBackOrOverASecondRebuildsTheChains)
{
    const auto model = load("chain.gltf");
    SEkStoryboard3DPhysicsState state;
    update(model.get(), 0, &state, movedRight(0));
    update(model.get(), 20, &state, movedRight(20));
    ASSERT_FALSE(showsAnimatedPose(*model));
    constexpr double kStep = 1000.0 / 60.0;
    struct Step {
        double time;
        bool rebuilt;
        double accumulated;
    };
    // The same time rebuilds; 990 ms later runs 59 steps; over a second
    // later or back in time rebuilds; exactly a second later runs the most
    // an update can, 60 steps, over what the last one left.
    for (const Step step :
         {Step{20, true, 0.0}, Step{1010, false, 990.0 - 59 * kStep}, Step{2010.5, true, 0.0},
          Step{1000, true, 0.0}, Step{1990, false, 990.0 - 59 * kStep},
          Step{2990, false, 990.0 + 1000.0 - 119 * kStep}}) {
        update(model.get(), step.time, &state, movedRight(step.time));
        EXPECT_EQ(state.lastTime, step.time);
        EXPECT_EQ(showsAnimatedPose(*model), step.rebuilt) << step.time;
        EXPECT_NEAR(state.accumulated, step.accumulated, 1e-6) << step.time;
        EXPECT_EQ(state.chains.size(), 2u);
    }
}

// Gravity hangs the rest pose already: it acts only once the root turns.
TEST_F(EkStoryboard3DBonePhysicsTest, GravityActsOnlyAfterTheRootTurns)
{
    const auto plain = load("chain.gltf");
    const auto heavy = load("chain_gravity.gltf");
    CEkMatrix4x4 turned;
    turned.rotate(90.0f, 0.0f, 0.0f, 1.0f);
    for (const bool turn : {false, true}) {
        SEkStoryboard3DPhysicsState plainState, heavyState;
        for (double time = 0; time <= 400; time += 20) {
            const CEkMatrix4x4 root = turn && time > 0 ? turned : CEkMatrix4x4();
            update(plain.get(), time, &plainState, root);
            update(heavy.get(), time, &heavyState, root);
        }
        const float sag = world(*plain, "hair2").y() - world(*heavy, "hair2").y();
        if (turn) {
            EXPECT_GT(sag, 0.3f);
        }
        else {
            EXPECT_NEAR(sag, 0.0f, 1e-5);
            EXPECT_TRUE(showsAnimatedPose(*heavy));
        }
    }
}

// Lagging behind the body, the single-child "hair0" turns towards "hair1";
// "fork" has two children and keeps its orientation while they move.
TEST_F(EkStoryboard3DBonePhysicsTest, ABranchingParentIsNotTurned)
{
    const auto model = load("chain.gltf");
    SEkStoryboard3DPhysicsState state;
    update(model.get(), 0, &state, movedRight(0));
    update(model.get(), 20, &state, movedRight(20));
    EXPECT_GT(upperLeftDistanceFromIdentity(node(*model, "hair0").globalTransform), 0.05f);
    EXPECT_LT(upperLeftDistanceFromIdentity(node(*model, "fork").globalTransform), 1e-5f);
    EXPECT_GT((global(*model, "forkL") - CEkVector3D(1, -2, 0)).length(), 0.1f);
    EXPECT_GT((global(*model, "forkR") - CEkVector3D(3, -2, 0)).length(), 0.1f);
}

TEST_F(EkStoryboard3DBonePhysicsTest, InvalidFilesAndUnknownNodesGiveNoDefinitions)
{
    const std::string physics = m_folder + "/chain.gltf.physics.json";
    std::ofstream(physics) << "{\"bonePhysicsArray\": [";
    EkLogCapture log;
    const auto model = load("chain.gltf");
    EXPECT_TRUE(log.contains("3D model bone physics file: " + physics + " is invalid!"))
        << log.text();
    EXPECT_TRUE(model->bonePhysics().empty());
    SEkStoryboard3DPhysicsState state;
    update(model.get(), 0, &state);
    EXPECT_TRUE(state.chains.empty());

    log.clear();
    const auto definitions = EkReadStoryboard3DBonePhysics(
        CEkByteArray(R"({"bonePhysicsArray": [{"refObjectName": "nobody", "rootName": "hair0"},
                         {"refObjectName": "body", "rootName": "nothing"},
                         {"refObjectName": "body"}, 7]})"),
        EkModelText(physics), *model);
    EXPECT_TRUE(definitions.empty());
    EXPECT_TRUE(log.contains("Can't find physics reference object node: nobody"));
    EXPECT_TRUE(log.contains("Can't find bone physics root node: nothing"));
}

// A skin joint outside the scene's tree has no node: the bone is left out.
TEST_F(EkStoryboard3DBonePhysicsTest, ABoneWithoutNodeIsSkipped)
{
    EkLogCapture log;
    const auto model = load("orphan_bone.gltf");
    EXPECT_TRUE(log.contains("Failed to find aiNode for bone stray")) << log.text();
    ASSERT_EQ(model->meshes().size(), 1u);
    const SEkStoryboard3DSceneMesh& mesh = model->meshes().begin()->second;
    ASSERT_EQ(mesh.bones.size(), 1u);
    EXPECT_EQ(mesh.bones[0]->node, &node(*model, "bone"));
}
