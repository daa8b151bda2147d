// BM_ModelUpdate: one per-frame update of "rig.gltf" (a 10000-vertex sheet on
// a chain of 20 bones; "sway" moves the first bone and turns the first ten
// with 31 LINEAR keys; the last ten hang in one physics chain), 60 updates a
// second so that each update simulates one step, with host skinning of the
// sheet. _Ek is the model's update, whose mesh callback asks for the
// per-frame vertex fill; _Plain the same maths (key search and
// interpolation, node products, one Verlet step with its constraints and
// write-back, skin matrices and the blend of each vertex) as a plain loop
// over float arrays, with keys, tree and weights copied out beforehand.
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/geometry/Ek3DVertexBufferDescriptor.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "tests/support/EkBuildPaths.h"

#include <assimp/anim.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times a model's per-frame update twice, once through CEkStoryboard3DModel::update and once
// through PlainRig, whose constructor copies or points into the imported model's data. Both
// benchmarks load the same generated rig and advance a clock of their own by kFrameMs per
// iteration. In PlainRig a frame runs from sampled keys to local, global and world matrices, then
// through the chain simulation, which rewrites the matrices of its nodes, and ends in skinned
// vertices. These stages share the nodes array, whose parent-first order lets one forward pass
// build the matrices.
constexpr double kFrameMs = 1000.0 / 60.0;

// The generator command runs once per process, while the static string is initialised, so later
// calls reuse the file. A non-zero exit status is remembered as well, as an empty path.
std::string rigPath()
{
    static const std::string path = [] {
        const std::string folder = std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/rig";
        const std::string command = std::string(EkBuildPath("EK_BENCH_PYTHON")) + " '" +
                                    EkBuildPath("EK_MODEL_FIXTURES") + "' '" + folder + "' rig";
        return std::system(command.c_str()) == 0 ? folder + "/rig.gltf" : std::string();
    }();
    return path;
}

std::unique_ptr<CEkStoryboard3DModel> loadRig(benchmark::State& state)
{
    auto model = std::make_unique<CEkStoryboard3DModel>(CEkString(rigPath().c_str()), nullptr, 0);
    if (!model->aiScene() || model->bonePhysics().empty())
        state.SkipWithError("rig import failed");
    return model;
}

void BM_ModelUpdate_Ek(benchmark::State& state)
{
    const auto model = loadRig(state);
    // One state object serves the whole run. A fresh one per iteration would drop whatever the
    // previous update left in it.
    SEkStoryboard3DPhysicsState physics;
    const CEkString animation = CEkString::fromLatin1("[default]");
    // A device without GPU skinning: the fill blends every vertex on the host.
    SEk3DVertexBufferDescriptor gpuMesh;
    gpuMesh.skinned = true;
    std::vector<float> vertices(model->meshes().begin()->first->mNumVertices * 6);
    const EkStoryboard3DMeshCallback fill = [&](void*, const SEkStoryboard3DMeshDrawRequest& draw) {
        draw.scene->fillMeshVertexBuffers(*draw.sceneMesh, gpuMesh, true, vertices.data(), nullptr,
                                          nullptr, nullptr);
    };
    // Animation time is counted, not measured, so the sequence of poses does not depend on how
    // fast the machine runs the loop.
    double time = 0.0;
    for (auto _ : state) {
        model->update(nullptr, CEkMatrix4x4(), animation, time, time, &physics, nullptr, nullptr,
                      nullptr, nullptr, fill);
        benchmark::DoNotOptimize(vertices.data());
        time += kFrameMs;
    }
}

// Plain column-major matrices and vectors.
struct V3 {
    float x, y, z;
};
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(V3 a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}
float dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float len(V3 a)
{
    return std::sqrt(dot(a, a));
}
V3 cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct M4 {
    // Element (row, c) is stored at m[c * 4 + row], which puts the translation in m[12] to m[14].
    // A default M4 is the identity.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
// The product maps a point through b first and then through a. The result is built in a separate
// matrix, so a caller may assign it to one of the operands, as step() does with node.local.
M4 mul(const M4& a, const M4& b)
{
    M4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}
V3 translationOf(const M4& a)
{
    return {a.m[12], a.m[13], a.m[14]};
}
// The matrix is taken by value, so the caller's own stays unchanged. step() relies on this when it
// tries a node's world matrix at another position.
M4 withTranslation(M4 a, V3 t)
{
    a.m[12] = t.x;
    a.m[13] = t.y;
    a.m[14] = t.z;
    return a;
}
V3 mapPoint(const M4& a, V3 p)
{
    return {a.m[0] * p.x + a.m[4] * p.y + a.m[8] * p.z + a.m[12],
            a.m[1] * p.x + a.m[5] * p.y + a.m[9] * p.z + a.m[13],
            a.m[2] * p.x + a.m[6] * p.y + a.m[10] * p.z + a.m[14]};
}
// Affine inverse: the inverted upper 3x3 and the translation taken back.
M4 inverse(const M4& a)
{
    const float* m = a.m;
    const float c00 = m[5] * m[10] - m[9] * m[6], c01 = m[9] * m[2] - m[1] * m[10],
                c02 = m[1] * m[6] - m[5] * m[2];
    const float det = m[0] * c00 + m[4] * c01 + m[8] * c02;
    // For a singular 3x3 the factor is 0 instead of infinite, so the result has a zero 3x3 and a
    // zero translation, not infinities or NaNs.
    const float d = det == 0.0f ? 0.0f : 1.0f / det;
    M4 r;
    r.m[0] = c00 * d;
    r.m[1] = c01 * d;
    r.m[2] = c02 * d;
    r.m[4] = (m[8] * m[6] - m[4] * m[10]) * d;
    r.m[5] = (m[0] * m[10] - m[8] * m[2]) * d;
    r.m[6] = (m[4] * m[2] - m[0] * m[6]) * d;
    r.m[8] = (m[4] * m[9] - m[8] * m[5]) * d;
    r.m[9] = (m[8] * m[1] - m[0] * m[9]) * d;
    r.m[10] = (m[0] * m[5] - m[4] * m[1]) * d;
    const V3 t = translationOf(a);
    r.m[12] = -(r.m[0] * t.x + r.m[4] * t.y + r.m[8] * t.z);
    r.m[13] = -(r.m[1] * t.x + r.m[5] * t.y + r.m[9] * t.z);
    r.m[14] = -(r.m[2] * t.x + r.m[6] * t.y + r.m[10] * t.z);
    return r;
}
// The inverse transpose of the upper 3x3 applied to v, as for normals.
V3 normalMap(const M4& a, V3 v)
{
    // Reading the inverse by columns gives the transpose. A scale of 2 along x turns (1, 1, 0)
    // into (0.5, 1, 0), so the length is not kept; start(), step() and rotationTo() each rescale
    // the result.
    const M4 i = inverse(a);
    return {i.m[0] * v.x + i.m[1] * v.y + i.m[2] * v.z, i.m[4] * v.x + i.m[5] * v.y + i.m[6] * v.z,
            i.m[8] * v.x + i.m[9] * v.y + i.m[10] * v.z};
}
M4 trs(V3 t, const float q[4], V3 s)
{
    // The quaternion is ordered w, x, y, z and must have unit length. Each column of the rotation
    // is multiplied by one scale component, so scaling acts before rotation and translation last.
    const float w = q[0], x = q[1], y = q[2], z = q[3];
    M4 r;
    r.m[0] = (1 - 2 * (y * y + z * z)) * s.x;
    r.m[1] = 2 * (x * y + w * z) * s.x;
    r.m[2] = 2 * (x * z - w * y) * s.x;
    r.m[4] = 2 * (x * y - w * z) * s.y;
    r.m[5] = (1 - 2 * (x * x + z * z)) * s.y;
    r.m[6] = 2 * (y * z + w * x) * s.y;
    r.m[8] = 2 * (x * z + w * y) * s.z;
    r.m[9] = 2 * (y * z - w * x) * s.z;
    r.m[10] = (1 - 2 * (x * x + y * y)) * s.z;
    return withTranslation(r, t);
}
void rotationTo(V3 from, V3 to, float q[4])
{
    const V3 a = from * (1.0f / len(from)), b = to * (1.0f / len(to));
    // With a and b of unit length, d is 1 + cos(angle) and s is twice the cosine of half the
    // angle. For a right angle d is 1, s is 1.414 and q[0] becomes 0.707. The division by n
    // removes the remaining rounding error in length.
    const float d = dot(a, b) + 1.0f;
    const float s = std::sqrt(2.0f * d);
    const V3 axis = cross(a, b) * (1.0f / s);
    const float n = std::sqrt(s * s / 4 + dot(axis, axis));
    q[0] = s / 2 / n;
    q[1] = axis.x / n;
    q[2] = axis.y / n;
    q[3] = axis.z / n;
}

// Binary search for the first key at or after ticks; returns count when all keys lie earlier. The
// keys must be sorted by time.
template <class Key>
size_t keyAfter(const Key* keys, unsigned count, double ticks)
{
    return size_t(std::lower_bound(keys, keys + count, ticks,
                                   [](const Key& k, double t) { return k.mTime < t; }) -
                  keys);
}
V3 vectorAt(const aiVectorKey* keys, unsigned count, double ticks, V3 rest)
{
    if (count == 0)
        return rest;
    const size_t i = keyAfter(keys, count, ticks);
    if (i == count)
        return {keys[count - 1].mValue.x, keys[count - 1].mValue.y, keys[count - 1].mValue.z};
    const aiVector3D& b = keys[i].mValue;
    // Before the first key its value is held, and an exact hit needs no blend. Past this line
    // keys[i - 1] is strictly earlier than ticks and keys[i] strictly later, so the divisor below
    // is positive: keys at 10 and 20 with ticks 14 give f = 0.4.
    if (i == 0 || keys[i].mTime == ticks)
        return {b.x, b.y, b.z};
    const aiVector3D& a = keys[i - 1].mValue;
    const float f = float((ticks - keys[i - 1].mTime) / (keys[i].mTime - keys[i - 1].mTime));
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
}
void rotationAt(const aiQuatKey* keys, unsigned count, double ticks, const float rest[4],
                float q[4])
{
    if (count == 0) {
        std::copy(rest, rest + 4, q);
        return;
    }
    // Clamping to the last key lets the test below cover three cases at once: before the first
    // key, exactly on a key, and past the end.
    const size_t i = std::min<size_t>(keyAfter(keys, count, ticks), count - 1);
    const aiQuaternion& b = keys[i].mValue;
    if (i == 0 || keys[i].mTime <= ticks) {
        q[0] = b.w, q[1] = b.x, q[2] = b.y, q[3] = b.z;
        return;
    }
    const aiQuaternion& a = keys[i - 1].mValue;
    const double f = (ticks - keys[i - 1].mTime) / (keys[i].mTime - keys[i - 1].mTime);
    double c = double(a.w) * b.w + double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // q and -q are the same rotation. A negative dot product means the stored pair goes the long
    // way round, so b's weight is negated to take the shorter arc.
    const double sign = c < 0 ? -1.0 : 1.0;
    c = std::fabs(c);
    double wa = 1 - f, wb = f;
    // For nearly equal rotations the sine tends to 0 and the division would lose precision, so the
    // linear weights set above are kept.
    if (1 - c > 0.0001) {
        const double angle = std::acos(c), sine = std::sin(angle);
        wa = std::sin((1 - f) * angle) / sine;
        wb = std::sin(f * angle) / sine;
    }
    wb *= sign;
    q[0] = float(wa * a.w + wb * b.w);
    q[1] = float(wa * a.x + wb * b.x);
    q[2] = float(wa * a.y + wb * b.y);
    q[3] = float(wa * a.z + wb * b.z);
}

struct PlainNode {
    const aiNode* source = nullptr;
    // Index into PlainRig::nodes, -1 for the scene root. It is smaller than the node's own index,
    // because add() stores a node before its children.
    int parent = -1;
    const aiNodeAnim* channel = nullptr;
    M4 rest;
    V3 restT{0, 0, 0}, restS{1, 1, 1};
    float restR[4] = {1, 0, 0, 0};
    M4 local, global, world;
};

struct PlainJoint {
    // node indexes PlainRig::nodes, while parent indexes PlainRig::joints and is -1 for the
    // chain's first joint.
    int node, parent;
    // World-space positions after the latest step and the one before. Their difference is the
    // velocity, which is not stored separately.
    V3 position, previous;
    M4 inverseWorld;
};

struct PlainBone {
    int node;
    // offset takes mesh space to the bone's space and is fixed; skin is recomputed in each call of
    // skin().
    M4 offset, skin;
};

// The rig's tree, keys, physics chain and skin on plain arrays.
struct PlainRig {
    std::vector<PlainNode> nodes;
    std::vector<PlainJoint> joints;
    std::vector<PlainBone> bones;
    const aiMesh* mesh = nullptr;
    const SEkStoryboard3DVertexBones* weights = nullptr;
    std::vector<float> vertices;
    float damping = 0, elasticity = 0, stiffness = 0, inert = 0;
    V3 gravity{0, 0, 0}, gravityDir{0, 0, 0}, gravityLocal{0, 0, 0}, refPosition{0, 0, 0};
    int refNode = 0;
    // duration is in animation ticks; accumulated and lastTime are in milliseconds, with msPerTick
    // converting between the two.
    double duration = 0, msPerTick = 1, accumulated = 0, lastTime = 0;
    bool started = false;

    // Depth-first copy of the tree, appending each node before its subtree. Only the first channel
    // of a node is taken; a node without channels keeps its rest matrix.
    void add(const CEkStoryboard3DModel& model, const aiNode* node, int parent)
    {
        const SEkStoryboard3DSceneNode& record = model.nodes().at(node);
        PlainNode plain;
        plain.source = node;
        plain.parent = parent;
        std::copy(record.localTransform.constData(), record.localTransform.constData() + 16,
                  plain.rest.m);
        plain.restT = {record.restTranslation.x(), record.restTranslation.y(),
                       record.restTranslation.z()};
        plain.restS = {record.restScale.x(), record.restScale.y(), record.restScale.z()};
        plain.restR[0] = record.restRotation.scalar;
        plain.restR[1] = record.restRotation.x;
        plain.restR[2] = record.restRotation.y;
        plain.restR[3] = record.restRotation.z;
        if (!record.channels.empty())
            plain.channel = record.channels.front().first;
        nodes.push_back(plain);
        const int index = int(nodes.size()) - 1;
        for (unsigned i = 0; i < node->mNumChildren; ++i)
            add(model, node->mChildren[i], index);
    }

    // A linear search by source pointer. It is called only from the constructor, so it adds
    // nothing to the timed loop.
    int indexOf(const SEkStoryboard3DSceneNode* target) const
    {
        return int(
            std::find_if(nodes.begin(), nodes.end(),
                         [&](const PlainNode& node) { return node.source == target->aiNode; }) -
            nodes.begin());
    }

    // The mesh, weight, node and channel pointers still refer into the model, so the model must
    // outlive the rig.
    explicit PlainRig(const CEkStoryboard3DModel& model)
    {
        add(model, model.aiScene()->mRootNode, -1);
        const SEkStoryboard3DSceneAnimation& animation = *model.animations().front();
        duration = animation.aiAnimation->mDuration;
        msPerTick = animation.msPerTick;
        const SEkStoryboard3DBonePhysics& definition = *model.bonePhysics().front();
        damping = std::clamp(definition.damping, 0.0f, 1.0f);
        elasticity = std::clamp(definition.elasticity, 0.0f, 1.0f);
        stiffness = std::clamp(definition.stiffness, 0.0f, 1.0f);
        inert = std::clamp(definition.inert, 0.0f, 1.0f);
        gravity = {definition.gravity.x(), definition.gravity.y(), definition.gravity.z()};
        // The division needs a gravity vector that is not zero.
        gravityDir = gravity * (1.0f / len(gravity));
        refNode = indexOf(definition.refNode);
        const int root = indexOf(definition.rootNode);
        // Takes every node from the physics root to the end of the array as one chain, each joint
        // hanging from the one before. This holds only if the root's subtree comes last in
        // depth-first order and does not branch. The root also needs a parent node, whose matrices
        // step() reads.
        for (int i = root; i < int(nodes.size()); ++i)
            joints.push_back({i, i == root ? -1 : int(joints.size()) - 1, {}, {}, {}});
        const SEkStoryboard3DSceneMesh& skinned = model.meshes().begin()->second;
        mesh = skinned.aiMesh;
        weights = skinned.boneData.get();
        vertices.resize(mesh->mNumVertices * 6);
        for (const auto& bone : skinned.bones) {
            PlainBone plain{indexOf(bone->node), {}, {}};
            std::copy(bone->offsetMatrix.constData(), bone->offsetMatrix.constData() + 16,
                      plain.offset.m);
            bones.push_back(plain);
        }
    }

    // Every vertex blended from the skin matrices of its weighted bones.
    void skin()
    {
        for (PlainBone& bone : bones)
            bone.skin = mul(nodes[size_t(bone.node)].global, bone.offset);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const SEkStoryboard3DVertexBones& vertex = weights[v];
            float blend[16] = {};
            // Up to eight influences, ending at the first zero weight, so used weights must come
            // first in the array. Slot 0 is always read, so its index must be valid even for an
            // unweighted vertex.
            for (int k = 0; k < 8 && (k == 0 || vertex.weights[k] != 0.0f); ++k)
                for (int e = 0; e < 16; ++e)
                    blend[e] += vertex.weights[k] * bones[vertex.indices[k]].skin.m[e];
            const aiVector3D& p = mesh->mVertices[v];
            const aiVector3D& n = mesh->mNormals[v];
            float* out = &vertices[v * 6];
            for (int r = 0; r < 3; ++r) {
                out[r] = blend[r] * p.x + blend[4 + r] * p.y + blend[8 + r] * p.z + blend[12 + r];
                // Normals go through the blended 3x3 without translation and are brought back to
                // unit length below. A zero normal stays zero instead of being divided by its
                // length.
                out[3 + r] = blend[r] * n.x + blend[4 + r] * n.y + blend[8 + r] * n.z;
            }
            const V3 normal{out[3], out[4], out[5]};
            const float length = len(normal);
            const float scale = length > 0.0f ? 1.0f / length : 0.0f;
            out[3] *= scale;
            out[4] *= scale;
            out[5] *= scale;
        }
    }

    void animate(double time)
    {
        // The loop is one tick longer than the animation. With a duration of 30, tick 30.5 still
        // holds the last keys and tick 31 wraps to 0.
        const double length = duration + 1.0;
        const double ticks = std::fmod(time / msPerTick, length);
        for (PlainNode& node : nodes) {
            if (node.channel) {
                const aiNodeAnim* c = node.channel;
                float q[4];
                rotationAt(c->mRotationKeys, c->mNumRotationKeys, ticks, node.restR, q);
                node.local =
                    trs(vectorAt(c->mPositionKeys, c->mNumPositionKeys, ticks, node.restT), q,
                        vectorAt(c->mScalingKeys, c->mNumScalingKeys, ticks, node.restS));
            }
            else {
                node.local = node.rest;
            }
            node.global =
                node.parent < 0 ? node.local : mul(nodes[size_t(node.parent)].global, node.local);
            node.world = mul(M4(), node.global);
        }
    }

    V3 worldPos(int node) const { return translationOf(nodes[size_t(node)].world); }

    void start(double time)
    {
        lastTime = time;
        accumulated = 0;
        // Brings gravity into the first joint's starting frame. normalMap inverts its argument
        // again, so this is the transpose of the world matrix applied to gravity, and the next
        // line restores the length that scaling may have changed.
        const V3 g = normalMap(inverse(nodes[size_t(joints[0].node)].world), gravity);
        gravityLocal = g * (len(gravity) / len(g));
        refPosition = worldPos(refNode);
        for (PlainJoint& joint : joints)
            joint.position = joint.previous = worldPos(joint.node);
        started = true;
    }

    void step(double time)
    {
        accumulated += time - lastTime;
        lastTime = time;
        if (accumulated < kFrameMs)
            return;
        const M4& refWorld = nodes[size_t(refNode)].world;
        const float refScale = len({refWorld.m[0], refWorld.m[1], refWorld.m[2]});
        while (accumulated >= kFrameMs) {
            // Spreads the movement since the last simulated step evenly over the pending steps.
            // With 50 ms pending the shares are 1/3, 1/2 and 1 of what is left, so each step
            // covers a third.
            const float share = float(kFrameMs / accumulated);
            accumulated -= kFrameMs;
            // In the last step of the loop the root goes all the way to its animated position,
            // even when a fraction of a step stays in accumulated.
            const float rootShare = accumulated < kFrameMs ? 1.0f : share;
            const V3 move = (worldPos(refNode) - refPosition) * share;
            refPosition = refPosition + move;
            V3 g = normalMap(nodes[size_t(joints[0].node)].world, gravityLocal);
            g = g * (len(gravityLocal) / len(g));
            // Cancels the gravity already contained in the starting pose. If the first joint has
            // not turned, e equals the full gravity and the acceleration is zero; after a 60
            // degree tilt away from gravity, e is half of it and the other half acts.
            const float e = std::max(0.0f, dot(g, gravityDir));
            const V3 acceleration = (gravity - gravityDir * e) * refScale;
            for (PlainJoint& joint : joints) {
                if (joint.parent < 0) {
                    joint.previous = joint.position;
                    joint.position =
                        joint.previous + (worldPos(joint.node) - joint.previous) * rootShare;
                    continue;
                }
                const V3 velocity = (joint.position - joint.previous) * (1 - damping);
                // Position and previous are shifted by the same amount, so following the reference
                // node adds no velocity to the next step.
                joint.previous = joint.position + move * inert;
                joint.position = joint.position + velocity + acceleration + move * inert;
            }
            // Runs from parent to child, because each joint is constrained against its parent's
            // final position for this step.
            for (size_t i = 1; i < joints.size(); ++i) {
                PlainJoint& joint = joints[i];
                const PlainJoint& parent = joints[size_t(joint.parent)];
                const float rest = len(worldPos(parent.node) - worldPos(joint.node));
                const V3 target =
                    mapPoint(withTranslation(nodes[size_t(parent.node)].world, parent.position),
                             translationOf(nodes[size_t(joint.node)].local));
                joint.position = joint.position + (target - joint.position) * elasticity;
                const V3 away = target - joint.position;
                // Stiffness caps the distance from the target. With rest 1 and stiffness 0.75 the
                // limit is 0.5, so a joint 2 away moves 0.75 of the way and ends 0.5 from it. At
                // stiffness 1 it lands on the target.
                const float t = len(away), limit = 2 * (1 - stiffness) * rest;
                if (t > limit)
                    joint.position = joint.position + away * ((t - limit) / t);
                // Restores the bone's length last, so that the two pulls above cannot stretch it.
                // With h 1.25 and rest 1 the joint moves 0.2 of the way to its parent.
                const V3 up = parent.position - joint.position;
                const float h = len(up);
                if (h > 0)
                    joint.position = joint.position + up * ((h - rest) / h);
            }
        }
        joints[0].inverseWorld = inverse(nodes[size_t(joints[0].node)].world);
        for (size_t i = 1; i < joints.size(); ++i) {
            PlainJoint& joint = joints[i];
            PlainJoint& parent = joints[size_t(joint.parent)];
            PlainNode& pn = nodes[size_t(parent.node)];
            const V3 origin = translationOf(pn.world);
            float q[4];
            // The simulation moved points only, so the parent is now turned until its bone points
            // from its own origin to the joint's new position.
            rotationTo(normalMap(pn.world, translationOf(nodes[size_t(joint.node)].local)),
                       joint.position - origin, q);
            const V3 unit{1, 1, 1};
            pn.world = mul(trs(origin, q, unit), withTranslation(pn.world, {0, 0, 0}));
            parent.inverseWorld = inverse(pn.world);
            // A local matrix is relative to the node above, so the turned world matrix is taken
            // through that node's inverse. Earlier iterations have already finalised it for joints
            // further down the chain.
            const M4 into = parent.parent >= 0 ? joints[size_t(parent.parent)].inverseWorld
                                               : inverse(nodes[size_t(pn.parent)].world);
            pn.local = mul(into, pn.world);
            PlainNode& node = nodes[size_t(joint.node)];
            const M4& parentWorld = nodes[size_t(node.parent)].world;
            // What the turn alone leaves between the joint and its simulated position. Moving the
            // parent matrix by this shift and converting back puts the correction into the joint's
            // local translation.
            const V3 shift = joint.position - translationOf(mul(parentWorld, node.local));
            const M4 shifted = withTranslation(parentWorld, translationOf(parentWorld) + shift);
            node.local = mul(mul(parent.inverseWorld, shifted), node.local);
            node.world = mul(parentWorld, node.local);
            joint.inverseWorld = inverse(node.world);
        }
        // animate() built the global matrices before the simulation changed the locals, and skin()
        // reads the globals. Chain order makes each parent ready before its child.
        for (const PlainJoint& joint : joints) {
            PlainNode& node = nodes[size_t(joint.node)];
            node.global = mul(nodes[size_t(node.parent)].global, node.local);
        }
    }

    void update(double time)
    {
        animate(time);
        // The first update only records the starting positions, taken from the pose animate() has
        // just built; simulation begins with the second. Skinning comes last because it needs the
        // final matrices.
        if (!started)
            start(time);
        else
            step(time);
        skin();
    }
};

void BM_ModelUpdate_Plain(benchmark::State& state)
{
    const auto model = loadRig(state);
    PlainRig rig(*model);
    double time = 0.0;
    for (auto _ : state) {
        rig.update(time);
        benchmark::DoNotOptimize(rig.vertices.data());
        time += kFrameMs;
    }
}

} // namespace

BENCHMARK(BM_ModelUpdate_Ek)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelUpdate_Plain)->Unit(benchmark::kMicrosecond);
