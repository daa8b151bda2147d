/*
 * Moves subtrees of a model's nodes by a fixed-step Verlet simulation on top of the animation.
 * Definitions come from JSON; an update either builds chains of joints from the current node
 * transforms or advances the existing ones. An advance first runs the due steps, integrating and
 * then constraining each chain while the nodes still hold the animated pose, and only afterwards
 * writes the joints back into the nodes. The state carries joint positions and leftover time
 * between updates, and its chains point at the model's nodes and definitions, which must outlive
 * them.
 */
#include "engine/storyboard3d/model/EkStoryboard3DBonePhysics.h"

#include "engine/core/geometry/EkBezierCurve.h"
#include "engine/core/geometry/EkQuaternion.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/scene.h>

#include <algorithm>

namespace {

// One sixtieth of a second: the simulation's fixed step in milliseconds.
constexpr double kPhysicsStepMs = 1000.0 / 60.0;
// A longer gap restarts the simulation, so an update runs at most 60 steps.
constexpr double kLongestGapMs = 1000.0;

CEkVector3D operator*(const CEkVector3D& v, float factor)
{
    return CEkVector3D(v.x() * factor, v.y() * factor, v.z() * factor);
}

CEkVector3D& operator+=(CEkVector3D& a, const CEkVector3D& b)
{
    a = a + b;
    return a;
}

CEkVector3D translationOf(const CEkMatrix4x4& matrix)
{
    return CEkVector3D(matrix(0, 3), matrix(1, 3), matrix(2, 3));
}

CEkVector3D worldPosition(const SEkStoryboard3DSceneNode* node)
{
    return translationOf(node->worldTransform);
}

float distance(const CEkVector3D& a, const CEkVector3D& b)
{
    return (a - b).length();
}

// The first index of m is the column here. The normal matrix is the inverse transpose, which keeps
// rotations but inverts scale: a uniform scale of 2 halves the vector.
CEkVector3D applyNormalMatrix(const CEkMatrix4x4& matrix, const CEkVector3D& v)
{
    const CEkMatrix3x3 n = matrix.normalMatrix();
    return CEkVector3D(n.m[0][0] * v.x() + n.m[1][0] * v.y() + n.m[2][0] * v.z(),
                       n.m[0][1] * v.x() + n.m[1][1] * v.y() + n.m[2][1] * v.z(),
                       n.m[0][2] * v.x() + n.m[1][2] * v.y() + n.m[2][2] * v.z());
}

// "x, y, z" with missing or unreadable components 0.
CEkVector3D parseVector(const CEkString& text)
{
    float values[3] = {0.0f, 0.0f, 0.0f};
    const CEkStringList fields = text.split(CEkChar(','));
    for (int i = 0; i < std::min(3, int(fields.size())); ++i)
        values[i] = fields[i].trimmed().toFloat();
    return CEkVector3D(values[0], values[1], values[2]);
}

float numberOr(const CEkJsonObject& object, const char* key, float fallback)
{
    const CEkJsonValue value = object.value(CEkLatin1String(key));
    // Only a JSON number counts: a value written as text, such as "0.5", gives the fallback.
    return value.type() == EkJsonTypeDouble ? float(value.toDouble()) : fallback;
}

EkStoryboard3DCurvePtr curveOf(const CEkJsonObject& object, const char* key)
{
    const CEkString text = object.value(CEkLatin1String(key)).toString();
    return EkStoryboard3DCurvePtr(text.isEmpty() ? nullptr : EkParseBezierCurve(text));
}

// A parameter at `x` along the chain (no curve: constant), clamped to 0..1.
float alongCurve(float value, const EkBezierCurve* curve, float x)
{
    // Clamping comes after the curve, so 0.8 under a curve value of 1.5 gives 1, not 1.2. The
    // simulation relies on this range, for example for a straying limit that is not negative.
    if (curve)
        value *= float(EkEvaluateBezierCurveEx(curve, x, false));
    return std::clamp(value, 0.0f, 1.0f);
}

using NodeRecords = std::unordered_map<const aiNode*, SEkStoryboard3DSceneNode>;

// Adds the node and then its subtree, depth first, so a joint's index is larger than its parent's.
// The path length is passed down by value, so siblings start from the same parent distance.
void addJoints(SEkStoryboard3DPhysicsChain* chain, SEkStoryboard3DSceneNode* node, int32_t parent,
               float distanceFromRoot, NodeRecords& records)
{
    SEkStoryboard3DPhysicsJoint joint;
    joint.node = node;
    joint.parent = parent;
    joint.position = joint.previous = worldPosition(node);
    if (parent >= 0) {
        distanceFromRoot +=
            distance(worldPosition(chain->joints[size_t(parent)].node), joint.position);
        joint.distance = distanceFromRoot;
        chain->length = std::max(chain->length, distanceFromRoot);
    }
    const int32_t index = int32_t(chain->joints.size());
    chain->joints.push_back(joint);
    const aiNode* aiNode = node->aiNode;
    for (unsigned i = 0; i < aiNode->mNumChildren; ++i) {
        const auto child = records.find(aiNode->mChildren[i]);
        // A child without a record is left out together with everything below it.
        if (child != records.end())
            addJoints(chain, &child->second, index, distanceFromRoot, records);
    }
}

// Builds the chains at `time`; nothing is simulated or written back, so this
// frame shows the animated pose.
void initPhysics(const std::vector<std::unique_ptr<SEkStoryboard3DBonePhysics>>& definitions,
                 NodeRecords& records, double time, SEkStoryboard3DPhysicsState* state)
{
    state->lastTime = time;
    state->accumulated = 0.0;
    for (const auto& definition : definitions) {
        auto chain = std::make_unique<SEkStoryboard3DPhysicsChain>();
        chain->definition = definition.get();
        chain->gravityLocal = EkStoryboard3DRotateKeepLength(
            definition->rootNode->worldTransform.inverted(), definition->gravity);
        chain->refPosition = worldPosition(definition->refNode);
        addJoints(chain.get(), definition->rootNode, -1, 0.0f, records);
        // Curves need a chain that has a length to measure along.
        const bool curved = chain->length > 0.0f;
        const auto curve = [curved](const EkStoryboard3DCurvePtr& owned) {
            return curved ? owned.get() : nullptr;
        };
        // Joints at path distances 0, 2 and 5 in a chain of length 5 read the curves at 0, 0.4 and
        // 1. The results stay fixed until the chains are rebuilt.
        for (SEkStoryboard3DPhysicsJoint& joint : chain->joints) {
            const float x = curved ? joint.distance / chain->length : 0.0f;
            joint.damping = alongCurve(definition->damping, curve(definition->dampingCurve), x);
            joint.elasticity =
                alongCurve(definition->elasticity, curve(definition->elasticityCurve), x);
            joint.stiffness =
                alongCurve(definition->stiffness, curve(definition->stiffnessCurve), x);
            joint.inert = alongCurve(definition->inert, curve(definition->inertCurve), x);
        }
        state->chains.push_back(std::move(chain));
    }
}

void resetPhysics(SEkStoryboard3DPhysicsState* state)
{
    state->chains.clear();
    state->accumulated = 0.0;
    state->lastTime = 0.0;
}

// One Verlet step: `move` is the reference node's motion for this step, which
// the joints follow rigidly by their inertia; the root joint covers `rootShare`
// of its way to its node.
void EkStoryboard3DIntegrateChain(SEkStoryboard3DPhysicsChain* chain, const CEkVector3D& move,
                                  float rootShare)
{
    const SEkStoryboard3DBonePhysics& definition = *chain->definition;
    // The rest pose already hangs: only the part of the gravity that the
    // root has turned away from acts.
    const CEkVector3D turned =
        EkStoryboard3DRotateKeepLength(definition.rootNode->worldTransform, chain->gravityLocal);
    // With gravity (0, -1, 0) and an unturned root, along is 1 and cancels the gravity. A root
    // turned by 90 degrees about z makes along 0, so the full gravity acts. Beyond that the max
    // holds it at 0, so no more than the full gravity is applied.
    const float along =
        std::max(0.0f, CEkVector3D::dotProduct(turned, definition.gravityDirection));
    // No time factor appears because the step length is fixed. The reference node's scale adapts
    // the definition's forces to a model shown larger or smaller.
    const CEkVector3D acceleration =
        (definition.gravity - definition.gravityDirection * along + definition.force) *
        chain->refScale;
    for (SEkStoryboard3DPhysicsJoint& joint : chain->joints) {
        if (joint.parent < 0) {
            joint.previous = joint.position;
            joint.position =
                joint.previous + (worldPosition(joint.node) - joint.previous) * rootShare;
            continue;
        }
        const CEkVector3D velocity = (joint.position - joint.previous) * (1.0f - joint.damping);
        const CEkVector3D carried = move * joint.inert;
        // The carried motion shifts both positions, so it does not turn into velocity. With
        // previous 1, position 3, damping 0.25 and carried 1, the velocity is 1.5, and without
        // acceleration the new pair is 4 and 5.5, again 1.5 apart.
        joint.previous = joint.position + carried;
        joint.position = joint.position + velocity + acceleration + carried;
    }
}

// Pulls each joint towards where the animation puts it under its simulated
// parent, limits how far it strays, and keeps its distance to the parent.
void EkStoryboard3DConstrainChain(SEkStoryboard3DPhysicsChain* chain)
{
    // Starting at 1 leaves the root joint where it is. Parents come first, so each joint is fitted
    // to a parent position already settled in this step.
    for (size_t i = 1; i < chain->joints.size(); ++i) {
        SEkStoryboard3DPhysicsJoint& joint = chain->joints[i];
        const SEkStoryboard3DPhysicsJoint& parent = chain->joints[size_t(joint.parent)];
        const float rest = distance(worldPosition(parent.node), worldPosition(joint.node));
        if (joint.stiffness > 0.0f || joint.elasticity > 0.0f) {
            // The parent node's world transform moved to the parent joint.
            const CEkMatrix4x4& parentWorld = parent.node->worldTransform;
            const CEkVector3D target = parentWorld.map(translationOf(joint.node->animatedLocal)) -
                                       translationOf(parentWorld) + parent.position;
            joint.position += (target - joint.position) * joint.elasticity;
            if (joint.stiffness > 0.0f) {
                const CEkVector3D away = target - joint.position;
                const float length = away.length();
                // Stiffness 0.1 and rest length 10 allow 18 units of straying, so a joint 20 away
                // is moved back by 2. Stiffness 1 gives limit 0 and puts the joint on its target.
                // The division is reached only with a length above a limit of at least 0, so its
                // divisor is not zero.
                const float limit = 2.0f * (1.0f - joint.stiffness) * rest;
                if (length > limit)
                    joint.position += away * ((length - limit) / length);
            }
        }
        const CEkVector3D towardsParent = parent.position - joint.position;
        const float length = towardsParent.length();
        // Runs last so that the distance holds whatever the pulls did. Length 12 at rest 10 moves
        // the joint a sixth of the way in; a joint too near gives a negative factor and is pushed
        // out. One lying on its parent has no direction and stays.
        if (length > 0.0f)
            joint.position += towardsParent * ((length - rest) / length);
    }
}

// Moves a joint's node to the joint's position under its parent joint.
// `turnsTowardsChild`: the node is turned towards its only child next, which
// sets its inverse world transform anew.
void placeJointNode(SEkStoryboard3DPhysicsJoint* joint, const SEkStoryboard3DPhysicsJoint& parent,
                    const CEkMatrix4x4& rootMatrix, bool turnsTowardsChild)
{
    SEkStoryboard3DSceneNode* node = joint->node;
    const CEkMatrix4x4& parentWorld = node->parent ? node->parent->worldTransform : rootMatrix;
    const CEkVector3D shift = joint->position - parentWorld.map(translationOf(node->animatedLocal));
    // The parent joint's inverse x the parent node's world transform moved by
    // the shift x the node's animated local.
    CEkMatrix4x4 local = parent.inverseWorld;
    local.translate(shift);
    if (node->parent)
        local *= node->parent->worldTransform;
    // The shift acts in world space, between the parent's world transform and its inverse, so the
    // node moves without being turned.
    node->animatedLocal = local * node->animatedLocal;
    node->worldTransform = parentWorld * node->animatedLocal;
    // The inverse is read only for joints below this one: a leaf needs none, and for a node about
    // to be turned it would be stale at once.
    if (node->aiNode->mNumChildren > 0 && !turnsTowardsChild)
        joint->inverseWorld = node->worldTransform.inverted();
}

// Turns a parent joint's node (one with a single child) towards its simulated child.
void turnParentNode(SEkStoryboard3DPhysicsChain* chain, SEkStoryboard3DPhysicsJoint* parent,
                    const SEkStoryboard3DPhysicsJoint& child, const CEkMatrix4x4& rootMatrix)
{
    SEkStoryboard3DSceneNode* node = parent->node;
    const CEkVector3D origin = worldPosition(node);
    // The current world direction to the child, taken from its local offset because the child's
    // own world transform does not yet reflect the moves above it.
    const CEkVector3D from =
        applyNormalMatrix(node->worldTransform, translationOf(child.node->animatedLocal));
    const CEkQuaternion turn = CEkQuaternion::rotationTo(from, child.position - origin);
    // Turned about its own position.
    CEkMatrix4x4 turned;
    turned.translate(origin);
    turned.rotate(turn);
    turned.translate(-origin);
    turned *= node->worldTransform;
    node->worldTransform = turned;
    parent->inverseWorld = turned.inverted();
    CEkMatrix4x4 intoParent;
    // The new local transform is the turned world transform with everything above it undone: the
    // parent joint, the parent node in the case of the root joint, or the root matrix when there
    // is no parent node.
    if (parent->parent >= 0)
        intoParent = chain->joints[size_t(parent->parent)].inverseWorld;
    else if (node->parent)
        intoParent = node->parent->worldTransform.inverted();
    else
        intoParent = rootMatrix.inverted();
    node->animatedLocal = intoParent * turned;
}

// A joint whose node has exactly one child, which is then the next joint,
// is turned towards it on write-back.
bool turnsTowardsChild(const SEkStoryboard3DPhysicsChain& chain, int32_t index)
{
    // Depth-first order puts an only child right behind its parent. The parent index is checked
    // because that child may have had no record, and a joint of another branch then follows.
    const size_t next = size_t(index) + 1;
    return chain.joints[size_t(index)].node->aiNode->mNumChildren == 1 &&
           next < chain.joints.size() && chain.joints[next].parent == index;
}

// Writes the simulated joints into their nodes' transforms for the skinning.
void EkStoryboard3DApplyChain(SEkStoryboard3DPhysicsChain* chain, const CEkMatrix4x4& rootMatrix)
{
    if (chain->joints.size() < 2)
        return;
    // The root node is not moved, since the last step put its joint on it, but the joints below
    // need its inverse.
    chain->joints[0].inverseWorld = chain->joints[0].node->worldTransform.inverted();
    for (size_t i = 1; i < chain->joints.size(); ++i) {
        SEkStoryboard3DPhysicsJoint& joint = chain->joints[i];
        SEkStoryboard3DPhysicsJoint& parent = chain->joints[size_t(joint.parent)];
        // A branching parent keeps its orientation; its children only move.
        if (turnsTowardsChild(*chain, joint.parent))
            turnParentNode(chain, &parent, joint, rootMatrix);
        placeJointNode(&joint, parent, rootMatrix, turnsTowardsChild(*chain, int32_t(i)));
    }
    // A separate pass, because turning a parent changes its local transform after it was placed.
    // Parents come first, so each product uses the parent's new global transform. A node without a
    // parent keeps its own.
    for (SEkStoryboard3DPhysicsJoint& joint : chain->joints) {
        SEkStoryboard3DSceneNode* node = joint.node;
        if (node->parent)
            node->globalTransform = node->parent->globalTransform * node->animatedLocal;
    }
}

// Simulates the whole steps that fit into the time since the last update,
// spreading the reference node's motion over them.
void stepPhysics(double time, const CEkMatrix4x4& rootMatrix, SEkStoryboard3DPhysicsState* state)
{
    state->accumulated += time - state->lastTime;
    state->lastTime = time;
    if (state->accumulated < kPhysicsStepMs)
        return;
    for (const auto& chain : state->chains) {
        const CEkMatrix4x4& reference = chain->definition->refNode->worldTransform;
        chain->refScale = CEkVector3D(reference(0, 0), reference(1, 0), reference(2, 0)).length();
    }
    while (state->accumulated >= kPhysicsStepMs) {
        // The share is of the motion still left, so the pieces come out equal. After 40 ms the
        // first step takes 16.67/40 = 0.417 of the way and the second 16.67/23.33 = 0.714 of the
        // remaining 0.583, again 0.417. The last sixth waits with the leftover 6.67 ms.
        const float share = float(kPhysicsStepMs / state->accumulated);
        state->accumulated -= kPhysicsStepMs;
        const bool last = state->accumulated < kPhysicsStepMs;
        for (const auto& chain : state->chains) {
            const CEkVector3D move =
                (worldPosition(chain->definition->refNode) - chain->refPosition) * share;
            chain->refPosition += move;
            // On the last step the root joint goes all the way, so it ends on its node despite the
            // leftover time.
            EkStoryboard3DIntegrateChain(chain.get(), move, last ? 1.0f : share);
            EkStoryboard3DConstrainChain(chain.get());
        }
    }
    // Written back after the steps of all chains, because the steps read the node transforms as
    // the animated pose.
    for (const auto& chain : state->chains)
        EkStoryboard3DApplyChain(chain.get(), rootMatrix);
}

} // namespace

void SEkStoryboard3DBezierCurveDeleter::operator()(EkBezierCurve* curve) const
{
    EkDestroyBezierCurve(curve);
}

CEkVector3D EkStoryboard3DRotateKeepLength(const CEkMatrix4x4& matrix, const CEkVector3D& vector)
{
    // A scale of 2 turns (0, -3, 0) into (0, -1.5, 0); normalising and multiplying by 3 restores
    // (0, -3, 0). A near-zero result has no direction and gives zero.
    const CEkVector3D turned = applyNormalMatrix(matrix, vector);
    if (turned.lengthSquared() <= 1e-12f)
        return CEkVector3D();
    return turned.normalized() * vector.length();
}

std::vector<std::unique_ptr<SEkStoryboard3DBonePhysics>>
EkReadStoryboard3DBonePhysics(const CEkByteArray& json, const CEkString& path,
                              const CEkStoryboard3DModel& model)
{
    std::vector<std::unique_ptr<SEkStoryboard3DBonePhysics>> definitions;
    const CEkJsonDocument document = CEkJsonDocument::fromJson(json);
    if (document.isNull()) {
        ekWarning() << "3D model bone physics file: " << path << " is invalid!";
        return definitions;
    }
    const CEkJsonArray entries =
        document.object().value(CEkLatin1String("bonePhysicsArray")).toArray();
    for (int i = 0; i < entries.size(); ++i) {
        const CEkJsonObject entry = entries.at(i).toObject();
        const CEkString refName = entry.value(CEkLatin1String("refObjectName")).toString();
        const CEkString rootName = entry.value(CEkLatin1String("rootName")).toString();
        // An entry lacking either name is dropped silently, while one naming an unknown node is
        // reported.
        if (refName.isEmpty() || rootName.isEmpty())
            continue;
        auto definition = std::make_unique<SEkStoryboard3DBonePhysics>();
        definition->refNode = model.findNode(refName);
        if (!definition->refNode) {
            ekWarning() << "Can't find physics reference object node: " << refName;
            continue;
        }
        definition->rootNode = model.findNode(rootName);
        if (!definition->rootNode) {
            ekWarning() << "Can't find bone physics root node: " << rootName;
            continue;
        }
        definition->damping = numberOr(entry, "damping", definition->damping);
        definition->elasticity = numberOr(entry, "elasticity", definition->elasticity);
        definition->stiffness = numberOr(entry, "stiffness", definition->stiffness);
        definition->inert = numberOr(entry, "inert", definition->inert);
        definition->dampingCurve = curveOf(entry, "dampingCurve");
        definition->elasticityCurve = curveOf(entry, "elasticityCurve");
        definition->stiffnessCurve = curveOf(entry, "stiffnessCurve");
        definition->inertCurve = curveOf(entry, "inertCurve");
        definition->gravity = parseVector(entry.value(CEkLatin1String("gravity")).toString());
        definition->gravityDirection = definition->gravity.lengthSquared() > 1e-12f
                                           ? definition->gravity.normalized()
                                           : CEkVector3D();
        definition->force = parseVector(entry.value(CEkLatin1String("force")).toString());
        definitions.push_back(std::move(definition));
    }
    return definitions;
}

void EkStoryboard3DRunBonePhysics(CEkStoryboard3DModel* model, double time,
                                  SEkStoryboard3DPhysicsState* state)
{
    if (state->chains.empty()) {
        initPhysics(model->bonePhysics(), model->nodes(), time, state);
    }
    else if (time <= state->lastTime || time - state->lastTime > kLongestGapMs) {
        // The chains restart from the current pose, as velocities from before a jump in time no
        // longer fit it.
        resetPhysics(state);
        initPhysics(model->bonePhysics(), model->nodes(), time, state);
    }
    else {
        stepPhysics(time, model->rootMatrix(), state);
    }
}

void CEkStoryboard3DModel::loadBonePhysics(const CEkString& modelPath)
{
    // The suffix is appended without removing an extension, so "a.fbx" leads to
    // "a.fbx.physics.json". The file is optional: its absence is not reported, a failure to open
    // it is.
    const CEkString path = modelPath + CEkString::fromLatin1(".physics.json");
    if (!CEkFile::exists(path))
        return;
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekWarning() << "Failed to open 3D model bone physics file: " << path;
        return;
    }
    m_bonePhysics = EkReadStoryboard3DBonePhysics(file.readAll(), path, *this);
}
