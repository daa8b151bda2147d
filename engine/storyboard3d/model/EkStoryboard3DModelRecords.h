#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkQuaternion.h"
#include "engine/core/geometry/EkVector3D.h"
#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

struct aiAnimation;
struct aiAnimMesh;
struct aiBone;
struct aiMesh;
struct aiNode;
struct aiNodeAnim;

// How an animation continues past its end; times in milliseconds, a loop
// count of 0 repeats endlessly.
struct SEkStoryboard3DAnimationWrapMode {
    enum Mode : int32_t { Constant = 0, Repeat = 1, Mirror = 2, Linear = 3 };

    int32_t wrapMode = Repeat;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    int32_t loopCount = 0;
};

struct SEkStoryboard3DSceneAnimation {
    CEkString name;
    const struct aiAnimation* aiAnimation = nullptr;
    double msPerTick = 1000.0;
    int32_t wrapMode = SEkStoryboard3DAnimationWrapMode::Repeat;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    int32_t loopCount = 0;
};

struct SEkStoryboard3DSceneBone;

// One node of the imported tree. The animated and world transforms are kept
// only while bone physics runs.
struct SEkStoryboard3DSceneNode {
    CEkString name;
    const struct aiNode* aiNode = nullptr;
    SEkStoryboard3DSceneNode* parent = nullptr;
    CEkMatrix4x4 localTransform;
    CEkVector3D restScale{1.0f, 1.0f, 1.0f};
    CEkQuaternion restRotation;
    CEkVector3D restTranslation{0.0f, 0.0f, 0.0f};
    std::vector<std::pair<const aiNodeAnim*, SEkStoryboard3DSceneAnimation*>> channels;
    std::vector<SEkStoryboard3DSceneBone*> bones;
    CEkMatrix4x4 globalTransform;
    CEkMatrix4x4 animatedLocal;
    CEkMatrix4x4 worldTransform;
};

struct SEkStoryboard3DSceneBone {
    enum LandmarkKind : int32_t { LandmarkPoint = 0, ExtraPoint = 1 };

    const struct aiBone* aiBone = nullptr;
    SEkStoryboard3DSceneNode* node = nullptr;
    int32_t landmarkKind = LandmarkPoint;
    int32_t landmarkIndex = -1;
    CEkMatrix4x4 offsetMatrix;
    CEkMatrix4x4 skinMatrix;
};

// The per-vertex record of the GPU bone stream, copied to it unchanged.
struct SEkStoryboard3DVertexBones {
    static constexpr int kSlots = 8;
    uint16_t indices[kSlots];
    float weights[kSlots];
};
static_assert(sizeof(SEkStoryboard3DVertexBones) == 48, "the GPU bone stream's layout");

struct SEkStoryboard3DBoneDataDeleter {
    void operator()(SEkStoryboard3DVertexBones* data) const { std::free(data); }
};

struct SEkStoryboard3DSceneMesh {
    const struct aiMesh* aiMesh = nullptr;
    SEkStoryboard3DSceneNode* node = nullptr;
    // A bone's position here is the bone index stored per vertex.
    std::vector<std::unique_ptr<SEkStoryboard3DSceneBone>> bones;
    // One record per vertex; null when the mesh has no bone records.
    std::unique_ptr<SEkStoryboard3DVertexBones[], SEkStoryboard3DBoneDataDeleter> boneData;
    std::map<CEkByteArray, const aiAnimMesh*> morphTargets;
};

// One texture of a material. Map modes are Assimp's: 0 wrap, 1 clamp,
// 2 mirror, 3 decal.
struct SEkStoryboard3DSceneTextureSlot {
    CEkString path; // empty: no texture
    int32_t mapModeU = 0;
    int32_t mapModeV = 0;
    float reflectivity = 1.0f; // of the reflection slot only
    bool isSequence = false;   // a ".caf" image sequence
};

// A material of the model, from its own properties or its companion file.
struct SEkStoryboard3DSceneMaterial {
    enum Slot { Diffuse = 0, Reflection = 1, Normal = 2, Specular = 3, SlotCount = 4 };

    SEkStoryboard3DSceneTextureSlot textureSlots[SlotCount];
    SEkColor diffuseColor{1.0f, 1.0f, 1.0f, 1.0f};
    SEkColor specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    SEkColor ambientColor{0.0f, 0.0f, 0.0f, 1.0f};
    SEkColor emissiveColor{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 20.0f; // at least 0.01
    float opacity = 1.0f;
};
