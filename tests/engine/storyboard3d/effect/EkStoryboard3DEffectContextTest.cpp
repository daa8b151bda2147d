/*
 * Checks how 3D effect contexts share parsed descriptions, cache models and make mesh buffers,
 * mostly by comparing pointers, use counts and log messages. Descriptions are written to the test
 * folder and loaded into the fixture's context or into ones a test makes and gives back with
 * Release; the environment's scene registry counts the holders of each file. Model tests read a
 * scene, ask the context for each layer's model and then for the buffers of its meshes. Global
 * hooks count imports and fills or make mappings fail, and TearDown removes them so that no test
 * inherits them.
 */
#include "engine/render/api/XraMappingRefusal.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFakeFaceRegistry.h"
#include "engine/storyboard3d/effect/EkStoryboard3DMeshBuffers.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DContextFixture.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DTestFakeFaceRegistry.h"

#include <assimp/scene.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Context = CEkStoryboard3DEffectContext;

// Global because the hook receives just a path and has nowhere else to keep a count. TearDown does
// not reset it, so a test that reads it sets it to 0 first.
std::atomic<int> g_imports{0};
void countImport(const CEkString&)
{
    ++g_imports;
}

// Counts the fills of mesh streams and what each was given.
struct SFillRecord {
    int fills = 0;
    // Updates are counted within fills as well, so equal numbers mean that no fill was a first
    // one.
    int updates = 0;
    // These flags stick: one update that is handed the stream sets its flag until the whole record
    // is replaced.
    bool texCoordsOnUpdate = false;
    bool bonesOnUpdate = false;
    bool tangentsOnUpdate = false;
};
SFillRecord g_fillRecord;
// Records the call and then runs the real fill, so the buffers hold true vertex data that a test
// can read back and compare.
void recordingFill(const CEkStoryboard3DModel& model, const SEkStoryboard3DSceneMesh& mesh,
                   const SEk3DVertexBufferDescriptor& gpuMesh, bool updateOnly, void* vertices,
                   void* texCoords, void* tangents, void* bones)
{
    ++g_fillRecord.fills;
    // The first fill of a mesh is left out of the flags, since it is given whichever streams the
    // mesh has. What matters is which of them a later refresh touches.
    if (updateOnly) {
        ++g_fillRecord.updates;
        g_fillRecord.texCoordsOnUpdate |= texCoords != nullptr;
        g_fillRecord.bonesOnUpdate |= bones != nullptr;
        g_fillRecord.tangentsOnUpdate |= tangents != nullptr;
    }
    EkFillStoryboard3DModelMeshStreams(model, mesh, gpuMesh, updateOnly, vertices, texCoords,
                                       tangents, bones);
}
// Fills, then refuses every later mapping: the index buffer's.
void fillThenRefuseMappings(const CEkStoryboard3DModel& model, const SEkStoryboard3DSceneMesh& mesh,
                            const SEk3DVertexBufferDescriptor& gpuMesh, bool updateOnly,
                            void* vertices, void* texCoords, void* tangents, void* bones)
{
    EkFillStoryboard3DModelMeshStreams(model, mesh, gpuMesh, updateOnly, vertices, texCoords,
                                       tangents, bones);
    // The vertex streams are already mapped when the fill runs, so they succeed and the next
    // mapping fails. The refusal stays on until it is switched off, by the test itself or by
    // TearDown.
    XraSetMappingRefusedForTesting(true);
}

// The meshes are keyed by their assimp mesh, so the first one is found through the scene's own
// list. The scene must have at least one mesh, and the reference is good while the model lives.
const SEkStoryboard3DSceneMesh& firstMesh(const CEkStoryboard3DModel& model)
{
    return model.meshes().at(model.aiScene()->mMeshes[0]);
}

} // namespace

// Adds the clean-up of the global hooks and a way to write a small description with a single plane
// layer.
class EkStoryboard3DEffectContextTest : public EkStoryboard3DContextFixture {
protected:
    void TearDown() override
    {
        EkSetStoryboard3DModelImportHookForTesting(nullptr);
        EkSetStoryboard3DMeshFillForTesting(nullptr);
        // A test's registry is a local variable and already destroyed at this point, so the global
        // pointer to it has to go before anything could use it.
        EkInstallStoryboard3DFakeFaceRegistry(nullptr);
        XraSetMappingRefusedForTesting(false);
        // The full release gives back the description and the cached models while the render
        // context of the base fixture still exists.
        m_context3D->releaseDescription(true);
        EkStoryboard3DContextFixture::TearDown();
    }
    // Writing the same name again replaces the file, which is how tests change a description
    // between two loads.
    std::string layerFile(const std::string& name, const std::string& attributes = "")
    {
        write(name, description("<layer id='L' geometryType='plane'/>", attributes));
        return path(name);
    }
};

// Follows the creation path through the descriptor: the flag given to CreateContext must come out
// as the context's realtime state, and a new context has no preload under way.
TEST_F(EkStoryboard3DEffectContextTest, DescriptorCreatesContexts)
{
    IEkEffectContext* context = nullptr;
    auto* descriptor = new CEkStoryboard3DDesc("storyboard3d");
    ASSERT_EQ(descriptor->CreateContext(true, &context), EkOk);
    ASSERT_NE(context, nullptr);
    auto* made = dynamic_cast<Context*>(context);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isRealtime());
    EXPECT_EQ(made->preloadState(), Context::Idle);
    // The settings' expression variables are copied; none clears ours.
    auto* variables = new CEkExpressionVarCtx;
    variables->variables()[CEkString("speed")] = CEkVariant(2.0);
    made->setExpressionVariables(variables);
    // The test gives up its own reference before looking, so the value found next is the one the
    // context holds.
    variables->release();
    EXPECT_EQ(made->expressionVariables()->variables().count(CEkString("speed")), 1u);
    made->setExpressionVariables(nullptr);
    // Clearing leaves an empty set rather than a null pointer, so callers can go on reading the
    // variables.
    EXPECT_TRUE(made->expressionVariables()->variables().empty());
    // The two pointers name the same context, so it is released once.
    context->Release();
    descriptor->Release();
}

// Two contexts of one file share one parse; the last release frees it.
TEST_F(EkStoryboard3DEffectContextTest, ContextsShareOneParsedDescriptionPerFile)
{
    const CEkString a = text(layerFile("a.xml"));
    auto* other = new Context(nullptr);
    m_context3D->loadDescriptionFile(m_environment, a, -1.0, false, true);
    other->loadDescriptionFile(m_environment, a, -1.0, false, true);
    ASSERT_NE(m_context3D->description(), nullptr);
    // Equal pointers show that the second load was served from the registry and not from another
    // parse.
    EXPECT_EQ(other->description(), m_context3D->description());
    EXPECT_EQ(m_environment->scenes->useCount(a), 2);
    EXPECT_EQ(m_context3D->descriptionFolder(), text(m_folder));
    // One context letting go lowers the count from 2 to 1 and leaves the other's description in
    // place. Releasing the other context then empties the registry.
    m_context3D->releaseDescription(true);
    EXPECT_EQ(m_environment->scenes->useCount(a), 1);
    other->Release();
    EXPECT_EQ(m_environment->scenes->size(), 0);
    EXPECT_FALSE(m_log.contains("Invalid object!!!"));
}

// Contexts of several render threads read one file at once: every one holds
// the registered description, and giving them back frees it without a word.
TEST_F(EkStoryboard3DEffectContextTest, ContextsLoadingAtOnceShareTheRegisteredDescription)
{
    const CEkString a = text(layerFile("a.xml"));
    constexpr int kThreads = 8;
    std::vector<Context*> contexts;
    for (int i = 0; i < kThreads; ++i)
        contexts.push_back(new Context(nullptr));
    // The threads wait on this flag so that their loads overlap. Without it the first ones could
    // be finished before the last ones start, and nothing would compete.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // The context is captured by value because the loop variable changes with each round. The rest
    // is captured by reference and outlives the threads, which are joined below.
    for (Context* context : contexts)
        threads.emplace_back([&, context] {
            while (!go)
                std::this_thread::yield();
            context->loadDescriptionFile(m_environment, a, -1.0, false, true);
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // Each of the eight loads must count as one use even when several threads parsed the file at
    // the same moment. A wrong count would either free the scene too early or keep it in the
    // registry after the last release.
    EXPECT_EQ(m_environment->scenes->useCount(a), kThreads);
    const CEkStoryboard3DScene* shared = contexts.front()->description();
    ASSERT_NE(shared, nullptr);
    for (Context* context : contexts)
        EXPECT_EQ(context->description(), shared);
    for (Context* context : contexts)
        context->Release();
    EXPECT_EQ(m_environment->scenes->size(), 0);
    EXPECT_FALSE(m_log.contains("Invalid object!!!"));
    EXPECT_FALSE(m_log.contains("Try to add an object whose key already existed!"));
}

// A, B, A: A is parsed again (its new contents show); an unchanged string is
// not parsed again, the same string after a file is.
TEST_F(EkStoryboard3DEffectContextTest, DescriptionsAreParsedOnlyWhenTheyChange)
{
    const CEkString a = text(layerFile("a.xml", "sceneHeight='480'"));
    const CEkString b = text(layerFile("b.xml"));
    m_context3D->loadDescriptionFile(m_environment, a, -1.0, false, true);
    EXPECT_EQ(m_context3D->description()->sceneHeight, 480.0);
    m_context3D->loadDescriptionFile(m_environment, b, -1.0, false, true);
    // Loading B gave up the last use of A, so A left the registry. That is why the next load of A
    // has to read the file again.
    EXPECT_EQ(m_environment->scenes->useCount(a), 0);
    // The file is rewritten while no context holds it: 240 after the load can come only from a new
    // parse, 480 would be the old one.
    layerFile("a.xml", "sceneHeight='240'");
    m_context3D->loadDescriptionFile(m_environment, a, -1.0, false, true);
    EXPECT_EQ(m_context3D->description()->sceneHeight, 240.0);
    EXPECT_EQ(m_environment->scenes->size(), 1);

    const CEkString scene = text(description("<layer id='L' geometryType='plane'/>"));
    m_context3D->loadDescriptionString(m_environment, scene, -1.0, false, true);
    // A description given as a string is not entered in the registry, and loading it lets go of
    // the file held before.
    EXPECT_EQ(m_environment->scenes->size(), 0);
    ASSERT_NE(m_context3D->description(), nullptr);
    // The file text sets no height, so a new parse would not show 1.0. As long as the mark
    // survives, the context has kept the same scene.
    m_context3D->description()->sceneHeight = 1.0; // marks this parse
    m_context3D->loadDescriptionString(m_environment, scene, -1.0, false, true);
    EXPECT_EQ(m_context3D->description()->sceneHeight, 1.0);
    m_context3D->loadDescriptionFile(m_environment, b, -1.0, false, true);
    m_context3D->loadDescriptionString(m_environment, scene, -1.0, false, true);
    // The mark is gone: the file loaded in between dropped the string's scene, and the new parse
    // has the height of a description that sets none.
    EXPECT_EQ(m_context3D->description()->sceneHeight, 720.0);
}

// Without a "storyboard3d" element: no description, one refusal, not read
// again. Missing, unopenable and malformed files are read again on the next
// call.
TEST_F(EkStoryboard3DEffectContextTest, BadDescriptionFilesLeaveNoDescription)
{
    // Well-formed XML without the expected element. It is loaded twice to see that the second call
    // does not try again.
    write("other.xml", "<other><storyboard/></other>");
    const CEkString other = text(path("other.xml"));
    for (int call = 0; call < 2; ++call)
        m_context3D->loadDescriptionFile(m_environment, other, -1.0, false, true);
    EXPECT_EQ(m_context3D->description(), nullptr);
    const std::string log = m_log.text();
    const std::string refusal = "Try to add a null object!";
    ASSERT_NE(log.find(refusal), std::string::npos) << log;
    // Searches from one character past the first match, so any second refusal in the log would be
    // found.
    EXPECT_EQ(log.find(refusal, log.find(refusal) + 1), std::string::npos) << log;

    const CEkString later = text(path("later.xml"));
    m_context3D->loadDescriptionFile(m_environment, later, -1.0, false, true);
    EXPECT_TRUE(m_log.contains("later.xml doesn't exists!"));
    EXPECT_EQ(m_context3D->description(), nullptr);
    // The same path loads once the file exists, so the earlier failure was not remembered.
    layerFile("later.xml");
    m_context3D->loadDescriptionFile(m_environment, later, -1.0, false, true);
    EXPECT_NE(m_context3D->description(), nullptr);

    // A path that cannot be opened as a file (a folder) is tried again too.
    const CEkString unreadable = text(path("unreadable.xml"));
    std::filesystem::create_directory(path("unreadable.xml"));
    m_context3D->loadDescriptionFile(m_environment, unreadable, -1.0, false, true);
    EXPECT_TRUE(m_log.contains("Failed to open file ")) << m_log.text();
    EXPECT_EQ(m_context3D->description(), nullptr);
    EXPECT_EQ(m_environment->scenes->useCount(unreadable), 0);
    // The folder has to go before a file of the same name can be written in its place.
    std::filesystem::remove(path("unreadable.xml"));
    layerFile("unreadable.xml");
    m_context3D->loadDescriptionFile(m_environment, unreadable, -1.0, false, true);
    EXPECT_NE(m_context3D->description(), nullptr);

    // The XML breaks off with two elements still open. The camera read before that point must not
    // survive as a partial description.
    write("broken.xml", "<storyboard3d><objectTable><camera id='C'/>");
    const CEkString broken = text(path("broken.xml"));
    m_context3D->loadDescriptionFile(m_environment, broken, -1.0, false, true);
    EXPECT_EQ(m_context3D->description(), nullptr);
    layerFile("broken.xml");
    m_context3D->loadDescriptionFile(m_environment, broken, -1.0, false, true);
    EXPECT_NE(m_context3D->description(), nullptr);

    m_context3D->loadDescriptionString(m_environment, text("<storyboard3d><objectTable>"), -1.0,
                                       false, true);
    EXPECT_EQ(m_context3D->description(), nullptr);
}

// "lip-fake-face.fbx" is the tracker's built-in model of type 1; another
// name ending so is a file of the resource folder with landmark bones.
TEST_F(EkStoryboard3DEffectContextTest, FakeFaceModelsComeFromTheBuiltInRegistry)
{
    writeModelFixtures();
    exportFbx("skinned.glb", "my-fake-face.fbx");
    // The context keeps the pointer given to it and writes into the array when a built-in model is
    // requested, so the array has to outlive those requests. Type 1 uses slot 1, and -1 marks a
    // slot not yet written.
    std::array<int32_t, 6> handles{{-1, -1, -1, -1, -1, -1}};
    m_context3D->setRendererFlags(true, true, &handles);

    // No registry is installed yet: nothing registers.
    EXPECT_EQ(models(m_context3D, modelLayer("L", "lip-fake-face.fbx")).front(), nullptr);
    EXPECT_TRUE(m_log.contains("Failed to register builtin scene loader with type: 1"));

    // Declared in the test body, so it must stay in scope for as long as the context uses a model
    // that came from it.
    CTestFakeFaceRegistry registry(text(path("skinned.glb")));
    EkInstallStoryboard3DFakeFaceRegistry(&registry);
    const auto found = models(m_context3D, modelLayer("L", "lip-fake-face.fbx") +
                                               modelLayer("M", "my-fake-face.fbx"));
    ASSERT_NE(found[0], nullptr);
    EXPECT_EQ(handles[1], 101);
    EXPECT_EQ(registry.lastHandle, 101);
    EXPECT_EQ(registry.lastFlags, uint32_t(Context::Uint32Indices | Context::LandmarkBones));
    // Two models were found but one is cached: the built-in face belongs to the registry and does
    // not count.
    EXPECT_EQ(m_context3D->cachedModelCount(), 1u);
    ASSERT_NE(found[1], nullptr);
    EXPECT_NE(found[1], found[0]);
    EXPECT_EQ(found[1]->flags(), uint32_t(Context::Uint32Indices | Context::LandmarkBones));
    EXPECT_EQ(found[1]->modelPath(), text(path("my-fake-face.fbx")));
    // Released here because the registry is destroyed at the end of this body, before TearDown
    // runs.
    m_context3D->releaseDescription(true);
}

// A model that does not import is not cached: the next request tries again.
TEST_F(EkStoryboard3DEffectContextTest, FailedImportsAreRetried)
{
    g_imports = 0;
    EkSetStoryboard3DModelImportHookForTesting(&countImport);
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(models(m_context3D, modelLayer("L", "later.obj")).front(), nullptr);
    // Two failed requests cost two imports. Once the file exists, the first request imports it and
    // the second finds it in the cache, which makes three.
    EXPECT_EQ(g_imports, 2);
    EXPECT_EQ(m_context3D->cachedModelCount(), 0u);
    writeTriangles("later.obj", 1);
    EXPECT_NE(models(m_context3D, modelLayer("L", "later.obj")).front(), nullptr);
    EXPECT_NE(models(m_context3D, modelLayer("L", "later.obj")).front(), nullptr);
    EXPECT_EQ(g_imports, 3);
}

// Trimming keeps 15 models, avatar faces always; a full release keeps none.
TEST_F(EkStoryboard3DEffectContextTest, TrimmingKeepsFifteenModelsAndEveryAvatarFace)
{
    std::string layers;
    // The numbers start at 10 so that they have two digits each and sort by name in the same order
    // as by value.
    for (int i = 0; i < 20; ++i) {
        // The avatar faces come first in the cache's order.
        const std::string name =
            (i < 3 ? "avatar_face_" : "model_") + std::to_string(10 + i) + ".obj";
        writeTriangles(name, 1);
        layers += modelLayer("L" + std::to_string(i), name);
    }
    const CEkString a = text(layerFile("a.xml"));
    m_context3D->loadDescriptionFile(m_environment, a, -1.0, false, false);
    for (CEkStoryboard3DModel* model : models(m_context3D, layers))
        ASSERT_NE(model, nullptr);
    ASSERT_EQ(m_context3D->cachedModelCount(), 20u);
    // Another description without "Clear Cache On Load".
    m_context3D->loadDescriptionFile(m_environment, text(layerFile("b.xml")), -1.0, false, false);
    // Five of the twenty had to go. The three avatar faces sort first and would be among them if
    // trimming did not pass over them.
    EXPECT_EQ(m_context3D->cachedModelCount(), 15u);
    // Counting starts after the trimming, so zero imports below means that these three models were
    // still cached.
    g_imports = 0;
    EkSetStoryboard3DModelImportHookForTesting(&countImport);
    models(m_context3D, modelLayer("A", "avatar_face_10.obj") +
                            modelLayer("B", "avatar_face_12.obj") +
                            modelLayer("C", "model_29.obj"));
    EXPECT_EQ(g_imports, 0);
    // "Clear Cache On Load" releases every model.
    m_context3D->loadDescriptionFile(m_environment, a, -1.0, false, true);
    EXPECT_EQ(m_context3D->cachedModelCount(), 0u);
}

// One bone-physics state per model with definitions and instance number,
// kept while the model stays cached.
TEST_F(EkStoryboard3DEffectContextTest, PhysicsStatesPerModelAndInstance)
{
    writeModelFixtures();
    const auto found =
        models(m_context3D, modelLayer("P", "chain.gltf") + modelLayer("S", "skinned.glb"));
    ASSERT_TRUE(found[0] && found[1]);
    ASSERT_FALSE(found[0]->bonePhysics().empty());
    // Two models are loaded but one is counted, because the other has no bone-physics definitions.
    EXPECT_EQ(m_context3D->physicsModelCount(), 1u);
    EXPECT_EQ(m_context3D->physicsState(*found[1], -1), nullptr) << "no definitions";
    SEkStoryboard3DPhysicsState* first = m_context3D->physicsState(*found[0], -1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->chains.empty());
    EXPECT_EQ(first->lastTime, 0.0);
    // The same model and instance number give back the same state, so a simulation can carry on
    // from frame to frame. Instance 3 gets a state of its own.
    EXPECT_EQ(m_context3D->physicsState(*found[0], -1), first);
    EXPECT_NE(m_context3D->physicsState(*found[0], 3), first);

    // The chain model is evicted first by trimming: its states go with it.
    for (int i = 0; i < 15; ++i) {
        const std::string name = "model_" + std::to_string(10 + i) + ".obj";
        writeTriangles(name, 1);
        ASSERT_NE(models(m_context3D, modelLayer("L", name)).front(), nullptr);
    }
    // Trims without emptying the cache. The state pointer taken earlier is dead from here on,
    // because its model has been dropped.
    m_context3D->releaseDescription(false);
    EXPECT_EQ(m_context3D->cachedModelCount(), 15u);
    EXPECT_EQ(m_context3D->physicsModelCount(), 0u);
    EXPECT_NE(models(m_context3D, modelLayer("P", "chain.gltf")).front(), nullptr);
    EXPECT_EQ(m_context3D->physicsModelCount(), 1u);
    m_context3D->releaseDescription(true);
    EXPECT_EQ(m_context3D->physicsModelCount(), 0u);
}

// 16-bit indices up to 0xFFFE indices where 32-bit ones exist; without them
// 16-bit whenever the vertices fit, so that the mesh is drawn at all.
TEST_F(EkStoryboard3DEffectContextTest, IndexWidthFollowsIndexCountAndDevice)
{
    // Gives the number of triangles, whether the device has 32-bit indices, and the index type
    // expected, where 0 means two bytes per index and 1 means four.
    struct SCase {
        int32_t triangles;
        bool deviceHasUint32;
        uint32_t indexType;
    };
    // 21844 triangles have 65532 indices and stay within 0xFFFE (65534), while 21845 have 65535
    // and need 32 bits. Without 32-bit support even 90000 indices stay at 16 bits, since the file
    // has three distinct vertices and each index value is small.
    const SCase cases[] = {
        {21844, true, 0}, {21845, true, 1}, {30000, true, 1}, {21845, false, 0}, {30000, false, 0},
    };
    for (const SCase& c : cases) {
        const std::string name = "strip" + std::to_string(c.triangles) + ".obj";
        writeTriangles(name, c.triangles);
        // A new context for each case keeps the device flag of one case from reaching the next.
        // The flags are set before the model is requested.
        auto* context = new Context(nullptr);
        context->setRendererFlags(c.deviceHasUint32, true, nullptr);
        CEkStoryboard3DModel* model = models(context, modelLayer("L", name)).front();
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->aiScene()->mNumMeshes, 1u);
        SEk3DVertexBufferDescriptor* buffers =
            context->getMeshBuffers(*model, firstMesh(*model), false, 0, nullptr);
        ASSERT_NE(buffers, nullptr) << c.triangles;
        EXPECT_EQ(buffers->indexCount, uint32_t(c.triangles) * 3);
        EXPECT_EQ(buffers->indexType, c.indexType) << c.triangles << " " << c.deviceHasUint32;
        EXPECT_EQ(buffers->indexBuffer->GetSize(), c.triangles * 3 * (c.indexType ? 4 : 2));
        context->Release();
    }
    // The limit is on the number of vertices: 65535 still fit, one more does not.
    EXPECT_FALSE(EkStoryboard3DFitsUint16Indices(65536));
    EXPECT_TRUE(EkStoryboard3DFitsUint16Indices(65535));
}

// Buffers are made once; a deforming mesh refills only positions, normals
// and tangents, creating nothing.
TEST_F(EkStoryboard3DEffectContextTest, MeshBuffersAreMadeOnceAndRefreshOnlyVertices)
{
    writeModelFixtures();
    g_fillRecord = SFillRecord();
    EkSetStoryboard3DMeshFillForTesting(&recordingFill);
    CEkStoryboard3DModel* model = models(m_context3D, modelLayer("L", "skinned.glb")).front();
    ASSERT_NE(model, nullptr);

    // Skinned on the GPU: bone records and tangents, drawn from the rest pose.
    const SEkStoryboard3DSceneMesh* skinned = nullptr;
    // Takes a mesh that has bones; the pointer leads into the model's own map and is good while
    // the model is cached.
    for (const auto& mesh : model->meshes())
        if (!mesh.second.bones.empty())
            skinned = &mesh.second;
    ASSERT_NE(skinned, nullptr);
    bool created = false;
    SEk3DVertexBufferDescriptor* gpu =
        m_context3D->getMeshBuffers(*model, *skinned, true, Ek3DAttributeTangents, &created);
    ASSERT_NE(gpu, nullptr);
    EXPECT_TRUE(created);
    EXPECT_TRUE(gpu->skinned && gpu->gpuSkinning);
    ASSERT_TRUE(gpu->boneBuffer && gpu->tangentBuffer);
    EXPECT_EQ(gpu->boneBuffer->GetSize(), int32_t(gpu->vertexCount) * 48);
    EXPECT_EQ(gpu->attributes & 29u, 29u);
    // Positions and normals share one buffer of six floats per vertex, so value 0 is the first x
    // and value 5 the first normal's z. They equal the source mesh because the bones have not been
    // applied on the host.
    const std::vector<float> values = readBack(gpu->positionNormalBuffer.Get());
    const aiMesh* source = skinned->aiMesh;
    EXPECT_EQ(values[0], source->mVertices[0].x);
    EXPECT_EQ(values[1], source->mVertices[0].y);
    EXPECT_EQ(values[5], source->mNormals[0].z);
    EXPECT_EQ(m_context3D->getMeshBuffers(*model, *skinned, true, Ek3DAttributeTangents, &created),
              gpu);
    EXPECT_FALSE(created);
    // Asking again neither makes nor fills a buffer: the count is still the one fill from the
    // creation.
    EXPECT_EQ(g_fillRecord.fills, 1);

    // Every mesh deforming on the host (host skinning, morph targets) of
    // another context refills its vertices each frame and nothing else.
    auto* host = new Context(nullptr);
    model = models(host, modelLayer("L", "skinned.glb")).front();
    ASSERT_NE(model, nullptr);
    std::vector<std::pair<SEk3DVertexBufferDescriptor*, const SEkStoryboard3DSceneMesh*>> meshes;
    int deforming = 0;
    for (const auto& mesh : model->meshes()) {
        SEk3DVertexBufferDescriptor* buffers =
            host->getMeshBuffers(*model, mesh.second, false, Ek3DAttributeTangents, nullptr);
        ASSERT_NE(buffers, nullptr);
        EXPECT_FALSE(buffers->boneBuffer);
        // Adds one for each mesh that is skinned or has morph targets, and one as well for a mesh
        // that has both.
        deforming += buffers->hasMorphTargets || buffers->skinned;
        meshes.emplace_back(buffers, &mesh.second);
    }
    EXPECT_EQ(deforming, 2);
    const size_t live = m_context->GetLiveResourceCount();
    // Reset after the buffers were made, so the counts below hold the refreshes alone.
    g_fillRecord = SFillRecord();
    for (int frame = 0; frame < 3; ++frame) {
        m_context3D->refreshMeshVertices(*gpu, *model, *skinned);
        for (const auto& mesh : meshes)
            host->refreshMeshVertices(*mesh.first, *model, *mesh.second);
    }
    // Three frames with two deforming meshes make six fills, each of them an update. The mesh
    // skinned on the GPU was passed in every frame too but adds none, as its vertices stay in the
    // rest pose.
    EXPECT_EQ(g_fillRecord.fills, 3 * deforming);
    EXPECT_EQ(g_fillRecord.updates, 3 * deforming);
    EXPECT_TRUE(g_fillRecord.tangentsOnUpdate);
    EXPECT_FALSE(g_fillRecord.texCoordsOnUpdate);
    EXPECT_FALSE(g_fillRecord.bonesOnUpdate);
    EXPECT_EQ(m_context->GetLiveResourceCount(), live);
    // Has to be checked before the context is released, because the model belongs to that
    // context's cache.
    EXPECT_EQ(host->meshBufferCount(), model->meshes().size());
    host->Release();
}

// Makes buffer creation fail half-way, then for want of a render context, and checks that neither
// attempt leaves a trace that would stop a later one.
TEST_F(EkStoryboard3DEffectContextTest, FailingIndexMapLogsAndKeepsNothing)
{
    writeTriangles("one.obj", 1);
    CEkStoryboard3DModel* model = models(m_context3D, modelLayer("L", "one.obj")).front();
    ASSERT_NE(model, nullptr);
    const size_t live = m_context->GetLiveResourceCount();
    EkSetStoryboard3DMeshFillForTesting(&fillThenRefuseMappings);
    // The vertex streams were filled before the index buffer failed, so this call has buffers to
    // give back and must not return or store the half-made set.
    EXPECT_EQ(m_context3D->getMeshBuffers(*model, firstMesh(*model), false, 0, nullptr), nullptr);
    EXPECT_TRUE(m_log.contains("Failed to map index buffer!"));
    XraSetMappingRefusedForTesting(false);
    m_context->CommitBufferUploads();
    // The same number of live resources as before the call shows that the vertex buffers were
    // released again.
    EXPECT_EQ(m_context->GetLiveResourceCount(), live);
    EXPECT_EQ(m_context3D->meshBufferCount(), 0u);

    // Without a render context nothing is made.
    std::thread([&] {
        // The render context is looked up for the calling thread, and a new thread has none, so
        // the call returns null. The thread is joined at once because it borrows the test's
        // variables.
        EXPECT_EQ(m_context3D->getMeshBuffers(*model, firstMesh(*model), false, 0, nullptr),
                  nullptr);
    }).join();
    EXPECT_TRUE(
        m_log.contains("Xra context is nullptr, when create vertex buffer for mesh in 3d scene."));

    EkSetStoryboard3DMeshFillForTesting(nullptr);
    // With the usual fill back in place the same request succeeds, so the failures were not
    // cached.
    EXPECT_NE(m_context3D->getMeshBuffers(*model, firstMesh(*model), false, 0, nullptr), nullptr);
}

// Without uniform blocks meshes are skinned on the host: the preloading
// rule never picks a bone-animation kind.
TEST_F(EkStoryboard3DEffectContextTest, WithoutUniformBlocksNoSkinnedKindIsPreloaded)
{
    writeModelFixtures();
    const std::string layers = modelLayer("L", "skinned.glb", "shadingMode='standard'");
    auto keysWith = [&](bool uniformBlocks) {
        // The feature is masked before InitRenderer, so that the renderer is set up with the
        // capabilities under test.
        static_cast<CXraOglContext*>(m_context.operator->())
            ->SetFeatureMaskedForTesting(26, !uniformBlocks);
        EXPECT_EQ(m_effect->InitRenderer(), EkOk);
        CEkStoryboard3DScene* scene = nullptr;
        {
            CEkXmlStreamReader reader(text(description(layers)));
            m_scenes.emplace_back(
                EkReadStoryboard3DScene(m_environment.get(), reader, -1.0, false));
            // The scene is owned by the fixture's list, so this pointer stays good after the
            // reader has gone at the end of the block.
            scene = m_scenes.back().get();
        }
        m_context3D->setResourceFolder(text(m_folder + "/"));
        CEkStoryboard3D::PipelineKindKeys keys;
        m_effect->collectScenePipelineKeys(m_context3D, {true, true}, scene->layers.front(), keys);
        // The mask is lifted before returning, so the render context has the feature again
        // whichever case was run. The keys are returned by value and do not depend on it.
        static_cast<CXraOglContext*>(m_context.operator->())->SetFeatureMaskedForTesting(26, false);
        return keys;
    };
    const CEkStoryboard3D::PipelineKindKeys withBlocks = keysWith(true);
    ASSERT_EQ(withBlocks.size(), 1u);
    EXPECT_EQ(withBlocks[0].first, EkStoryboard3DProgramKind::BoneAnimationStandardShading);
    EXPECT_EQ(withBlocks[0].second.vertexAttributes, 15);
    EXPECT_TRUE(withBlocks[0].second.depthTest);
    EXPECT_NE(m_effect->renderResources().getPipelineSet(withBlocks[0].first, withBlocks[0].second),
              nullptr);
    const CEkStoryboard3D::PipelineKindKeys withoutBlocks = keysWith(false);
    // The same layer and model as before, yet the key now names the plain shading kind, and its
    // vertex attributes fall from 15 to 7. Preloading the bone-animation kind here would prepare a
    // pipeline that host-skinned meshes do not use.
    ASSERT_EQ(withoutBlocks.size(), 1u);
    EXPECT_EQ(withoutBlocks[0].first, EkStoryboard3DProgramKind::StandardShading);
    EXPECT_EQ(withoutBlocks[0].second.vertexAttributes, 7);
}
