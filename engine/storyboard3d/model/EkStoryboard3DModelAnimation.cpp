/*
 * Computes the pose of a loaded model for one draw, and the key interpolation behind it. update()
 * stores its inputs in members, picks the animation, walks the node tree from the root so that
 * each parent's transform is ready for its children, lets the bone physics work on the result and
 * then hands out the meshes. A node's local transform comes either from landmark points or from
 * animation keys followed by a bone operation. Key times are in ticks, while the animation time
 * and the loop settings are in milliseconds and are divided by msPerTick before use.
 */
#include "engine/storyboard3d/model/EkStoryboard3DModelAnimation.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/anim.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>

namespace {

using WrapMode = SEkStoryboard3DAnimationWrapMode;

// The FBX importer splits a node with pivots into "<name>_$AssimpFbx$_<kind>" nodes.
const char kFbxPivotMarker[] = "_$AssimpFbx$_";

CEkVector3D toVector(const aiVector3D& v)
{
    return CEkVector3D(v.x, v.y, v.z);
}

CEkQuaternion toQuaternion(const aiQuaternion& q)
{
    return {q.w, q.x, q.y, q.z};
}

// The factor may lie outside 0 to 1 when a line is extended past the end keys: from 2 to 4 with
// factor 1.5 gives 5.
CEkVector3D lerp(const CEkVector3D& a, const CEkVector3D& b, double factor)
{
    const float f = float(factor);
    return CEkVector3D(a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f,
                       a.z() + (b.z() - a.z()) * f);
}

CEkQuaternion slerp(CEkQuaternion a, CEkQuaternion b, double factor)
{
    double dot =
        double(a.scalar) * b.scalar + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // A quaternion and its negative are the same rotation; flipping one when the dot product is
    // negative takes the shorter way round.
    if (dot < 0.0) {
        b = {-b.scalar, -b.x, -b.y, -b.z};
        dot = -dot;
    }
    double wa = 1.0 - factor;
    double wb = factor;
    // Nearly equal rotations keep the linear weights, as the sine would be close to zero. This
    // also keeps a dot product rounded above 1 away from acos. For a dot product of 0 and factor
    // 0.5 both weights are about 0.707.
    if (1.0 - dot > 0.0001) {
        const double angle = std::acos(dot);
        const double sine = std::sin(angle);
        wa = std::sin((1.0 - factor) * angle) / sine;
        wb = std::sin(factor * angle) / sine;
    }
    const auto mix = [&](float p, float q) { return float(wa * p + wb * q); };
    return {mix(a.scalar, b.scalar), mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z)};
}

struct SLoopRange {
    double start = 0.0;
    double end = 0.0;
    double length = 1.0; // one tick more than the range
};

// With 40 ms per tick, loopStart 400, loopEnd 800 and a duration of 30 ticks, the range is 10 to
// 20 and its length 11. Both settings zero, or a start at or past the duration, select the whole
// animation.
SLoopRange loopRange(double durationTicks, const SEkStoryboard3DSceneAnimation& animation)
{
    SLoopRange range;
    range.end = durationTicks;
    if (animation.loopStart != 0.0 || animation.loopEnd != 0.0) {
        const double start = animation.loopStart / animation.msPerTick;
        if (start < durationTicks) {
            range.start = start;
            range.end = std::min(durationTicks, animation.loopEnd / animation.msPerTick);
        }
    }
    // The extra tick gives the end position its own time before the jump back, and keeps the
    // length at 1 for an animation of zero duration, as the callers divide by it.
    range.length = range.end - range.start + 1.0;
    return range;
}

// The wrapped time, or `ticks` itself where no key search is needed first.
double wrapTime(double ticks, double durationTicks, const SEkStoryboard3DSceneAnimation& animation)
{
    if (animation.wrapMode == WrapMode::Repeat)
        return EkStoryboard3DRepeatTime(ticks, durationTicks, animation);
    return EkStoryboard3DMirrorTime(ticks, durationTicks, animation);
}

bool wraps(const SEkStoryboard3DSceneAnimation& animation)
{
    return animation.wrapMode == WrapMode::Repeat || animation.wrapMode == WrapMode::Mirror;
}

// Between the keys (after wrapping): the first key not before `ticks`,
// exactly or linearly reached from the key before it.
template <class Key, class Convert, class Mix>
auto valueBetweenKeys(const Key* keys, unsigned count, double ticks, Convert convert, Mix mix)
    -> decltype(convert(keys->mValue))
{
    const Key* found = std::lower_bound(keys, keys + count, ticks,
                                        [](const Key& key, double t) { return key.mTime < t; });
    if (found == keys + count)
        return convert(keys[count - 1].mValue);
    if (found == keys || EkFuzzyCompare(ticks, found->mTime))
        return convert(found->mValue);
    // Here `ticks` lies after `before` and not after `found`, so the divisor is above zero. This
    // relies on keys sorted by time, as the binary search does. Keys at 10 and 20 with ticks 15
    // mix at 0.5.
    const Key& before = found[-1];
    return mix(convert(before.mValue), convert(found->mValue),
               (ticks - before.mTime) / (found->mTime - before.mTime));
}

// The value of keys at `ticks`: without keys the fallback, one key holds.
// Repeat and mirror wrap the time; otherwise the end keys hold past the keys,
// or with `extend` the line through the two end keys goes on.
template <class Key, class Value, class Convert, class Mix>
Value interpolateKeys(const Key* keys, unsigned count, const Value& fallback,
                      const SEkStoryboard3DSceneAnimation& animation, double ticks, bool extend,
                      Convert convert, Mix mix)
{
    if (count == 0)
        return fallback;
    if (count == 1)
        return convert(keys[0].mValue);
    // Wrapping uses the animation's duration, not the key times, so a channel whose keys end early
    // holds its last value until the loop starts again.
    if (wraps(animation)) {
        ticks = wrapTime(ticks, animation.aiAnimation->mDuration, animation);
    }
    else if (extend && (ticks < keys[0].mTime || ticks > keys[count - 1].mTime)) {
        // Takes the first two keys before the key range and the last two after it; there are at
        // least two here. Keys at 10 and 20 with values 0 and 5 give 10 at tick 30, as the factor
        // is 2.
        const Key& a = ticks < keys[0].mTime ? keys[0] : keys[count - 2];
        const Key& b = (&a)[1];
        // Two end keys at one time give no line: the first holds.
        if (b.mTime == a.mTime)
            return convert(a.mValue);
        return mix(convert(a.mValue), convert(b.mValue), (ticks - a.mTime) / (b.mTime - a.mTime));
    }
    return valueBetweenKeys(keys, count, ticks, convert, mix);
}

CEkMatrix4x4 translation(const CEkVector3D& v)
{
    CEkMatrix4x4 matrix;
    matrix.translate(v);
    return matrix;
}

CEkMatrix4x4 rotation(const CEkQuaternion& q)
{
    CEkMatrix4x4 matrix;
    matrix.rotate(q);
    return matrix;
}

CEkMatrix4x4 scaling(const CEkVector3D& v)
{
    CEkMatrix4x4 matrix;
    matrix.scale(v);
    return matrix;
}

CEkQuaternion eulerRotation(const SEkBoneOperation& operation)
{
    return CEkQuaternion::fromEulerAngles(operation.rotation[0], operation.rotation[1],
                                          operation.rotation[2]);
}

CEkVector3D vectorOf(const std::array<float, 3>& values)
{
    return CEkVector3D(values[0], values[1], values[2]);
}

} // namespace

double EkStoryboard3DRepeatTime(double ticks, double durationTicks,
                                const SEkStoryboard3DSceneAnimation& animation)
{
    const SLoopRange range = loopRange(durationTicks, animation);
    // Time up to the loop start is not wrapped, so what lies before the range plays once.
    if (ticks <= range.start)
        return ticks;
    const double loops = std::floor((ticks - range.start) / range.length);
    // After the last loop the time runs on from the range end. For a range of 10 to 20, length 11,
    // and one loop, tick 21 gives 20 and tick 25 gives 24. With a loopCount of 0 the loop never
    // ends and tick 25 gives 14.
    if (animation.loopCount > 0 && loops >= animation.loopCount)
        return ticks - range.start - animation.loopCount * range.length + range.end;
    return range.start + std::fmod(ticks - range.start, range.length);
}

double EkStoryboard3DMirrorTime(double ticks, double durationTicks,
                                const SEkStoryboard3DSceneAnimation& animation)
{
    const SLoopRange range = loopRange(durationTicks, animation);
    if (ticks <= range.start)
        return ticks;
    const double loops = std::floor((ticks - range.start) / range.length);
    double inLoop = std::fmod(ticks - range.start, range.length);
    // Odd passes run backwards: for a range of 0 to 10, length 11, tick 13 is 2 into the second
    // pass and gives 9.
    if (std::fmod(loops, 2.0) != 0.0)
        inLoop = range.length - inLoop;
    // One counted loop is a pass forward and one back, hence the factor 2. The time then goes on
    // from the range start: with a range of 0 to 10 and a count of 1, tick 25 gives 3.
    if (animation.loopCount > 0 && loops >= 2.0 * animation.loopCount)
        return ticks - 2.0 * animation.loopCount * range.length;
    return range.start + inLoop;
}

CEkVector3D EkStoryboard3DInterpolateVectorKeys(const aiVectorKey* keys, unsigned count,
                                                const CEkVector3D& fallback,
                                                const SEkStoryboard3DSceneAnimation& animation,
                                                double ticks)
{
    return interpolateKeys(keys, count, fallback, animation, ticks,
                           animation.wrapMode == WrapMode::Linear, &toVector, &lerp);
}

CEkQuaternion EkStoryboard3DInterpolateRotationKeys(const aiQuatKey* keys, unsigned count,
                                                    const CEkQuaternion& fallback,
                                                    const SEkStoryboard3DSceneAnimation& animation,
                                                    double ticks)
{
    // Rotations are not extended: even in Linear mode the end keys hold, unlike for positions and
    // scales.
    return interpolateKeys(keys, count, fallback, animation, ticks, false, &toQuaternion, &slerp);
}

void CEkStoryboard3DModel::update(void* context, const CEkMatrix4x4& rootMatrix,
                                  const CEkString& animationName, double sceneTime,
                                  double animationTime, SEkStoryboard3DPhysicsState* physicsState,
                                  CEkStoryboard3DMorphingInfo* morphingInfo,
                                  CEkStoryboard3DMaterialInfo* materialInfo,
                                  CEkStoryboard3DBoneOpInfo* boneOpInfo,
                                  EkStoryboard3DLandmarkCallback landmarkCallback,
                                  EkStoryboard3DMeshCallback meshCallback)
{
    if (!m_aiScene || !m_aiScene->mRootNode)
        return;
    m_callbackContext = context;
    m_rootMatrix = rootMatrix;
    m_physicsState = physicsState;
    m_morphingInfo.reset(morphingInfo);
    m_materialInfo.reset(materialInfo);
    m_boneOpInfo.reset(boneOpInfo);
    selectAnimation(animationName, animationTime);
    m_landmarkCallback = std::move(landmarkCallback);
    m_meshCallback = std::move(meshCallback);

    // The walk starts from identity, so global transforms are in model space; evaluateNode()
    // applies m_rootMatrix only to the separate world transforms.
    evaluateNode(m_aiScene->mRootNode, CEkMatrix4x4());
    // Physics needs the node transforms of this update, and has to run before the meshes go out
    // because their skin matrices are taken from the global transforms.
    if (m_physicsState && !m_bonePhysics.empty())
        EkStoryboard3DRunBonePhysics(this, sceneTime, m_physicsState);
    emitMeshDrawRequests(m_aiScene->mRootNode);

    // The callbacks and the morph weights serve this update only.
    m_landmarkCallback = nullptr;
    m_meshCallback = nullptr;
    m_morphingInfo.reset(nullptr);
}

void CEkStoryboard3DModel::selectAnimation(const CEkString& name, double animationTime)
{
    m_currentAnimation = nullptr;
    m_animationTime = animationTime;
    if (m_animations.empty())
        return;
    m_currentAnimation = m_animations.front().get();
    if (name == CEkString::fromLatin1("[default]"))
        return;
    if (name.isEmpty() || name == CEkString::fromLatin1("[none]")) {
        // The first animation is still evaluated, held at time 0, rather than falling back to the
        // rest pose.
        m_animationTime = 0.0;
        return;
    }
    for (const auto& animation : m_animations) {
        if (animation->name == name) {
            m_currentAnimation = animation.get();
            return;
        }
    }
    ekWarning() << "Invalid animation name: " << name;
}

void CEkStoryboard3DModel::evaluateNode(const aiNode* node, const CEkMatrix4x4& parentGlobal)
{
    const auto found = m_nodes.find(node);
    if (found == m_nodes.end())
        return;
    SEkStoryboard3DSceneNode& record = found->second;
    CEkMatrix4x4 local;
    if (m_flags & LandmarkBones) {
        local = landmarkLocal(record);
    }
    else {
        local = animatedLocal(record);
        // Multiplied on the right, the operation acts in the node's own space, before the node's
        // local transform.
        if (m_boneOpInfo.get())
            local *= boneOperation(record);
    }
    record.globalTransform = parentGlobal * local;
    if (m_physicsState) {
        record.animatedLocal = local;
        record.worldTransform = m_rootMatrix * record.globalTransform;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        evaluateNode(node->mChildren[i], record.globalTransform);
}

// Moves the node by the distance from its rest position to the landmark point, keeping its rest
// rotation and scale. Rest (1, 0, 0) and point (3, 0, 0) give an offset of (2, 0, 0), which puts
// the node at the point. Several bones with points add up their offsets; without any, the imported
// transform is returned.
CEkMatrix4x4 CEkStoryboard3DModel::landmarkLocal(const SEkStoryboard3DSceneNode& node) const
{
    CEkMatrix4x4 offset;
    bool placed = false;
    for (auto bone = node.bones.rbegin(); bone != node.bones.rend(); ++bone) {
        if ((*bone)->landmarkIndex < 0 || (*bone)->landmarkKind < 0 || !m_landmarkCallback)
            continue;
        const float* point =
            m_landmarkCallback(m_callbackContext, (*bone)->landmarkKind, (*bone)->landmarkIndex);
        if (!point)
            continue;
        offset.translate(CEkVector3D(point[0], point[1], point[2]) - node.restTranslation);
        placed = true;
    }
    return placed ? offset * node.localTransform : node.localTransform;
}

CEkMatrix4x4 CEkStoryboard3DModel::animatedLocal(const SEkStoryboard3DSceneNode& node) const
{
    CEkMatrix4x4 local = node.localTransform;
    if (!m_currentAnimation)
        return local;
    bool animated = false;
    for (const auto& channel : node.channels) {
        if (channel.second != m_currentAnimation)
            continue;
        const aiNodeAnim* keys = channel.first;
        const SEkStoryboard3DSceneAnimation& animation = *channel.second;
        const double ticks = m_animationTime / animation.msPerTick;
        // Keys replace the node's transform instead of adding to it, so a channel without keys of
        // one kind gets the rest value for that kind. The product scales first, then rotates, then
        // moves.
        CEkMatrix4x4 keyed;
        keyed.translate(EkStoryboard3DInterpolateVectorKeys(
            keys->mPositionKeys, keys->mNumPositionKeys, node.restTranslation, animation, ticks));
        keyed.rotate(EkStoryboard3DInterpolateRotationKeys(
            keys->mRotationKeys, keys->mNumRotationKeys, node.restRotation, animation, ticks));
        const CEkVector3D scale = EkStoryboard3DInterpolateVectorKeys(
            keys->mScalingKeys, keys->mNumScalingKeys, node.restScale, animation, ticks);
        // Unit scale changes no value; left out, the matrix stays rigid and
        // the physics inverts it by transposing.
        if (scale.x() != 1.0f || scale.y() != 1.0f || scale.z() != 1.0f)
            keyed.scale(scale);
        // A further channel of the same animation for this node is applied after the earlier ones,
        // on their left.
        local = animated ? keyed * local : keyed;
        animated = true;
    }
    return local;
}

// The rotation of an operation goes to the node's rotation-pivot node and the
// scale to its scaling-pivot node when the FBX importer made them; the base
// node takes the translation and whatever has no pivot node.
CEkMatrix4x4 CEkStoryboard3DModel::boneOperation(const SEkStoryboard3DSceneNode& node) const
{
    const CEkString marker = CEkString::fromLatin1(kFbxPivotMarker);
    // For "Arm_$AssimpFbx$_RotationPivot" the base is "Arm" and the remainder "RotationPivot".
    // Operations are looked up by the base name, so the split nodes share one entry.
    const int markerAt = node.name.indexOf(marker);
    const CEkString base = markerAt < 0 ? node.name : node.name.left(markerAt);
    const auto& operations = m_boneOpInfo.get()->operations;
    const auto found = operations.find(base);
    if (found == operations.end())
        return CEkMatrix4x4();
    const SEkBoneOperation& operation = found->second;
    if (markerAt < 0) {
        CEkMatrix4x4 matrix = translation(vectorOf(operation.translation));
        if (!findAiNode((base + marker + CEkString::fromLatin1("RotationPivot")).toUtf8()))
            matrix *= rotation(eulerRotation(operation));
        if (!findAiNode((base + marker + CEkString::fromLatin1("ScalingPivot")).toUtf8()))
            matrix *= scaling(vectorOf(operation.scale));
        return matrix;
    }
    const CEkString pivot = node.name.mid(markerAt + marker.size());
    if (pivot.indexOf(marker) >= 0)
        return CEkMatrix4x4();
    if (pivot == CEkString::fromLatin1("RotationPivot"))
        return rotation(eulerRotation(operation));
    if (pivot == CEkString::fromLatin1("ScalingPivot"))
        return scaling(vectorOf(operation.scale));
    // Nodes of other pivot kinds stay unchanged, so that no part of the operation is applied
    // twice.
    return CEkMatrix4x4();
}
