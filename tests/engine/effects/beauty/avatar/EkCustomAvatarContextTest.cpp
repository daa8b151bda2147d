// The custom avatar context: part and material slots shared through the
// effect's registries, the hair and hat variants, the assembled scene text
// and the material files.
#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Description and material files are written to a fresh folder, named in the settings, and loaded
// by a real avatar context through updateFromSettings. Loaded objects live in two registries that
// belong to a stand-alone owner, which lets the tests read use counts and see what a context takes
// and gives back. The other tests look at what the context derives from its slots: chosen file
// variants, scene text and merged materials. Slots are filled through the settings first, since
// the context reads them during the update.
void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The id serves twice, as the layer id that the tests look for in the scene text and as the stem
// of the model file name.
std::string partXml(const std::string& id)
{
    return "<storyboard3d><objectTable><layer id='" + id +
           "' geometryType='geometryLoader'><geometryParamSet><param name='modelFile' "
           "value='" +
           id + ".fbx'/></geometryParamSet></layer></objectTable></storyboard3d>";
}

// An effect's side of the context without an embedded storyboard.
class SOwner : public IEkCustomAvatarOwner {
public:
    // Contexts updated with the same owner count their uses in these same registries, which is how
    // sharing between two contexts becomes visible.
    std::shared_ptr<EkCustomAvatarPartRegistry> parts =
        std::make_shared<EkCustomAvatarPartRegistry>();
    std::shared_ptr<EkCustomAvatarMaterialRegistry> materials =
        std::make_shared<EkCustomAvatarMaterialRegistry>();
    CEkStoryboard3dAbstractorScene light, camera;

    std::shared_ptr<EkCustomAvatarPartRegistry> partRegistry() override { return parts; }
    std::shared_ptr<EkCustomAvatarMaterialRegistry> materialRegistry() override
    {
        return materials;
    }
    CEkStoryboard3dAbstractorScene* lightDescription() override { return &light; }
    CEkStoryboard3dAbstractorScene* cameraDescription() override { return &camera; }
    IEkVideoEffect* embeddedStoryboard() override { return nullptr; }
};

// The context comes from the effect's descriptor, as the concrete type is needed for its slot
// queries. The owner is a fixture member, so its registries outlive the context that TearDown
// releases.
class EkCustomAvatarContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Creating the descriptor by name depends on this registration.
        EkRegisterBuiltinEffectsOnce();
        ASSERT_EQ(EkCreateVideoEffectDescriptor("custom avatar", &m_descriptor), EkOk);
        IEkEffectContext* made = nullptr;
        ASSERT_EQ(m_descriptor->CreateContext(false, &made), EkOk);
        m_context = dynamic_cast<CEkCustomAvatarContext*>(made);
        ASSERT_TRUE(m_context);
        ASSERT_EQ(m_descriptor->CreateSettings(&m_settings), EkOk);
        m_folder = EkFreshTestFolder();
    }
    // ReleaseResources gives the shared parts and materials back before the context itself goes. A
    // test may have called it already, so a second call has to be harmless.
    void TearDown() override
    {
        if (m_context) {
            m_context->ReleaseResources();
            m_context->Release();
        }
        if (m_settings)
            m_settings->Release();
        if (m_descriptor)
            m_descriptor->Release();
    }
    // Uses the folder as it is at the time of the call, so a path made before m_folder changes
    // keeps pointing to the old one.
    CEkString path(const std::string& name) const
    {
        return CEkString((m_folder + "/" + name).c_str());
    }
    // An empty name empties the slot. It must not go through path(), which would turn it into the
    // folder's own path with a slash.
    void setPart(int32_t slot, const std::string& name)
    {
        m_settings->SetStringVal(CEkCustomAvatarContext::partParam(slot),
                                 name.empty() ? CEkString() : path(name));
    }
    void setMaterial(int32_t slot, const std::string& name)
    {
        m_settings->SetStringVal(CEkCustomAvatarContext::materialParam(slot), path(name));
    }
    bool update()
    {
        // Starts as true, so that a false result can only have been written by the update.
        bool changed = true;
        m_context->updateFromSettings(&m_owner, m_settings, &changed);
        return changed;
    }

    IEkEffectDescriptor* m_descriptor = nullptr;
    CEkCustomAvatarContext* m_context = nullptr;
    IEkEffectSettings* m_settings = nullptr;
    SOwner m_owner;
    std::string m_folder;
};

// An update must take a use when a slot's path changes and not when it stays, otherwise repeated
// rendering would raise the counts and the files would never be given back.
TEST_F(EkCustomAvatarContextTest, UnchangedParametersChangeNoUseCount)
{
    writeFile(m_folder + "/face.xml", partXml("face"));
    writeFile(m_folder + "/body.xml", partXml("body"));
    writeFile(m_folder + "/m.json", R"({"materials": [{"index": 0}]})");
    setPart(0, "face.xml");
    setPart(1, "body.xml");
    setMaterial(0, "m.json");
    EXPECT_TRUE(update());
    EXPECT_EQ(m_owner.parts->useCount(path("face.xml")), 1);
    EXPECT_EQ(m_owner.materials->useCount(path("m.json")), 1);
    const std::string scene = m_context->sceneDescription().constData();
    // The part was written with single quotes and is found with double ones, so the scene text is
    // written anew from the parsed parts and not pasted together.
    EXPECT_NE(scene.find("id=\"face\""), std::string::npos) << scene;
    // Parts follow their slot order: slot 0 is the face, slot 1 the body.
    EXPECT_LT(scene.find("id=\"face\""), scene.find("id=\"body\"")) << scene;

    EXPECT_FALSE(update());
    EXPECT_EQ(m_owner.parts->useCount(path("face.xml")), 1);
    EXPECT_EQ(m_owner.parts->useCount(path("body.xml")), 1);
    EXPECT_EQ(m_owner.materials->useCount(path("m.json")), 1);

    // A second context of the same files shares them.
    IEkEffectContext* second = nullptr;
    ASSERT_EQ(m_descriptor->CreateContext(false, &second), EkOk);
    static_cast<CEkCustomAvatarContext*>(second)->updateFromSettings(&m_owner, m_settings);
    // Two contexts, one registry entry: the count for the path goes from 1 to 2, and back to 1
    // once the second context releases its resources.
    EXPECT_EQ(m_owner.parts->useCount(path("face.xml")), 2);
    second->ReleaseResources();
    second->Release();
    EXPECT_EQ(m_owner.parts->useCount(path("face.xml")), 1);

    // One slot emptied gives back its part only; cleanup gives back all.
    setPart(1, "");
    EXPECT_TRUE(update());
    // A path that is no longer registered reads as a count of 0.
    EXPECT_EQ(m_owner.parts->useCount(path("body.xml")), 0);
    EXPECT_EQ(m_owner.parts->useCount(path("face.xml")), 1);
    m_context->ReleaseResources();
    EXPECT_EQ(m_owner.parts->size(), 0);
    EXPECT_EQ(m_owner.materials->size(), 0);
    EXPECT_TRUE(m_context->sceneDescription().isEmpty());
}

// The two variants belong together, so one of them alone is not enough: with hair_with_hat.fbx but
// no hat_with_hair.fbx, both slots keep their plain files. An empty hat slot also keeps the plain
// hair, even though both variant files exist.
TEST_F(EkCustomAvatarContextTest, HairAndHatVariantsOnlyWhenBothExist)
{
    const struct {
        const char* what;
        bool hairVariant, hatVariant, hat;
        const char* hairUsed;
        const char* hatUsed;
    } cases[] = {
        {"both variants", true, true, true, "hair_with_hat.fbx", "hat_with_hair.fbx"},
        {"hair variant only", true, false, true, "hair.fbx", "hat.fbx"},
        {"hat variant only", false, true, true, "hair.fbx", "hat.fbx"},
        {"no hat", true, true, false, "hair.fbx", ""},
    };
    for (const auto& c : cases) {
        // A new folder per case keeps variant files of the case before from being found. The
        // context is the same throughout, so each update also replaces the previous case's parts.
        m_folder = EkFreshTestFolder();
        for (const char* name : {"hair.fbx", "hat.fbx"})
            writeFile(m_folder + "/" + name, "<storyboard3d/>");
        if (c.hairVariant)
            writeFile(m_folder + "/hair_with_hat.fbx", "<storyboard3d/>");
        if (c.hatVariant)
            writeFile(m_folder + "/hat_with_hair.fbx", "<storyboard3d/>");
        setPart(2, "hair.fbx");
        setPart(3, c.hat ? "hat.fbx" : "");
        update();
        EXPECT_EQ(m_context->partPath(2), path(c.hairUsed)) << c.what;
        // An empty hatUsed stands for an empty slot and is compared with an empty string instead
        // of a path.
        EXPECT_EQ(m_context->partPath(3), *c.hatUsed ? path(c.hatUsed) : CEkString()) << c.what;
    }
}

// A missing key and a key of the wrong type differ: the first keeps the default, such as a
// shininess of 20, the second reads as 0 or empty. Of two materials with one index the first
// stays, and list elements without an index, or that are not objects, are skipped.
TEST_F(EkCustomAvatarContextTest, MaterialFilesFirstIndexWinsAndDefaultsStay)
{
    writeFile(m_folder + "/D/skin.json", R"({"materials": [
        {"index": 2, "diffuseTexture": "skin.png"},
        {"index": 2, "name": "loses"},
        {"name": "no index"},
        {},
        "text"]})");
    writeFile(m_folder + "/D/colors.json", R"({"materials": [
        {"index": 1, "diffuseColor": "0.5,0.5,0.5", "specularColor": "1,,0.25",
         "ambientColor": 7, "shininess": "high", "opacity": 0.5, "index2": 1},
        {"index": 4.5, "normalTexture": "../outside.png", "reflectionTexture": 3}]})");
    setMaterial(0, "D/skin.json");
    setMaterial(1, "D/colors.json");
    // The capture has to exist before the update, which is when the refusal is logged.
    EkLogCapture log;
    update();
    const SEkCustomAvatarMaterialSet* skin = m_context->materialSet(0);
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->materials.size(), 1u);
    const SEkMaterialTextureSet& two = skin->materials.at(2);
    // Texture names are resolved against the folder of the material file, here D, not against the
    // test folder.
    EXPECT_EQ(two.diffuseTexture, path("D/skin.png"));
    // Empty because the first material with index 2 has no name; the later one's name is not
    // merged into it.
    EXPECT_TRUE(two.name.isEmpty());
    EXPECT_EQ(two.specularColor.alpha, 1.0f);
    EXPECT_EQ(two.shininess, 20.0f);
    EXPECT_EQ(two.opacity, 1.0f);

    const SEkCustomAvatarMaterialSet* colors = m_context->materialSet(1);
    ASSERT_TRUE(colors);
    const SEkMaterialTextureSet& one = colors->materials.at(1);
    EXPECT_EQ(one.diffuseColor.red, 0.5f);
    EXPECT_EQ(one.diffuseColor.blue, 0.5f);
    // Three components leave alpha at 0, while a colour whose key is absent keeps an alpha of 1,
    // as checked above for the skin file.
    EXPECT_EQ(one.diffuseColor.alpha, 0.0f);
    EXPECT_EQ(one.specularColor.red, 1.0f);
    EXPECT_EQ(one.specularColor.green, 0.25f); // the empty part is skipped
    EXPECT_EQ(one.ambientColor.alpha, 0.0f);   // not a string: all 0
    EXPECT_EQ(one.shininess, 0.0f);            // not a number: 0
    EXPECT_EQ(one.opacity, 0.5f);
    // An index that is not an integer reads as 0; a texture leaving the
    // package folder is refused.
    const SEkMaterialTextureSet& zero = colors->materials.at(0);
    EXPECT_TRUE(zero.normalTexture.isEmpty());
    EXPECT_TRUE(zero.reflectionTexture.isEmpty());
    EXPECT_TRUE(log.contains("leads out of its folder")) << log.text();

    // Both sets are in the material info under their base names.
    ASSERT_TRUE(m_context->materialInfo());
    // The key is the file name without folder and extension: D/skin.json becomes skin.
    EXPECT_EQ(m_context->materialInfo()->materials().count(CEkString("skin")), 1u);
    EXPECT_EQ(m_context->materialInfo()->materials().count(CEkString("colors")), 1u);
}

// Files from different folders with the same base name end up under one key. Index 0 is in both,
// and slot 0 wins over slot 4; indices 1 and 3 are in one file each, so 3 materials remain.
TEST_F(EkCustomAvatarContextTest, SameBaseNameMergesWithTheLowerSlotWinning)
{
    writeFile(m_folder + "/a/hair.json",
              R"({"materials": [{"index": 0, "name": "first"}, {"index": 1, "name": "one"}]})");
    writeFile(m_folder + "/b/hair.json",
              R"({"materials": [{"index": 0, "name": "second"}, {"index": 3, "name": "three"}]})");
    setMaterial(0, "a/hair.json");
    setMaterial(4, "b/hair.json");
    update();
    const auto& merged = m_context->materialInfo()->materials().at(CEkString("hair"));
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged.at(0).name, CEkString("first"));
    EXPECT_EQ(merged.at(3).name, CEkString("three"));
}

// A failed load still fills the slot and takes a use, so that giving it back later stays balanced.
// The empty set adds no name to the material info.
TEST_F(EkCustomAvatarContextTest, UnreadableFilesLeaveEmptyObjectsThatStillCount)
{
    writeFile(m_folder + "/bad.json", "not json");
    setMaterial(2, "bad.json");
    // This file is deliberately not written.
    setPart(0, "missing.xml");
    EkLogCapture log;
    EXPECT_TRUE(update());
    EXPECT_TRUE(log.contains("Custom avatar material file: " + m_folder + "/bad.json is invalid!"))
        << log.text();
    EXPECT_TRUE(log.contains("Failed to open custom avatar description file")) << log.text();
    ASSERT_TRUE(m_context->materialSet(2));
    EXPECT_TRUE(m_context->materialSet(2)->materials.empty());
    EXPECT_EQ(m_owner.materials->useCount(path("bad.json")), 1);
    EXPECT_EQ(m_owner.parts->useCount(path("missing.xml")), 1);
    EXPECT_TRUE(m_context->materialInfo()->materials().empty());
}

// Empty pieces are skipped and do not hold a place, so ",,0.5" puts 0.5 into red. Spaces around a
// number are ignored, a fifth number is dropped, and components not given are 0, alpha included.
TEST(EkCustomAvatarMaterialColorTest, UpToFourComponents)
{
    const struct {
        const char* text;
        SEkColor color;
    } cases[] = {{"0.5,0.5,0.5", {0.5f, 0.5f, 0.5f, 0.0f}},
                 {"1, 0.25 ,0,1,9", {1.0f, 0.25f, 0.0f, 1.0f}},
                 {"", {0, 0, 0, 0}},
                 {",,0.5", {0.5f, 0, 0, 0}}};
    for (const auto& c : cases) {
        const SEkColor color = EkAvatarMaterialColor(CEkString(c.text));
        EXPECT_EQ(color.red, c.color.red) << c.text;
        EXPECT_EQ(color.green, c.color.green) << c.text;
        EXPECT_EQ(color.blue, c.color.blue) << c.text;
        EXPECT_EQ(color.alpha, c.color.alpha) << c.text;
    }
}

} // namespace
