#pragma once

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkVector3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class EkBezierCurve;
class CEkByteArray;
class CEkString;
class CEkStoryboard3DModel;
struct SEkStoryboard3DSceneNode;

struct SEkStoryboard3DBezierCurveDeleter {
    void operator()(EkBezierCurve* curve) const;
};
using EkStoryboard3DCurvePtr = std::unique_ptr<EkBezierCurve, SEkStoryboard3DBezierCurveDeleter>;

// One simulated subtree of a model, read from "<model>.physics.json". The
// curves scale a parameter along the chain (x: distance from the root joint
// over the chain length); forces are in world units per step squared.
struct SEkStoryboard3DBonePhysics {
    SEkStoryboard3DSceneNode* refNode = nullptr;
    SEkStoryboard3DSceneNode* rootNode = nullptr;
    float damping = 0.25f;
    float elasticity = 0.03f;
    float stiffness = 0.1f;
    float inert = 0.7f;
    EkStoryboard3DCurvePtr dampingCurve;
    EkStoryboard3DCurvePtr elasticityCurve;
    EkStoryboard3DCurvePtr stiffnessCurve;
    EkStoryboard3DCurvePtr inertCurve;
    CEkVector3D gravity;
    // `gravity` normalised; zero without gravity.
    CEkVector3D gravityDirection;
    CEkVector3D force;
};

struct SEkStoryboard3DPhysicsJoint {
    SEkStoryboard3DSceneNode* node = nullptr;
    // Index of the parent joint; -1 for the root joint.
    int32_t parent = -1;
    float damping = 0.0f;
    float elasticity = 0.0f;
    float stiffness = 0.0f;
    float inert = 0.0f;
    // Path length from the root joint along the tree at chain creation.
    float distance = 0.0f;
    CEkVector3D position;
    CEkVector3D previous;
    // Inverse of the node's world transform after the last write-back.
    CEkMatrix4x4 inverseWorld;
};

struct SEkStoryboard3DPhysicsChain {
    const SEkStoryboard3DBonePhysics* definition = nullptr;
    // The gravity in the root node's frame at creation: turned back into the
    // world with the root, it shows how far the root has turned since.
    CEkVector3D gravityLocal;
    // The reference node's position as far as the simulation followed it.
    CEkVector3D refPosition;
    float length = 0.0f;
    // Depth first, parents before children.
    std::vector<SEkStoryboard3DPhysicsJoint> joints;
    float refScale = 1.0f;
};

// The simulation of one model instance, kept by its owner between updates;
// valid only for the model it was made for. A new state is empty.
struct SEkStoryboard3DPhysicsState {
    std::vector<std::unique_ptr<SEkStoryboard3DPhysicsChain>> chains;
    // Milliseconds not yet simulated.
    double accumulated = 0.0;
    double lastTime = 0.0;
};

// Reads the bone-physics definitions of a model from JSON; warns about what it
// skips. An invalid document gives none.
std::vector<std::unique_ptr<SEkStoryboard3DBonePhysics>>
EkReadStoryboard3DBonePhysics(const CEkByteArray& json, const CEkString& path,
                              const CEkStoryboard3DModel& model);

// The upper 3x3 of `matrix` applied to `vector` as to a normal, scaled back to
// the vector's length.
CEkVector3D EkStoryboard3DRotateKeepLength(const CEkMatrix4x4& matrix, const CEkVector3D& vector);

// Runs the simulation of `state` at scene time `time` (milliseconds) after the
// model's update set its node transforms: the first update, an update at a
// time that does not advance or one over a second later (re)builds the chains
// and shows the animated pose; others simulate the fixed steps that fit into
// the time passed and write the joints back into the node transforms.
void EkStoryboard3DRunBonePhysics(CEkStoryboard3DModel* model, double time,
                                  SEkStoryboard3DPhysicsState* state);
