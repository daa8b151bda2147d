/*
 * Loads small fixture models and checks the records built from them, with Assimp's own import of
 * the same file as the reference for the counts. The tests follow a model through loading,
 * reloading, emptying and failing, and cover what its flags, options and companion file change.
 * The parts it is built on are also tested alone: the file bridge that Assimp reads through, the
 * packing of bone weights into eight slots a vertex, and the parsers of the option texts. A failed
 * import shows as a null scene, so tests check aiScene() before they use the records.
 */
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "engine/storyboard3d/model/EkAssimpIOSystem.h"
#include "engine/storyboard3d/model/EkStoryboard3DBoneData.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelOptions.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"
#include "tests/engine/storyboard3d/model/EkModelTestFixtures.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// Assimp's own import with the model's steps and default file system.
constexpr unsigned kModelImportSteps = 0x80DB;

std::unique_ptr<CEkStoryboard3DModel> loadModel(const std::string& path, uint32_t flags = 0)
{
    return std::make_unique<CEkStoryboard3DModel>(EkModelText(path), nullptr, flags);
}

// Counts the node itself and everything below it, so the result for a root is the size of the
// whole tree. The node must not be null.
size_t countNodes(const aiNode* node)
{
    size_t count = 1;
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        count += countNodes(node->mChildren[i]);
    return count;
}

// Gathers the mesh indices used anywhere in the tree. The set keeps a mesh shared by several nodes
// once, which matches a model that holds one record per mesh.
void collectMeshes(const aiNode* node, std::set<unsigned>* meshes)
{
    meshes->insert(node->mMeshes, node->mMeshes + node->mNumMeshes);
    for (unsigned i = 0; i < node->mNumChildren; ++i)
        collectMeshes(node->mChildren[i], meshes);
}

const SEkStoryboard3DSceneBone* findBone(const CEkStoryboard3DModel& model, const char* name)
{
    const SEkStoryboard3DSceneNode* node = model.findNode(CEkString::fromLatin1(name));
    // Null stands both for a missing node and for a node that drives no bone. A node with several
    // bones gives only its first.
    return node && !node->bones.empty() ? node->bones.front() : nullptr;
}

} // namespace

// Both glTF forms read their binary data through the bridge, whose element
// counts Assimp checks; the records match Assimp's own import.
TEST(EkStoryboard3DModel, GlbAndGltfWithBinLoadWithAssimpsOwnRecordCounts)
{
    const std::string folder = EkWriteModelFixtures();
    for (const char* name : {"skinned.glb", "skinned.gltf", "strip.obj"}) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        const auto model = loadModel(path);
        ASSERT_NE(model->aiScene(), nullptr);
        ASSERT_NE(model->importer(), nullptr);
        EXPECT_EQ(model->modelPath(), EkModelText(path));
        // The folder keeps its trailing slash, so a side file's name can be appended directly.
        EXPECT_EQ(model->modelDir(), EkModelText(folder + "/"));

        // The importer owns the scene it returns, so it has to live as long as `scene` is read.
        Assimp::Importer reference;
        // The reference needs the same settings as the model's import, because the post-processing
        // steps can drop or split meshes and would change the counts compared below.
        reference.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, 3);
        reference.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, 904);
        reference.SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, 21845);
        const aiScene* scene = reference.ReadFile(path, kModelImportSteps);
        ASSERT_NE(scene, nullptr) << reference.GetErrorString();
        // Only meshes that some node refers to get a record, so the reference counts those and not
        // simply everything in the scene.
        std::set<unsigned> usedMeshes;
        collectMeshes(scene->mRootNode, &usedMeshes);
        EXPECT_EQ(model->nodes().size(), countNodes(scene->mRootNode));
        EXPECT_EQ(model->meshes().size(), usedMeshes.size());
        EXPECT_EQ(model->animations().size(), scene->mNumAnimations);
        EXPECT_EQ(model->aiScene()->mNumMeshes, scene->mNumMeshes);
        size_t bones = 0;
        for (const auto& mesh : model->meshes())
            bones += mesh.second.bones.size();
        size_t referenceBones = 0;
        // Bones are added up over the used meshes only, to match the model's side, which has no
        // records for the others.
        for (unsigned mesh : usedMeshes)
            referenceBones += scene->mMeshes[mesh]->mNumBones;
        EXPECT_EQ(bones, referenceBones);
    }
}

TEST(EkStoryboard3DModel, RecordsOfTheSkinnedModel)
{
    const auto model = loadModel(EkWriteModelFixtures() + "/skinned.glb");
    ASSERT_NE(model->aiScene(), nullptr);
    // The mesh of the two copies has one record, owned by the first copy.
    const SEkStoryboard3DSceneNode* copyA = model->findNode(CEkString::fromLatin1("copyA"));
    const SEkStoryboard3DSceneNode* copyB = model->findNode(CEkString::fromLatin1("copyB"));
    ASSERT_TRUE(copyA && copyB);
    // One mesh is required before mMeshes[0] is read.
    ASSERT_EQ(copyB->aiNode->mNumMeshes, 1u);
    const aiMesh* shared = model->aiScene()->mMeshes[copyB->aiNode->mMeshes[0]];
    ASSERT_EQ(model->meshes().count(shared), 1u);
    EXPECT_EQ(model->meshes().at(shared).node, copyA);
    // A mesh without bones gets no per-vertex bone data, so users of boneData have to expect null.
    EXPECT_EQ(model->meshes().at(shared).boneData, nullptr);
    // Only targets named for avatars or virtual anchors are registered.
    const auto& targets = model->meshes().at(shared).morphTargets;
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets.begin()->first, CEkByteArray("avatar_smile"));
    EXPECT_TRUE(model->hasMorphTargets());
    // Rest pose from the decomposed local transforms.
    EXPECT_FLOAT_EQ(copyA->restTranslation.x(), 2.0f);
    EXPECT_FLOAT_EQ(copyB->restScale.y(), 2.0f);
    EXPECT_EQ(copyB->parent, model->findNode(CEkString::fromLatin1("root")));
    // An empty name finds nothing, even if a node in the file has no name.
    EXPECT_EQ(model->findNode(CEkString()), nullptr);
    EXPECT_EQ(model->findNode(CEkString::fromLatin1("absent")), nullptr);

    // The animation drives "point_12" at 1000 ms a tick (glTF keys are seconds).
    ASSERT_EQ(model->animations().size(), 1u);
    const SEkStoryboard3DSceneAnimation& move = *model->animations().front();
    EXPECT_EQ(move.name, CEkString::fromLatin1("move"));
    EXPECT_DOUBLE_EQ(move.msPerTick, 1000.0 / move.aiAnimation->mTicksPerSecond);
    // No wrap options were passed to this load, so 1 is the mode an animation gets by default.
    EXPECT_EQ(move.wrapMode, 1);
    const SEkStoryboard3DSceneNode* point = model->findNode(CEkString::fromLatin1("point_12"));
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(point->channels.size(), 1u);
    // The channel refers to the very record in animations(), not to an equal one, so the addresses
    // are compared.
    EXPECT_EQ(point->channels.front().second, &move);

    // Bone records and their per-vertex data: vertex 0 halves between the two.
    const SEkStoryboard3DSceneBone* bone = findBone(*model, "point_12");
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->landmarkIndex, -1) << "landmarks bind only with the landmark flag";
    const aiMesh* skinned = nullptr;
    for (const auto& mesh : model->meshes())
        if (!mesh.second.bones.empty())
            skinned = mesh.first;
    ASSERT_NE(skinned, nullptr);
    const SEkStoryboard3DSceneMesh& mesh = model->meshes().at(skinned);
    ASSERT_EQ(mesh.bones.size(), 2u);
    ASSERT_NE(mesh.boneData, nullptr);
    // The weights of a vertex add up to 1 after normalising, so the sum over the mesh must equal
    // its number of vertices.
    float sum = 0.0f;
    for (unsigned v = 0; v < skinned->mNumVertices; ++v)
        for (float weight : mesh.boneData[v].weights)
            sum += weight;
    EXPECT_FLOAT_EQ(sum, float(skinned->mNumVertices));
}

TEST(EkStoryboard3DModel, LandmarkBonesBindOnlyWholeNumbers)
{
    const auto model =
        loadModel(EkWriteModelFixtures() + "/skinned.glb", CEkStoryboard3DModel::LandmarkBones);
    // "point_12" gives landmark 12. "point_12a" starts with the same digits but has a letter after
    // them, so it stays at -1 instead of binding to 12 as well.
    const SEkStoryboard3DSceneBone* bound = findBone(*model, "point_12");
    const SEkStoryboard3DSceneBone* unbound = findBone(*model, "point_12a");
    ASSERT_TRUE(bound && unbound);
    EXPECT_EQ(bound->landmarkKind, SEkStoryboard3DSceneBone::LandmarkPoint);
    EXPECT_EQ(bound->landmarkIndex, 12);
    EXPECT_EQ(unbound->landmarkIndex, -1);
}

TEST(EkStoryboard3DModel, ASecondLoadOfThePathKeepsTheRecords)
{
    const std::string path = EkWriteModelFixtures() + "/skinned.gltf";
    const auto model = loadModel(path);
    ASSERT_NE(model->aiScene(), nullptr);
    // The addresses are kept to show that the second load builds nothing anew. They may be
    // compared but not followed once the model is emptied further down.
    const struct aiScene* scene = model->aiScene();
    const SEkStoryboard3DSceneNode* root = model->findNode(CEkString::fromLatin1("root"));
    EXPECT_TRUE(model->load(EkModelText(path), nullptr));
    EXPECT_EQ(model->aiScene(), scene);
    EXPECT_EQ(model->findNode(CEkString::fromLatin1("root")), root);

    // An empty path empties the model and still succeeds.
    EXPECT_TRUE(model->load(CEkString(), nullptr));
    EXPECT_EQ(model->aiScene(), nullptr);
    EXPECT_EQ(model->importer(), nullptr);
    EXPECT_TRUE(model->nodes().empty());
}

TEST(EkStoryboard3DModel, MeshesSplitAt21845TrianglesWithout32BitIndices)
{
    const std::string path = EkWriteModelFixtures() + "/strip.obj";
    const auto split = loadModel(path);
    ASSERT_NE(split->aiScene(), nullptr);
    unsigned triangles = 0;
    for (const auto& mesh : split->meshes()) {
        // 21845 triangles have 65535 corners, so even without shared vertices their indices fit in
        // 16 bits. One more triangle would need 65538.
        EXPECT_LE(mesh.first->mNumFaces, 21845u);
        triangles += mesh.first->mNumFaces;
    }
    // The strip has 21846 triangles, one over the limit, so it has to come apart. The sum below
    // shows that the split loses and doubles none.
    EXPECT_GE(split->meshes().size(), 2u);
    EXPECT_EQ(triangles, 21846u);

    const auto whole = loadModel(path, CEkStoryboard3DModel::Uint32Indices);
    ASSERT_EQ(whole->meshes().size(), 1u);
    EXPECT_EQ(whole->meshes().begin()->first->mNumFaces, 21846u);
}

// Side files of a model in a resource bundle come through the bridge too.
TEST(EkStoryboard3DModel, LoadsFromAResourceBundle)
{
    const fs::path source = EkResourceTest::scratchFolder("model-bundle");
    const std::string fixtures = EkWriteModelFixtures();
    for (const char* name : {"skinned.gltf", "skinned.bin"})
        fs::copy_file(fixtures + "/" + name, source / "ek_model_test" / name,
                      (fs::create_directories(source / "ek_model_test"),
                       fs::copy_options::overwrite_existing));
    const EkResourceTest::PackedTree packed = EkResourceTest::packFolder(source);
    ASSERT_TRUE(packed.registerTree());
    {
        // The model lives in its own scope, so it is gone before the bundle is unregistered.
        const auto model = loadModel(":/ek_model_test/skinned.gltf");
        ASSERT_NE(model->aiScene(), nullptr);
        EXPECT_EQ(model->modelDir(), CEkString::fromLatin1(":/ek_model_test/"));
        EXPECT_EQ(model->meshes().size(), 2u);
    }
    EXPECT_TRUE(packed.unregisterTree());
}

// Files Assimp cannot read leave the model empty with the importer's reason.
TEST(EkStoryboard3DModel, BadFilesFailToLoadAndKeepNothing)
{
    const std::string folder = EkWriteModelFixtures();
    std::ifstream in(folder + "/skinned.glb", std::ios::binary);
    // The empty braces make the end-of-stream iterator, so the string takes the file to its end,
    // zero bytes included.
    const std::string glb((std::istreambuf_iterator<char>(in)), {});
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty.glb", ""},
        {"truncated.glb", glb.substr(0, glb.size() / 2)},
        {"malformed.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [{\"mesh\": 7}"},
        {"malformed.obj", "f 1 2 3\nv nonsense\n"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        const std::string path = folder + "/" + bad.name;
        // The temporary stream closes here, so the content is complete before the model opens the
        // file.
        std::ofstream(path, std::ios::binary) << bad.content;
        // A new capture for each case keeps the message of an earlier one from satisfying the
        // check.
        EkLogCapture log;
        EkSetLogFilterLevel(3); // every level, debug included
        CEkStoryboard3DModel model(EkModelText(path), nullptr, 0);
        EXPECT_TRUE(log.contains("Assimp scene import failed"));
        EXPECT_EQ(model.aiScene(), nullptr);
        EXPECT_EQ(model.importer(), nullptr);
        // The path is cleared as well. If it were kept, a repeated load could be taken for one of
        // a path already loaded, which succeeds without work; the last check wants it to fail
        // again.
        EXPECT_TRUE(model.modelPath().isEmpty());
        EXPECT_TRUE(model.nodes().empty());
        EXPECT_FALSE(model.load(EkModelText(path), nullptr));
    }
}

// Counts are in elements, as Assimp's readers expect; writing modes truncate.
TEST(EkAssimpIOSystem, ReadsAndWritesElementsAndTruncatesOnWrite)
{
    const std::string path = EkFreshTestFolder() + "/stream.bin";
    CEkAssimpIOSystem system;
    EXPECT_EQ(system.getOsSeparator(), '/');
    EXPECT_FALSE(system.Exists(path.c_str()));
    // A mode outside the known ones gives no stream.
    EXPECT_EQ(system.Open(path.c_str(), "x"), nullptr);
    for (const char* mode : {"wb", "wt", "w"}) {
        SCOPED_TRACE(mode);
        // Twelve bytes are written first so that the reopening has something to cut off: a file
        // that was not truncated would still have 12 bytes after the short write, not 3.
        Assimp::IOStream* out = system.Open(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        // Three elements of four bytes return 3, not 12.
        EXPECT_EQ(out->Write("0123456789ab", 4, 3), 3u);
        system.Close(out);
        out = system.Open(path.c_str(), mode);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->Write("xyz", 1, 3), 3u);
        // Closing comes before the size is read, since buffered bytes might not have reached the
        // file yet.
        system.Close(out);
        EXPECT_EQ(fs::file_size(path), 3u);
    }
    std::ofstream(path, std::ios::binary) << "0123456789ab";
    EXPECT_TRUE(system.Exists(path.c_str()));
    // Spaces around the mode are accepted.
    Assimp::IOStream* in = system.Open(path.c_str(), " rb ");
    ASSERT_NE(in, nullptr);
    char buffer[12] = {};
    EXPECT_EQ(in->FileSize(), 12u);
    EXPECT_EQ(in->Read(buffer, 4, 2), 2u);
    // Reading counts elements, but the position is in bytes: two elements of four bytes leave it
    // at 8.
    EXPECT_EQ(in->Tell(), 8u);
    // Only whole elements count: four bytes are left, not a second 3-byte pair.
    EXPECT_EQ(in->Read(buffer, 6, 2), 0u);
    EXPECT_EQ(in->Seek(2, aiOrigin_SET), aiReturn_SUCCESS);
    // The offset is unsigned, so -1 arrives as the largest size_t and must be taken as one step
    // back from the end: 12 - 1 = 11.
    EXPECT_EQ(in->Seek(size_t(-1), aiOrigin_END), aiReturn_SUCCESS);
    EXPECT_EQ(in->Tell(), 11u);
    // Four elements are asked for but only the last byte is left, so the read returns 1 and gives
    // the final 'b'.
    EXPECT_EQ(in->Read(buffer, 1, 4), 1u);
    EXPECT_EQ(buffer[0], 'b');
    system.Close(in);
    EkLogCapture log;
    EXPECT_EQ(system.Open((EkTestFolder() + "/absent/file").c_str(), "rb"), nullptr);
    EXPECT_TRUE(log.contains("Failed to open 3D scene file "));
}

namespace {

// A mesh of `vertices` vertices and one bone per entry of `weights`, each
// weighting vertex 0.
struct SkinnedMesh {
    // The aiMesh owns its bones and weights and frees them, while the record only points at them.
    // Members are destroyed in reverse order, so the record goes first.
    aiMesh mesh;
    SEkStoryboard3DSceneMesh record;

    SkinnedMesh(std::initializer_list<float> weights)
    {
        mesh.mNumVertices = 1;
        mesh.mNumBones = unsigned(weights.size());
        // An empty list leaves the bone array null, with a bone count of 0.
        mesh.mBones = weights.size() ? new aiBone*[weights.size()] : nullptr;
        unsigned b = 0;
        for (float weight : weights) {
            aiBone* bone = new aiBone;
            bone->mNumWeights = 1;
            bone->mWeights = new aiVertexWeight[1]{aiVertexWeight(0, weight)};
            mesh.mBones[b++] = bone;
            auto boneRecord = std::make_unique<SEkStoryboard3DSceneBone>();
            boneRecord->aiBone = bone;
            // Records are added in the same order as the mesh's bones. The vertex data stores
            // positions in this list, so the order decides the indices the tests expect.
            record.bones.push_back(std::move(boneRecord));
        }
        record.aiMesh = &mesh;
        // Has to come last, because it reads the mesh and the bone records set above.
        EkBuildVertexBones(&record);
    }
};

} // namespace

TEST(EkStoryboard3DBoneData, TenInfluencesKeepTheFirstEightRenormalised)
{
    // The first eight weights add up to 1.0, so they stay as they are. Had the two dropped ones
    // counted in the total, 1.1, the first would be about 0.091. The largest weight stays in slot
    // 7, so the slots are not sorted by weight.
    SkinnedMesh ten({.1f, .1f, .1f, .1f, .1f, .1f, .1f, .3f, .05f, .05f});
    ASSERT_NE(ten.record.boneData, nullptr);
    const SEkStoryboard3DVertexBones& vertex = ten.record.boneData[0];
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(vertex.indices[slot], slot);
        EXPECT_FLOAT_EQ(vertex.weights[slot], slot == 7 ? .3f : .1f);
    }

    // The total is 0.4, and 0.2 / 0.4 gives 0.5.
    SkinnedMesh halves({.2f, .2f});
    EXPECT_FLOAT_EQ(halves.record.boneData[0].weights[0], .5f);
    EXPECT_FLOAT_EQ(halves.record.boneData[0].weights[1], .5f);
}

TEST(EkStoryboard3DBoneData, ZeroWeightsTakeNoSlotAndCancellingWeightsStay)
{
    // Bones 0 and 2 are skipped, so bones 1 and 3 move up to slots 0 and 1 with 0.25 / 0.5 = 0.5
    // each. Packing matters because the host blend stops at a zero second weight and would miss a
    // bone stored behind it.
    SkinnedMesh zero({0.0f, .25f, 0.0f, .25f});
    const SEkStoryboard3DVertexBones& vertex = zero.record.boneData[0];
    EXPECT_EQ(vertex.indices[0], 1);
    EXPECT_EQ(vertex.indices[1], 3);
    EXPECT_FLOAT_EQ(vertex.weights[0], .5f);
    EXPECT_FLOAT_EQ(vertex.weights[2], 0.0f);

    // Weights summing to 0 are not divided by it.
    SkinnedMesh cancelling({.5f, -.5f});
    EXPECT_FLOAT_EQ(cancelling.record.boneData[0].weights[0], .5f);
    EXPECT_FLOAT_EQ(cancelling.record.boneData[0].weights[1], -.5f);

    SkinnedMesh none({});
    EXPECT_EQ(none.record.boneData, nullptr);
}

TEST(EkStoryboard3DModelOptions, WrapModesAndLoopRanges)
{
    // Entries are separated by colons and hold a name and a mode. The name is trimmed but the mode
    // is not, so " mirror" counts as unknown and gives 1, as "other" does. An end not after its
    // start becomes start + 1: [5;2;1] gives 5 to 6. Negative numbers become 0: [-3;100;-1] gives
    // 0 to 100 with count 0. A range of two numbers is ignored, but its mode stays.
    const auto modes = EkParseAnimationWrapModes(CEkString::fromLatin1(
        " walk ,repeat:run,mirror[5;2;1]:jump, mirror:idle,constant:fly,linear:swim,other:"
        "dive,repeat[-3;100;-1]:wave,repeat[1;2]:walk,constant:,repeat:lone:a,b,c"));
    const struct {
        const char* name;
        int32_t mode;
        double start, end;
        int32_t count;
    } cases[] = {
        {"walk", 1, 0, 0, 0}, {"run", 2, 5, 6, 1},  {"jump", 1, 0, 0, 0},   {"idle", 0, 0, 0, 0},
        {"fly", 3, 0, 0, 0},  {"swim", 1, 0, 0, 0}, {"dive", 1, 0, 100, 0}, {"wave", 1, 0, 0, 0},
    };
    // The size shows what was dropped: the second "walk", the entry without a name, "lone" without
    // a mode and "a,b,c" with one part too many.
    EXPECT_EQ(modes.size(), std::size(cases));
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.name);
        const auto found = modes.find(CEkString::fromLatin1(expected.name));
        ASSERT_NE(found, modes.end());
        EXPECT_EQ(found->second.wrapMode, expected.mode);
        EXPECT_DOUBLE_EQ(found->second.loopStart, expected.start);
        EXPECT_DOUBLE_EQ(found->second.loopEnd, expected.end);
        EXPECT_EQ(found->second.loopCount, expected.count);
    }
}

TEST(EkStoryboard3DModelOptions, ReflectivitiesKeepTheFirstOfEachPath)
{
    // A value that is no number, an extra part or an empty path drops the entry. The second a.png
    // does not replace the first, so 0.5 stays and 0.9 is ignored.
    const auto reflectivities = EkParseModelReflectivities(
        CEkString::fromLatin1(" a.png ,0.5:b.png,x:a.png,0.9:c.png,1,2:,0.3:d.png,0.25"));
    ASSERT_EQ(reflectivities.size(), 2u);
    EXPECT_FLOAT_EQ(reflectivities.at(CEkString::fromLatin1("a.png")), 0.5f);
    EXPECT_FLOAT_EQ(reflectivities.at(CEkString::fromLatin1("d.png")), 0.25f);
}

// The option texts reach the animation records; a companion file is read
// beside the model, and an invalid one is reported.
TEST(EkStoryboard3DModel, OptionsAndCompanionFile)
{
    const std::string path = EkWriteModelFixtures() + "/skinned.glb";
    // The reflectivities come first and the wrap modes second. Both are plain texts that the model
    // parses while loading.
    const CEkStoryboard3DModel::Options options{CEkString::fromLatin1("tex.png,0.5"),
                                                CEkString::fromLatin1("move,mirror[10;20;3]")};
    // The companion's name is the model's full file name with ".json" added, extension included.
    // It has to be on disk before the model is constructed.
    std::ofstream(path + ".json") << "{\"materials\": []}";
    {
        CEkStoryboard3DModel model(EkModelText(path), &options, 0);
        ASSERT_NE(model.aiScene(), nullptr);
        EXPECT_TRUE(model.companion().isObject());
        EXPECT_EQ(model.reflectivities().size(), 1u);
        const SEkStoryboard3DSceneAnimation& move = *model.animations().front();
        EXPECT_EQ(move.wrapMode, 2);
        EXPECT_DOUBLE_EQ(move.loopStart, 10.0);
        EXPECT_DOUBLE_EQ(move.loopEnd, 20.0);
        EXPECT_EQ(move.loopCount, 3);
    }
    // Opening the file for writing empties it, so this unfinished JSON replaces the valid text.
    std::ofstream(path + ".json") << "{\"materials\": [";
    EkLogCapture log;
    EkSetLogFilterLevel(3);
    CEkStoryboard3DModel model(EkModelText(path), nullptr, 0);
    // A bad companion does not fail the load: the scene is there, the companion is null and the
    // log names the file.
    ASSERT_NE(model.aiScene(), nullptr);
    EXPECT_TRUE(model.companion().isNull());
    EXPECT_TRUE(log.contains("3D model companion file: " + path + ".json is invalid!"))
        << log.text();
}
