#pragma once

#include "engine/io/json/EkJsonDocument.h"
#include "engine/storyboard3d/model/EkStoryboard3DBonePhysics.h"
#include "engine/storyboard3d/model/EkStoryboard3DCountedRef.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelAnimation.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelRecords.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Assimp {
class Importer;
}
struct aiMaterial;
struct aiScene;
class CEkJsonObject;
struct SEk3DVertexBufferDescriptor;
class CEkStoryboard3DBoneOpInfo;
class CEkStoryboard3DMaterialInfo;
class CEkStoryboard3DMorphingInfo;

// One imported model file: Assimp reads it and its side files through the
// engine's file layer, and its node tree, meshes, bones, skin weights, morph
// targets and animations become records that point into Assimp's scene (names
// are copied, geometry is not), so they live only while the model is loaded.
class CEkStoryboard3DModel {
public:
    enum Flag : uint32_t {
        // No triangle limit and no mesh splitting.
        Uint32Indices = 1,
        // Bones named "point_<n>" and "extrapoint_<n>" follow landmark points.
        LandmarkBones = 2,
        // All texture paths of the model are dropped after loading.
        NoModelTextures = 4,
    };
    // The "reflectivity" and "animationWrapMode" texts of a model layer.
    using Options = std::pair<CEkString, CEkString>;

    // Loads `path`; a caller tests that both importer() and aiScene() are
    // set and otherwise discards the model.
    CEkStoryboard3DModel(const CEkString& path, const Options* options, uint32_t flags);
    ~CEkStoryboard3DModel();
    CEkStoryboard3DModel(const CEkStoryboard3DModel&) = delete;
    CEkStoryboard3DModel& operator=(const CEkStoryboard3DModel&) = delete;

    // Loading the current path again keeps everything and succeeds; an
    // empty path leaves the model empty. False when Assimp imports nothing.
    bool load(const CEkString& path, const Options* options);
    void clear();
    // The record of the node so named; null for an empty or unknown name.
    SEkStoryboard3DSceneNode* findNode(const CEkString& name) const;

    const CEkString& modelPath() const { return m_modelPath; }
    // The model path up to its last separator: texture paths are relative to it.
    const CEkString& modelDir() const { return m_modelDir; }
    uint32_t flags() const { return m_flags; }
    // The parsed "<model path>.json"; null when there is none.
    const CEkJsonDocument& companion() const { return m_companion; }
    bool hasMorphTargets() const { return m_hasMorphTargets; }
    const Assimp::Importer* importer() const { return m_importer.get(); }
    const struct aiScene* aiScene() const { return m_aiScene; }
    const std::vector<std::unique_ptr<SEkStoryboard3DSceneAnimation>>& animations() const
    {
        return m_animations;
    }
    const std::unordered_map<const aiNode*, SEkStoryboard3DSceneNode>& nodes() const
    {
        return m_nodes;
    }
    std::unordered_map<const aiNode*, SEkStoryboard3DSceneNode>& nodes() { return m_nodes; }
    const std::unordered_map<const aiMesh*, SEkStoryboard3DSceneMesh>& meshes() const
    {
        return m_meshes;
    }
    std::unordered_map<const aiMesh*, SEkStoryboard3DSceneMesh>& meshes() { return m_meshes; }
    const std::map<CEkString, float>& reflectivities() const { return m_reflectivities; }
    const std::map<CEkString, SEkStoryboard3DAnimationWrapMode>& wrapModes() const
    {
        return m_wrapModes;
    }

    // Materials, in the model's material order.
    const std::vector<SEkStoryboard3DSceneMaterial>& materials() const { return m_materials; }
    // The override of the material info for this model's material `index`:
    // the first key that prefixes the model file's name up to its first dot
    // decides. False when there is none.
    bool findMaterialOverride(const CEkStoryboard3DMaterialInfo* info, int32_t index,
                              SEkStoryboard3DSceneMaterial* output) const;

    // Refreshes the skin matrices from the nodes' global transforms and
    // hands every mesh of `node` and its subtree to the update's mesh
    // callback, with the material info's overrides.
    void emitMeshDrawRequests(const aiNode* node);
    // Writes the mapped streams of the mesh's GPU form (see
    // EkStoryboard3DModelSkinning.h for the strides; null buffers are not
    // written). The update-only fill rewrites just the positions, normals
    // and tangents of meshes that morph or are skinned on the host.
    void fillMeshVertexBuffers(const SEkStoryboard3DSceneMesh& mesh,
                               const SEk3DVertexBufferDescriptor& gpuMesh, bool updateOnly,
                               void* vertexBuffer, void* texCoordBuffer, void* tangentBuffer,
                               void* boneBuffer) const;
    // Per-draw update: sets the per-update inputs, picks the animation by name
    // ("[default]" the first at `animationTime`, "" or "[none]" the first at
    // time 0, an unknown name the first with a warning), evaluates every
    // node's globalTransform, runs the bone physics of `physicsState` (null:
    // none) at `sceneTime` and hands every mesh to `meshCallback`. The
    // callbacks and the morph weights serve this update only. Times in
    // milliseconds.
    void update(void* context, const CEkMatrix4x4& rootMatrix, const CEkString& animationName,
                double sceneTime, double animationTime, SEkStoryboard3DPhysicsState* physicsState,
                CEkStoryboard3DMorphingInfo* morphingInfo,
                CEkStoryboard3DMaterialInfo* materialInfo, CEkStoryboard3DBoneOpInfo* boneOpInfo,
                EkStoryboard3DLandmarkCallback landmarkCallback,
                EkStoryboard3DMeshCallback meshCallback);
    // Sets the node's and its subtree's transforms under the parent's global one.
    void evaluateNode(const aiNode* node, const CEkMatrix4x4& parentGlobal);
    // EkStoryboard3DBlendMorphTargets with the morph weights of the running
    // update: for the vertex fill that the mesh callback asks for.
    void blendMorphTargets(const SEkStoryboard3DSceneMesh& mesh, float* vertices,
                           float* tangents) const;
    const std::vector<std::unique_ptr<SEkStoryboard3DBonePhysics>>& bonePhysics() const
    {
        return m_bonePhysics;
    }
    // The per-update inputs.
    void* callbackContext() const { return m_callbackContext; }
    const CEkMatrix4x4& rootMatrix() const { return m_rootMatrix; }
    const SEkStoryboard3DSceneAnimation* currentAnimation() const { return m_currentAnimation; }
    double animationTime() const { return m_animationTime; }
    CEkStoryboard3DMaterialInfo* materialInfo() const { return m_materialInfo.get(); }
    CEkStoryboard3DBoneOpInfo* boneOpInfo() const { return m_boneOpInfo.get(); }
    const EkStoryboard3DMeshCallback& meshCallback() const { return m_meshCallback; }

private:
    void readCompanion();
    void addNode(SEkStoryboard3DSceneNode* parent, const aiNode* node);
    void buildBones();
    void addAnimation(const aiAnimation* animation);
    const aiNode* findAiNode(const CEkByteArray& utf8Name) const;
    void buildMaterials();
    void readTextureSlot(const aiMaterial* material, const CEkJsonObject* override, int slotIndex,
                         SEkStoryboard3DSceneTextureSlot* slot) const;
    void writeRestVertices(const SEkStoryboard3DSceneMesh& mesh, float* vertices,
                           float* tangents) const;

    CEkString m_modelPath;
    CEkString m_modelDir;
    uint32_t m_flags = 0;
    CEkJsonDocument m_companion;
    bool m_hasMorphTargets = false;
    std::unique_ptr<Assimp::Importer> m_importer;
    const struct aiScene* m_aiScene = nullptr;
    std::vector<std::unique_ptr<SEkStoryboard3DSceneAnimation>> m_animations;
    // Node records are referred to by address: the map never moves them.
    std::unordered_map<const aiNode*, SEkStoryboard3DSceneNode> m_nodes;
    std::unordered_map<const aiMesh*, SEkStoryboard3DSceneMesh> m_meshes;
    std::map<CEkString, float> m_reflectivities;
    std::map<CEkString, SEkStoryboard3DAnimationWrapMode> m_wrapModes;
    std::vector<SEkStoryboard3DSceneMaterial> m_materials;

    void loadBonePhysics(const CEkString& modelPath);
    void selectAnimation(const CEkString& name, double animationTime);
    CEkMatrix4x4 animatedLocal(const SEkStoryboard3DSceneNode& node) const;
    CEkMatrix4x4 landmarkLocal(const SEkStoryboard3DSceneNode& node) const;
    CEkMatrix4x4 boneOperation(const SEkStoryboard3DSceneNode& node) const;

    std::vector<std::unique_ptr<SEkStoryboard3DBonePhysics>> m_bonePhysics;
    void* m_callbackContext = nullptr;
    CEkMatrix4x4 m_rootMatrix;
    const SEkStoryboard3DSceneAnimation* m_currentAnimation = nullptr;
    double m_animationTime = 0.0;
    SEkStoryboard3DPhysicsState* m_physicsState = nullptr;
    CEkStoryboard3DCountedRef<CEkStoryboard3DMorphingInfo> m_morphingInfo;
    CEkStoryboard3DCountedRef<CEkStoryboard3DMaterialInfo> m_materialInfo;
    CEkStoryboard3DCountedRef<CEkStoryboard3DBoneOpInfo> m_boneOpInfo;
    EkStoryboard3DLandmarkCallback m_landmarkCallback;
    EkStoryboard3DMeshCallback m_meshCallback;
};
