/*
 * Checks how a loaded model's materials are put together and how they reach the scene layers that
 * draw its meshes. Material values come from the model itself, from a companion JSON file, from
 * the layer's option text or from a material info passed at lookup, and the tests pin down which
 * source wins. Models are either written as text fixtures or built in memory and exported through
 * Assimp, then loaded back and compared slot by slot. The last tests follow the values one step
 * further, into sampler wraps, vertex refills and one layer per emitted mesh.
 */
#include "engine/project/effects/EkStoryboard3DMaterialInfo.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "tests/engine/storyboard3d/model/EkModelTestFixtures.h"

#include <assimp/Exporter.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Material = SEkStoryboard3DSceneMaterial;

CEkString latin1(const char* value)
{
    return CEkString::fromLatin1(value);
}

// The record of the model's material so named (-1 when there is none).
int materialIndex(const CEkStoryboard3DModel& model, const char* name)
{
    // Needs a loaded scene, so aiScene() must not be null. The first material of that name wins,
    // and its position serves as the index into model.materials() as well, since both lists run in
    // the same order.
    for (unsigned i = 0; i < model.aiScene()->mNumMaterials; ++i)
        if (model.aiScene()->mMaterials[i]->GetName() == aiString(name))
            return int(i);
    return -1;
}

// The float comparison allows a few units in the last place, which absorbs the rounding of colours
// parsed from text such as 0.1 or 0.3.
void expectColor(const SEkColor& color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color.red, r);
    EXPECT_FLOAT_EQ(color.green, g);
    EXPECT_FLOAT_EQ(color.blue, b);
    EXPECT_FLOAT_EQ(color.alpha, a);
}

// A one-triangle scene whose materials carry exactly the properties the
// test gives them, written by Assimp's own exporter: formats the engine meets
// set properties (decal map modes, reflection textures, no shininess) that
// no text format written here can.
class SEkExactMaterials {
public:
    SEkExactMaterials()
    {
        // Node, mesh and arrays are plain new because aiScene deletes what hangs from it in its
        // own destructor; nothing attached to m_scene may be freed elsewhere.
        m_scene.mRootNode = new aiNode("root");
        m_scene.mRootNode->mNumMeshes = 1;
        m_scene.mRootNode->mMeshes = new unsigned[1]{0};
        auto* mesh = new aiMesh;
        mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
        mesh->mNumVertices = 3;
        mesh->mVertices = new aiVector3D[3]{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->mNumFaces = 1;
        // The mesh keeps material index 0, so the first material added is the one the triangle
        // uses.
        mesh->mFaces = new aiFace[1];
        mesh->mFaces[0].mNumIndices = 3;
        mesh->mFaces[0].mIndices = new unsigned[3]{0, 1, 2};
        m_scene.mNumMeshes = 1;
        m_scene.mMeshes = new aiMesh* [1] { mesh };
    }

    // The returned pointer stays owned by this object: by m_materials until write(), by the scene
    // afterwards. The order of add() calls is the order of the materials in the written model,
    // which the tests rely on when they index 0, 1 and 2.
    aiMaterial* add()
    {
        m_materials.push_back(new aiMaterial);
        return m_materials.back();
    }

    // A map mode of -1 leaves the property out altogether. That differs from passing
    // aiTextureMapMode_Wrap, whose value is 0 and which would be written to the file.
    static void texture(aiMaterial* material, aiTextureType type, const char* path,
                        int mapModeU = -1, int mapModeV = -1)
    {
        const aiString file(path);
        material->AddProperty(&file, AI_MATKEY_TEXTURE(type, 0));
        if (mapModeU >= 0)
            material->AddProperty(&mapModeU, 1, AI_MATKEY_MAPPINGMODE_U(type, 0));
        if (mapModeV >= 0)
            material->AddProperty(&mapModeV, 1, AI_MATKEY_MAPPINGMODE_V(type, 0));
    }

    // Call it once, after the last add() and after the properties are set. A failed export is
    // recorded as a test failure, yet the path is still returned, so the caller's check of
    // aiScene() is what stops the test.
    std::string write(const std::string& path)
    {
        m_scene.mNumMaterials = unsigned(m_materials.size());
        m_scene.mMaterials = new aiMaterial*[m_materials.size()];
        std::copy(m_materials.begin(), m_materials.end(), m_scene.mMaterials);
        // The scene owns the materials from here on; without the clear, both destructors would
        // delete them.
        m_materials.clear();
        Assimp::Exporter exporter;
        EXPECT_EQ(exporter.Export(&m_scene, "assbin", path), AI_SUCCESS)
            << exporter.GetErrorString();
        return path;
    }

    ~SEkExactMaterials()
    {
        // Frees materials that were added but never written; after write() the list is empty and
        // the loop does nothing.
        for (aiMaterial* material : m_materials)
            delete material;
    }

private:
    aiScene m_scene;
    std::vector<aiMaterial*> m_materials;
};

} // namespace

// The model's own materials from an OBJ library: textures under the model's
// folder whatever separators the author's machine wrote, clamp from the
// library, a height map standing in for a normal map.
TEST(EkStoryboard3DModelMaterials, FromTheModelsOwnLibrary)
{
    const std::string folder = EkWriteModelFixtures();
    const auto model = EkLoadTestModel(folder + "/materials.obj");
    ASSERT_NE(model->aiScene(), nullptr);
    ASSERT_EQ(model->materials().size(), model->aiScene()->mNumMaterials);
    // Ends in a slash so that expected paths can be formed by plain concatenation.
    const CEkString dir = EkModelText(folder + "/");

    const Material& skin = model->materials()[size_t(materialIndex(*model, "skin"))];
    EXPECT_EQ(skin.textureSlots[Material::Diffuse].path, dir + latin1("tex/skin.png"));
    EXPECT_EQ(skin.textureSlots[Material::Diffuse].mapModeU, aiTextureMapMode_Clamp);
    EXPECT_EQ(skin.textureSlots[Material::Diffuse].mapModeV, aiTextureMapMode_Clamp);
    // The sequence flag follows the file extension: a .png is a single image, while the .CAF below
    // is a sequence, in upper case here and in lower case in the companion test.
    EXPECT_FALSE(skin.textureSlots[Material::Diffuse].isSequence);
    EXPECT_EQ(skin.textureSlots[Material::Normal].path, dir + latin1("bumps.png")) << "height map";
    // A path from the file system's root is looked up beside the model.
    EXPECT_EQ(skin.textureSlots[Material::Specular].path, dir + latin1("spec.CAF"));
    EXPECT_TRUE(skin.textureSlots[Material::Specular].isSequence);
    EXPECT_TRUE(skin.textureSlots[Material::Reflection].path.isEmpty());
    // The opacity of 0.5 is kept in its own field and is not multiplied into the colour, so alpha
    // stays 1.
    expectColor(skin.diffuseColor, 0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_FLOAT_EQ(skin.opacity, 0.5f);
    EXPECT_FLOAT_EQ(skin.shininess, 0.01f) << "the library's shininess 0 is raised";

    const Material& normals = model->materials()[size_t(materialIndex(*model, "normals"))];
    EXPECT_EQ(normals.textureSlots[Material::Normal].path, dir + latin1("nrm.png"))
        << "a normal map wins over the height map";

    // Without model textures every path is dropped, the rest stays.
    const auto untextured =
        EkLoadTestModel(folder + "/materials.obj", CEkStoryboard3DModel::NoModelTextures);
    for (const Material& material : untextured->materials())
        for (const SEkStoryboard3DSceneTextureSlot& slot : material.textureSlots)
            EXPECT_TRUE(slot.path.isEmpty());
    // The index was looked up in the first model; it holds here too because the same file loads
    // with the same material order whatever the flags.
    EXPECT_FLOAT_EQ(untextured->materials()[size_t(materialIndex(*model, "skin"))].opacity, 0.5f);
}

// The companion file's objects replace a material's textures as a whole and
// its other values key by key; the first object of an index counts, and
// entries that are no objects or empty objects count for nothing.
TEST(EkStoryboard3DModelMaterials, CompanionOverridesByIndex)
{
    const std::string fixtures = EkWriteModelFixtures();
    // Works on a copy in a folder of its own, so the companion file written below does not change
    // the materials of other tests that load the shared fixture.
    const fs::path folder = fs::path(EkTestFolder()) / "companion-materials";
    fs::create_directories(folder);
    for (const char* name : {"materials.obj", "materials.mtl"})
        fs::copy_file(fs::path(fixtures) / name, folder / name,
                      fs::copy_options::overwrite_existing);
    const std::string path = (folder / "materials.obj").string();
    // Loaded just to learn the indices, because the companion file addresses materials by number
    // and the importer decides the order.
    const auto probe = EkLoadTestModel(path);
    const int skin = materialIndex(*probe, "skin");
    const int plain = materialIndex(*probe, "plain");
    ASSERT_GE(skin, 0);
    ASSERT_GE(plain, 0);
    // The companion's name is the full model name plus .json, here materials.obj.json. The stream
    // is a temporary, so the file is flushed and closed at the end of this statement, before the
    // model is loaded again. The four backslashes become two in the JSON text and one in the
    // parsed path, which must come out as a forward slash.
    std::ofstream(path + ".json")
        << "{\"materials\": [5, \"text\", {\"index\": " << skin << ", \"shininess\": 7},"
        << " {\"index\": " << skin << ", \"shininess\": 99}, {},"
        << " {\"index\": " << plain
        << ", \"diffuseTexture\": \"seq\\\\face.caf\", \"normalTexture\": \"\","
        << " \"diffuseColor\": \"0.1,0.2,0.3,0.4\", \"opacity\": 0.25,"
        << " \"shininess\": \"shiny\"}]}";
    const auto model = EkLoadTestModel(path);
    ASSERT_NE(model->aiScene(), nullptr);

    const Material& onlyShininess = model->materials()[size_t(skin)];
    for (const SEkStoryboard3DSceneTextureSlot& slot : onlyShininess.textureSlots)
        EXPECT_TRUE(slot.path.isEmpty()) << "an override object drops the model's textures";
    // Two objects name this index, with 7 and 99; the earlier one counts. Colour and opacity have
    // no key in it and so keep the library's values.
    EXPECT_FLOAT_EQ(onlyShininess.shininess, 7.0f);
    expectColor(onlyShininess.diffuseColor, 0.5f, 0.25f, 0.125f, 1.0f);
    EXPECT_FLOAT_EQ(onlyShininess.opacity, 0.5f);

    const Material& textured = model->materials()[size_t(plain)];
    EXPECT_EQ(textured.textureSlots[Material::Diffuse].path,
              EkModelText(folder.string() + "/seq/face.caf"));
    EXPECT_TRUE(textured.textureSlots[Material::Diffuse].isSequence);
    EXPECT_TRUE(textured.textureSlots[Material::Normal].path.isEmpty());
    expectColor(textured.diffuseColor, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_FLOAT_EQ(textured.opacity, 0.25f);
    // The text "shiny" reads as 0, and 0 is then raised to the minimum of 0.01, just as a library
    // shininess of 0 is.
    EXPECT_FLOAT_EQ(textured.shininess, 0.01f) << "a shininess that is no number is 0";
}

// Properties only binary formats carry: decal and mirror map modes,
// reflection maps with their reflectivity, drive-letter paths, no shininess.
TEST(EkStoryboard3DModelMaterials, ExactPropertiesOfABinaryModel)
{
    SEkExactMaterials scene;
    aiMaterial* bare = scene.add();
    const aiColor4D ambient(0.2f, 0.3f, 0.4f, 0.5f);
    bare->AddProperty(&ambient, 1, AI_MATKEY_COLOR_AMBIENT);
    aiMaterial* mapped = scene.add();
    // Drive and folders are dropped and the file is expected beside the model: D:\maps\wood.png
    // becomes wood.png in the test folder. Relative paths such as tex/skin.png keep their folder.
    SEkExactMaterials::texture(mapped, aiTextureType_DIFFUSE, "D:\\maps\\wood.png",
                               aiTextureMapMode_Decal, aiTextureMapMode_Mirror);
    SEkExactMaterials::texture(mapped, aiTextureType_REFLECTION, "env.png");
    SEkExactMaterials::texture(mapped, aiTextureType_SPECULAR, "shine.png");
    const float reflectivity = 0.4f;
    mapped->AddProperty(&reflectivity, 1, AI_MATKEY_REFLECTIVITY);
    // An explicit 0 is not the same as no property: this material ends at 0.01, the bare one at
    // the default of 20.
    const float shininess = 0.0f;
    mapped->AddProperty(&shininess, 1, AI_MATKEY_SHININESS);
    aiMaterial* listed = scene.add();
    SEkExactMaterials::texture(listed, aiTextureType_REFLECTION, "sky.png");
    listed->AddProperty(&reflectivity, 1, AI_MATKEY_REFLECTIVITY);
    const std::string path = scene.write(EkTestFolder() + "/exact.assbin");

    // The first option text pairs a texture's file name with a reflectivity. It names sky.png, so
    // env.png on the second material keeps the model's 0.4.
    const CEkStoryboard3DModel::Options options{latin1("sky.png,0.75"), CEkString()};
    CEkStoryboard3DModel model(EkModelText(path), &options, 0);
    ASSERT_NE(model.aiScene(), nullptr);
    ASSERT_EQ(model.materials().size(), 3u);
    const CEkString dir = EkModelText(EkTestFolder() + "/");

    const Material& defaults = model.materials()[0];
    EXPECT_FLOAT_EQ(defaults.shininess, 20.0f) << "no shininess property";
    EXPECT_FLOAT_EQ(defaults.opacity, 1.0f);
    expectColor(defaults.diffuseColor, 1, 1, 1, 1);
    // The ambient alpha of 0.5 is not carried over; the record holds 1.
    expectColor(defaults.ambientColor, 0.2f, 0.3f, 0.4f, 1.0f);
    expectColor(defaults.emissiveColor, 0, 0, 0, 1);

    const Material& textures = model.materials()[1];
    EXPECT_EQ(textures.textureSlots[Material::Diffuse].path, dir + latin1("wood.png"));
    EXPECT_EQ(textures.textureSlots[Material::Diffuse].mapModeU, aiTextureMapMode_Decal);
    EXPECT_EQ(textures.textureSlots[Material::Diffuse].mapModeV, aiTextureMapMode_Mirror);
    // No map mode was written for this texture, and 0 is aiTextureMapMode_Wrap.
    EXPECT_EQ(textures.textureSlots[Material::Specular].mapModeU, 0);
    EXPECT_EQ(textures.textureSlots[Material::Reflection].path, dir + latin1("env.png"));
    EXPECT_FLOAT_EQ(textures.textureSlots[Material::Reflection].reflectivity, 0.4f);
    // The material has one reflectivity, but it is applied to the reflection slot; the diffuse
    // slot stays at 1.
    EXPECT_FLOAT_EQ(textures.textureSlots[Material::Diffuse].reflectivity, 1.0f);
    EXPECT_FLOAT_EQ(textures.shininess, 0.01f);
    // The layer's "reflectivity" text wins over the model's value.
    EXPECT_FLOAT_EQ(model.materials()[2].textureSlots[Material::Reflection].reflectivity, 0.75f);
}

// The first key of the material info that prefixes the model's name up to
// its first dot decides, with or without an override for the index.
TEST(EkStoryboard3DModelMaterials, MaterialInfoOverridesByModelNamePrefix)
{
    SEkExactMaterials scene;
    SEkExactMaterials::texture(scene.add(), aiTextureType_NORMALS, "n.png", aiTextureMapMode_Clamp);
    // The part of the name up to the first dot is "face", so "fa" and "f" are prefixes of it and
    // "face.mask" is not.
    const auto model = EkLoadTestModel(scene.write(EkTestFolder() + "/face.mask.assbin"));
    ASSERT_NE(model->aiScene(), nullptr);

    Material output;
    // Neither a null info nor an empty one is an error: the lookup reports that there is no
    // override.
    EXPECT_FALSE(model->findMaterialOverride(nullptr, 0, &output));
    auto* info = new CEkStoryboard3DMaterialInfo;
    EXPECT_FALSE(model->findMaterialOverride(info, 0, &output));

    SEkMaterialTextureSet set;
    set.diffuseTexture = latin1("skins/a.CAF");
    set.normalTexture = latin1("skins/n.png");
    set.reflectivity = 0.3f;
    set.diffuseColor = {0.5f, 0.5f, 0.5f, 1.0f};
    set.shininess = 3.0f;
    set.opacity = 0.6f;
    info->materials()[latin1("face.mask")][0] = set; // longer than the base name "face"
    EXPECT_FALSE(model->findMaterialOverride(info, 0, &output));
    info->materials()[latin1("fa")][0] = set;
    ASSERT_TRUE(model->findMaterialOverride(info, 0, &output));
    EXPECT_EQ(output.textureSlots[Material::Diffuse].path, latin1("skins/a.CAF"))
        << "used as given";
    EXPECT_TRUE(output.textureSlots[Material::Diffuse].isSequence);
    EXPECT_EQ(output.textureSlots[Material::Normal].mapModeU, aiTextureMapMode_Clamp)
        << "map modes of the model's own material";
    EXPECT_FLOAT_EQ(output.textureSlots[Material::Reflection].reflectivity, 0.3f);
    EXPECT_FLOAT_EQ(output.textureSlots[Material::Normal].reflectivity, 1.0f);
    expectColor(output.diffuseColor, 0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ(output.shininess, 3.0f);
    EXPECT_FLOAT_EQ(output.opacity, 0.6f);
    // The prefix "fa" matches, but its entry holds index 0 alone, so index 1 has no override.
    EXPECT_FALSE(model->findMaterialOverride(info, 1, &output));

    // Another prefix without the index: whichever of the two the info
    // visits first decides.
    info->materials()[latin1("f")][5] = set;
    // "f" also prefixes "face" but carries only index 5. If it is visited first, the search ends
    // there with false and does not go on to "fa". The expected result is therefore read from the
    // container's own visiting order instead of being fixed.
    bool firstHasIndex = false;
    for (const auto& entry : info->materials())
        if (entry.first == latin1("f") || entry.first == latin1("fa")) {
            firstHasIndex = entry.first == latin1("fa");
            break;
        }
    EXPECT_EQ(model->findMaterialOverride(info, 0, &output), firstHasIndex);
    info->release();
}

// Decal has no sampler wrap of its own and clamps to the edge like Clamp; a value outside the
// known modes, here 7, falls back to Repeat.
TEST(EkStoryboard3DSceneLayerInfo, SamplerWrapOfEachMapMode)
{
    const struct {
        int32_t mapMode;
        int32_t wrap;
    } cases[] = {
        {aiTextureMapMode_Wrap, CEkStoryboard3DSceneLayerInfo::Repeat},
        {aiTextureMapMode_Clamp, CEkStoryboard3DSceneLayerInfo::ClampToEdge},
        {aiTextureMapMode_Mirror, CEkStoryboard3DSceneLayerInfo::MirroredRepeat},
        {aiTextureMapMode_Decal, CEkStoryboard3DSceneLayerInfo::ClampToEdge},
        {7, CEkStoryboard3DSceneLayerInfo::Repeat},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkSceneTextureWrap(c.mapMode), c.wrap) << c.mapMode;
}

// A refill is needed when the vertices change on the host, that is when the mesh morphs or is
// skinned without GPU skinning, and the buffer was not created just now. In the last case skinning
// and morphing both ask for one, but a new buffer has already been filled, so the answer is false.
TEST(EkStoryboard3DSceneLayerInfo, RefillOnlyMeshesThatMorphOrSkinOnTheHost)
{
    const struct {
        bool skinned, gpuSkinning, morphs, createdNow, refill;
    } cases[] = {
        {false, false, false, false, false}, {true, true, false, false, false},
        {true, false, false, false, true},   {false, false, true, false, true},
        {true, true, true, false, true},     {true, false, true, true, false},
    };
    for (const auto& c : cases) {
        SEk3DVertexBufferDescriptor mesh;
        mesh.skinned = c.skinned;
        mesh.gpuSkinning = c.gpuSkinning;
        mesh.hasMorphTargets = c.morphs;
        EXPECT_EQ(EkSceneMeshNeedsVertexRefill(mesh, c.createdNow), c.refill)
            << c.skinned << c.gpuSkinning << c.morphs << c.createdNow;
    }
}

// Every mesh the model emits becomes a layer of its material; in a scene
// without model textures all show the untextured-scene image.
TEST(EkStoryboard3DSceneLayerInfo, MeshLayersOfTheEmittedMeshes)
{
    const std::string folder = EkWriteModelFixtures();
    // The flags decide which textures the model reports; the layer checks in the loop are the same
    // for both runs, and the untextured image is applied in the second.
    for (const uint32_t flags : {0u, uint32_t(CEkStoryboard3DModel::NoModelTextures)}) {
        SCOPED_TRACE(flags);
        const auto model = EkLoadTestModel(folder + "/materials.obj", flags);
        ASSERT_NE(model->aiScene(), nullptr);
        std::vector<std::unique_ptr<CEkStoryboard3DSceneLayerInfo>> layers;
        SEk3DVertexBufferDescriptor gpuMesh;
        // Set to a recognisable value so that the check of vertexAttributes() shows it was passed
        // through from the descriptor.
        gpuMesh.attributes = 3;
        // Runs during update(), once per emitted mesh, and collects into the local vector by
        // reference. The layer time of 40 differs from the 0 given to update(), so the later check
        // proves it comes from the constructor argument.
        const auto addLayer = [&](void*, const SEkStoryboard3DMeshDrawRequest& request) {
            layers.push_back(
                std::make_unique<CEkStoryboard3DSceneLayerInfo>(nullptr, 40.0, request, gpuMesh));
            // Tangents are needed just for normal mapping, so the answer must follow whether the
            // normal slot has a path. Without model textures that path is empty and no tangents
            // are asked for.
            EXPECT_EQ(EkSceneMeshNeedsTangents(request.material),
                      !request.material.textureSlots[Material::Normal].path.isEmpty());
        };
        model->update(nullptr, CEkMatrix4x4(), CEkString(), 0.0, 0.0, nullptr, nullptr, nullptr,
                      nullptr, nullptr, addLayer);
        ASSERT_EQ(layers.size(), model->meshes().size());
        // Borrowed pointers in the form EkApplyUntexturedSceneTexture takes; the layers stay owned
        // by the unique_ptrs above, which must outlive this list.
        std::vector<CEkStoryboard3DSceneLayerInfo*> added;
        for (const auto& layer : layers) {
            EXPECT_TRUE(layer->valid);
            EXPECT_EQ(layer->geometryType(), 6);
            EXPECT_EQ(layer->topology(), 0u);
            EXPECT_EQ(layer->vertexAttributes(), 3u);
            EXPECT_DOUBLE_EQ(layer->time, 40.0);
            // The mesh's material index selects the record the layer should have copied its path,
            // wrap and opacity from. In the untextured run both paths are empty and still have to
            // match.
            const Material& material = model->materials()[layer->sceneMesh->aiMesh->mMaterialIndex];
            EXPECT_EQ(layer->textureSlots[Material::Diffuse].path,
                      material.textureSlots[Material::Diffuse].path);
            EXPECT_EQ(layer->textureSlots[Material::Diffuse].wrapS,
                      EkSceneTextureWrap(material.textureSlots[Material::Diffuse].mapModeU));
            EXPECT_FLOAT_EQ(layer->opacity, material.opacity);
            std::vector<SEk3DGeometryInstance> subObjects;
            layer->appendSubObjects(subObjects);
            ASSERT_EQ(subObjects.size(), 1u);
            EXPECT_TRUE(subObjects[0].modelMatrix.isIdentity());
            added.push_back(layer.get());
        }
        if (flags & CEkStoryboard3DModel::NoModelTextures) {
            // Applied after the loop above, because it replaces the diffuse paths that loop
            // compares with the model's own.
            EkApplyUntexturedSceneTexture(added, latin1("/res/plain.CAF"));
            for (const CEkStoryboard3DSceneLayerInfo* layer : added) {
                EXPECT_EQ(layer->textureSlots[Material::Diffuse].path, latin1("/res/plain.CAF"));
                EXPECT_TRUE(layer->textureSlots[Material::Diffuse].isSequence);
            }
        }
    }
}
