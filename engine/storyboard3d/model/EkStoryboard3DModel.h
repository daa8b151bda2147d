#pragma once

#include "engine/io/json/EkJsonDocument.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelRecords.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Assimp {
class Importer;
}
struct aiScene;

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

private:
    void readCompanion();
    void addNode(SEkStoryboard3DSceneNode* parent, const aiNode* node);
    void buildBones();
    void addAnimation(const aiAnimation* animation);
    const aiNode* findAiNode(const CEkByteArray& utf8Name) const;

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
};
