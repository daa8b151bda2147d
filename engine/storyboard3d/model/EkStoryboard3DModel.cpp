/*
 * Imports one model file with Assimp and turns its scene into linked records of nodes, meshes,
 * bones and animations. The order in load() matters: the option texts are parsed before the
 * animations that look up their wrap modes, and the whole node tree is recorded before bones and
 * animation channels are matched to nodes by name. The records hold plain pointers into the scene,
 * which the importer owns, and to one another, so they are valid only until clear(). A failed
 * import leaves the model empty.
 */
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"
#include "engine/storyboard3d/EkStoryboard3DBoneOpInfo.h"
#include "engine/storyboard3d/model/EkAssimpIOSystem.h"
#include "engine/storyboard3d/model/EkStoryboard3DBoneData.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelOptions.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstring>

namespace {

// Without 32-bit indices no mesh may hold more than 0xFFFF indices.
constexpr int kSplitTriangleLimit = 21845;

// Two of these steps take their settings from properties set in load(): RemoveComponent what to
// drop, SortByPType which primitive types to discard. With points and lines discarded and polygons
// triangulated, the remaining meshes hold triangles alone.
constexpr unsigned kImportSteps = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                  aiProcess_Triangulate | aiProcess_RemoveComponent |
                                  aiProcess_GenSmoothNormals | aiProcess_SortByPType;

// Assimp's matrices are row-major, as the matrix's array constructor takes
// them. The flags are narrowed to what the values hold, so that the products
// and inverses of every update take their short paths.
CEkMatrix4x4 EkMatrixFromAiMatrix(const aiMatrix4x4& matrix)
{
    CEkMatrix4x4 result(&matrix.a1);
    result.optimize();
    return result;
}

CEkString nameOf(const aiString& name)
{
    return CEkString::fromUtf8(name.C_Str(), int(name.length));
}

// `prefix` followed by a decimal number that takes the whole remainder.
bool landmarkNumber(const CEkString& name, const char* prefix, int32_t* number)
{
    const CEkString start = CEkString::fromLatin1(prefix);
    if (!name.startsWith(start))
        return false;
    bool ok = false;
    *number = name.mid(start.size()).toInt(&ok);
    return ok;
}

// Sets both fields or neither: a name such as "point_x" may overwrite `index` before it fails, so
// the value is used only after a successful parse. The two forms cannot be confused, since
// "extrapoint_7" does not start with "point_".
void bindLandmark(SEkStoryboard3DSceneBone* bone, const CEkString& name)
{
    int32_t index = -1;
    if (landmarkNumber(name, "point_", &index))
        bone->landmarkKind = SEkStoryboard3DSceneBone::LandmarkPoint;
    else if (landmarkNumber(name, "extrapoint_", &index))
        bone->landmarkKind = SEkStoryboard3DSceneBone::ExtraPoint;
    else
        return;
    bone->landmarkIndex = index;
}

// Decides which of a mesh's morph targets are recorded at all. The counts 7 and 15 are the prefix
// lengths and must change with the texts. The comparison is case-sensitive, so "avatar_smile"
// passes and "Avatar_smile" does not.
bool isMorphTargetName(const aiString& name)
{
    return std::strncmp(name.C_Str(), "avatar_", 7) == 0 ||
           std::strncmp(name.C_Str(), "virtual_anchor_", 15) == 0;
}

} // namespace

CEkStoryboard3DModel::CEkStoryboard3DModel(const CEkString& path, const Options* options,
                                           uint32_t flags)
    : m_flags(flags)
{
    load(path, options);
}

CEkStoryboard3DModel::~CEkStoryboard3DModel()
{
    clear();
}

bool CEkStoryboard3DModel::load(const CEkString& path, const Options* options)
{
    // Options are read only by a real import: passing different ones for the path already loaded
    // changes nothing until clear() has forgotten that path.
    if (path == m_modelPath)
        return true;
    clear();
    if (path.isEmpty())
        return true;
    int separator = path.lastIndexOf(CEkChar('/'));
    // A backslash counts only in a path without any slash. The separator stays in the folder, so
    // "models/cat.fbx" gives "models/".
    if (separator < 0)
        separator = path.lastIndexOf(CEkChar('\\'));
    m_modelDir = separator < 0 ? CEkString() : path.left(separator + 1);

    m_importer = std::make_unique<Assimp::Importer>();
    m_importer->SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                   aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    m_importer->SetIOHandler(new CEkAssimpIOSystem);
    m_importer->SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS,
                                   aiComponent_COLORS | aiComponent_TEXTURES | aiComponent_LIGHTS |
                                       aiComponent_CAMERAS);
    m_importer->SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_TEXTURES, false);
    m_importer->SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_CAMERAS, false);
    m_importer->SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_LIGHTS, false);
    unsigned steps = kImportSteps;
    if (!(m_flags & Uint32Indices)) {
        m_importer->SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, kSplitTriangleLimit);
        steps |= aiProcess_SplitLargeMeshes;
    }
    m_aiScene = m_importer->ReadFile(path.toUtf8().constData(), steps);
    if (!m_aiScene) {
        // The error text belongs to the importer, so it has to be logged before clear() destroys
        // it.
        ekDebug() << "Assimp scene import failed: " << m_importer->GetErrorString();
        clear();
        return false;
    }
    // Stored only after a successful import, so that a failed path is tried again next time
    // instead of matching the early return. readCompanion() builds its file name from it.
    m_modelPath = path;
    readCompanion();
    if (options) {
        m_reflectivities = EkParseModelReflectivities(options->first);
        m_wrapModes = EkParseAnimationWrapModes(options->second);
    }
    if (m_aiScene->mRootNode)
        addNode(nullptr, m_aiScene->mRootNode);
    buildBones();
    for (unsigned i = 0; i < m_aiScene->mNumAnimations; ++i)
        addAnimation(m_aiScene->mAnimations[i]);
    buildMaterials();
    loadBonePhysics(path);
    return true;
}

// Records go first and the importer after them, because it owns the scene they point into. m_flags
// is kept, so a later load() imports with the same choices.
void CEkStoryboard3DModel::clear()
{
    m_bonePhysics.clear();
    m_animations.clear();
    m_materials.clear();
    m_meshes.clear();
    m_nodes.clear();
    m_aiScene = nullptr;
    m_importer.reset();
    m_hasMorphTargets = false;
    m_modelPath = CEkString();
    m_modelDir = CEkString();
    m_reflectivities.clear();
    m_wrapModes.clear();
    m_companion = CEkJsonDocument();
}

void CEkStoryboard3DModel::readCompanion()
{
    const CEkString name = m_modelPath + CEkString::fromLatin1(".json");
    if (!CEkFile::exists(name))
        return;
    CEkFile file(name);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekWarning() << "Failed to open 3D model companion file: " << name;
        return;
    }
    m_companion = CEkJsonDocument::fromJson(file.readAll());
    if (m_companion.isNull())
        ekWarning() << "3D model companion file: " << name << " is invalid!";
}

// FindNode searches depth first from the root and returns the first match, so among nodes of the
// same name the first one is used in bone and channel lookups.
const aiNode* CEkStoryboard3DModel::findAiNode(const CEkByteArray& utf8Name) const
{
    if (utf8Name.isEmpty() || !m_aiScene || !m_aiScene->mRootNode)
        return nullptr;
    return m_aiScene->mRootNode->FindNode(utf8Name.constData());
}

SEkStoryboard3DSceneNode* CEkStoryboard3DModel::findNode(const CEkString& name) const
{
    const aiNode* node = findAiNode(name.toUtf8());
    const auto record = m_nodes.find(node);
    return record == m_nodes.end() ? nullptr
                                   : const_cast<SEkStoryboard3DSceneNode*>(&record->second);
}

// Records a node, its meshes and then its children. The recursion inserts into m_nodes while
// `record` is in use, which works because an unordered_map may rehash but keeps its elements in
// place.
void CEkStoryboard3DModel::addNode(SEkStoryboard3DSceneNode* parent, const aiNode* node)
{
    SEkStoryboard3DSceneNode& record = m_nodes[node];
    record.name = nameOf(node->mName);
    record.aiNode = node;
    record.parent = parent;
    record.localTransform = EkMatrixFromAiMatrix(node->mTransformation);
    // The rest parts stand in for position, rotation or scale keys that an animation channel
    // lacks. For an identity transform they keep the record's defaults.
    if (!node->mTransformation.IsIdentity()) {
        aiVector3D scale, position;
        aiQuaternion rotation;
        node->mTransformation.Decompose(scale, rotation, position);
        record.restScale = CEkVector3D(scale.x, scale.y, scale.z);
        record.restRotation = {rotation.w, rotation.x, rotation.y, rotation.z};
        record.restTranslation = CEkVector3D(position.x, position.y, position.z);
    }
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
        if (node->mMeshes[i] >= m_aiScene->mNumMeshes)
            continue;
        const aiMesh* mesh = m_aiScene->mMeshes[node->mMeshes[i]];
        // A mesh used by several nodes belongs to the first one met.
        const auto inserted = m_meshes.try_emplace(mesh);
        if (!inserted.second)
            continue;
        SEkStoryboard3DSceneMesh& meshRecord = inserted.first->second;
        meshRecord.aiMesh = mesh;
        meshRecord.node = &record;
        for (unsigned a = 0; a < mesh->mNumAnimMeshes; ++a) {
            const aiAnimMesh* target = mesh->mAnimMeshes[a];
            if (isMorphTargetName(target->mName))
                meshRecord.morphTargets.emplace(
                    CEkByteArray(target->mName.C_Str(), int(target->mName.length)), target);
        }
        m_hasMorphTargets = m_hasMorphTargets || !meshRecord.morphTargets.empty();
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        addNode(&record, node->mChildren[i]);
}

// A bone is recorded only if it has weights and its name leads to a recorded node. Others are left
// out of the mesh's list, so positions in that list can differ from Assimp's bone indices.
void CEkStoryboard3DModel::buildBones()
{
    for (auto& entry : m_meshes) {
        SEkStoryboard3DSceneMesh& mesh = entry.second;
        for (unsigned i = 0; i < mesh.aiMesh->mNumBones; ++i) {
            const aiBone* bone = mesh.aiMesh->mBones[i];
            if (bone->mNumWeights == 0) {
                ekWarning() << "Found a bone without weights!";
                continue;
            }
            const CEkString name = nameOf(bone->mName);
            const aiNode* node = findAiNode(name.toUtf8());
            if (!node) {
                ekCritical() << "Failed to find aiNode for bone " << name;
                continue;
            }
            const auto nodeRecord = m_nodes.find(node);
            if (nodeRecord == m_nodes.end())
                continue;
            auto record = std::make_unique<SEkStoryboard3DSceneBone>();
            record->aiBone = bone;
            record->node = &nodeRecord->second;
            record->offsetMatrix = EkMatrixFromAiMatrix(bone->mOffsetMatrix);
            if ((m_flags & LandmarkBones) && !name.isEmpty())
                bindLandmark(record.get(), name);
            // The mesh owns the bone and the node only refers to it, so the plain pointer has to
            // be taken before the move empties `record`.
            nodeRecord->second.bones.push_back(record.get());
            mesh.bones.push_back(std::move(record));
        }
        EkBuildVertexBones(&mesh);
    }
}

void CEkStoryboard3DModel::addAnimation(const aiAnimation* animation)
{
    auto record = std::make_unique<SEkStoryboard3DSceneAnimation>();
    record->name = nameOf(animation->mName);
    record->aiAnimation = animation;
    // With a rate of zero msPerTick keeps its default instead of dividing by zero. At 25 ticks per
    // second a tick lasts 40 ms.
    if (std::fabs(animation->mTicksPerSecond) > 1e-12)
        record->msPerTick = 1000.0 / animation->mTicksPerSecond;
    const auto wrap = m_wrapModes.find(record->name);
    if (wrap != m_wrapModes.end()) {
        record->wrapMode = wrap->second.wrapMode;
        record->loopStart = wrap->second.loopStart;
        record->loopEnd = wrap->second.loopEnd;
        record->loopCount = wrap->second.loopCount;
    }
    for (unsigned i = 0; i < animation->mNumChannels; ++i) {
        const aiNodeAnim* channel = animation->mChannels[i];
        const auto node = m_nodes.find(
            findAiNode(CEkByteArray(channel->mNodeName.C_Str(), int(channel->mNodeName.length))));
        // The channel is stored with the animation it came from, since a node gathers channels of
        // all animations. The pointer stays valid after the move below, which hands over the
        // object without relocating it. A channel naming an unknown node is dropped.
        if (node != m_nodes.end())
            node->second.channels.emplace_back(channel, record.get());
    }
    m_animations.push_back(std::move(record));
}
