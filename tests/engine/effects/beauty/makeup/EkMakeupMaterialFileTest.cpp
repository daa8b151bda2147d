// Makeup material files: the JSON value rules, defaults and messages, and
// the material info a 3D layer builds from its material table.
#include "engine/effects/beauty/makeup/EkMakeupMaterialFile.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupTestPackage.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Checks every channel with EXPECT, so one call reports all the channels that differ. Failures
// name the line in this helper, not the caller's.
void expectColor(const SEkColor& color, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(color.red, r);
    EXPECT_FLOAT_EQ(color.green, g);
    EXPECT_FLOAT_EQ(color.blue, b);
    EXPECT_FLOAT_EQ(color.alpha, a);
}

// Each search restarts one character past the last hit, so overlapping hits count too: "aa" occurs
// twice in "aaa".
size_t occurrences(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

TEST(EkMakeupMaterialFileTest, ReadsTheValueRulesOfTheMaterialTable)
{
    SEkMakeupTestPackage package;
    // Each record breaks or meets one rule. The nameless-index record, the empty one and the bare
    // 12 add no key of their own.
    const CEkString file = package.write("m.json", R"({"materials": [
        {"index": 3},
        {"index": 2.5, "name": "half"},
        {"index": 4, "diffuseColor": "1,0,0", "specularColor": [1, 1, 1, 1],
         "ambientColor": "0.5,0.25,0,0.5", "diffuseTexture": "skin.png", "normalTexture": "",
         "shininess": "high", "opacity": 0.25, "reflectivity": 2, "name": 7},
        {"index": 4, "name": "later"},
        {"name": "no index"},
        {},
        12,
        {"index": "2", "emissiveColor": "1,1"}
    ]})");
    // Capturing has to begin before the read, or the warning counted at the end would be missed.
    EkLogCapture log;
    EkMakeupMaterials materials;
    // The last argument is the folder put in front of texture names. No file has to exist under
    // it, because the read only builds paths.
    EkReadMakeupMaterialFile(materials, file, CEkString("F"));

    // An ASSERT, because the at() lookups below need these entries.
    ASSERT_EQ(materials.size(), 3u); // 0 (twice: 2.5 then "2"), 3, 4
    // The record of 3 holds nothing but its index, so every other field shows its default.
    const SEkMaterialTextureSet& defaults = materials.at(3);
    EXPECT_EQ(defaults.index, 3);
    EXPECT_TRUE(defaults.name.isEmpty());
    expectColor(defaults.diffuseColor, 1, 1, 1, 1);
    expectColor(defaults.ambientColor, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(defaults.shininess, 20.0f);
    EXPECT_FLOAT_EQ(defaults.opacity, 1.0f);

    EXPECT_EQ(materials.at(0).name, CEkString("half")); // 2.5 came first; "2" is dropped

    const SEkMaterialTextureSet& read = materials.at(4);
    // Three numbers leave alpha at 0, not at the 1 an absent colour gets.
    expectColor(read.diffuseColor, 1, 0, 0, 0);
    // A JSON array is no colour text: all four channels become 0.
    expectColor(read.specularColor, 0, 0, 0, 0);
    expectColor(read.ambientColor, 0.5f, 0.25f, 0, 0.5f);
    EXPECT_EQ(read.diffuseTexture, CEkString("F/skin.png"));
    // An empty name stays empty and does not turn into the bare folder "F/".
    EXPECT_TRUE(read.normalTexture.isEmpty());
    // A value of the wrong type reads as 0, while an absent one keeps the default of 20.
    EXPECT_FLOAT_EQ(read.shininess, 0.0f);
    EXPECT_FLOAT_EQ(read.opacity, 0.25f);
    // Values above 1 are kept as they are, without clamping.
    EXPECT_FLOAT_EQ(read.reflectivity, 2.0f);
    EXPECT_TRUE(read.name.isEmpty()); // the earlier record of 4 stays, its name not a string

    // Two colours without alpha in one file: one warning.
    EXPECT_EQ(occurrences(log.text(), "has colours without alpha"), 1u) << log.text();
}

// A file that cannot be opened or parsed logs a message. Valid JSON of another shape is passed
// over in silence, and the map stays empty in every case.
TEST(EkMakeupMaterialFileTest, BadFilesLeaveTheMaterialsEmptyWithTheirMessage)
{
    SEkMakeupTestPackage package;
    struct Case {
        const char* name;
        const char* text; // null: the file is missing
        const char* logged;
    };
    const Case cases[] = {
        {"missing", nullptr, "Failed to open makeup material file "},
        {"broken", "{\"materials\": [", " is invalid!"},
        {"no array", "{\"materials\": {\"index\": 1}}", nullptr},
        {"array root", "[{\"index\": 1}]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".json";
        // Without text only the path is formed and nothing is written, which makes the file
        // missing.
        const CEkString file = c.text ? package.write(name, c.text) : package.path(name);
        // A fresh log and map for each case keep one case's message from satisfying or spoiling
        // the next.
        EkLogCapture log;
        EkMakeupMaterials materials;
        EkReadMakeupMaterialFile(materials, file, package.path(""));
        EXPECT_TRUE(materials.empty());
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        }
        else {
            EXPECT_TRUE(log.text().empty()) << log.text();
        }
    }
}

// A refused path empties only its own field: the material itself is still added with its index.
TEST(EkMakeupMaterialFileTest, TexturesOutsideThePackageAreRefused)
{
    SEkMakeupTestPackage package;
    const CEkString file =
        package.write("m.json", R"({"materials": [{"index": 1, "diffuseTexture": "../x.png",
                      "specularTexture": "/etc/passwd", "normalTexture": "a/../n.png"}]})");
    EkLogCapture log;
    EkMakeupMaterials materials;
    EkReadMakeupMaterialFile(materials, file, CEkString("F"));
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_TRUE(materials.at(1).diffuseTexture.isEmpty());
    EXPECT_TRUE(materials.at(1).specularTexture.isEmpty());
    // Going into a and back out ends inside the folder, so the path passes, and it is stored as
    // written, not shortened.
    EXPECT_EQ(materials.at(1).normalTexture, CEkString("F/a/../n.png"));
    EXPECT_TRUE(log.contains("Makeup: path outside the package folder refused: ../x.png"))
        << log.text();
    EXPECT_TRUE(log.contains("refused: /etc/passwd")) << log.text();
}

// The material info of a 3D layer, read through a description.
TEST(EkMakeupMaterialFileTest, ThreeDLayersKeepOneMaterialMapPerModelName)
{
    SEkMakeupTestPackage package;
    package.write("a.json", R"({"materials": [{"index": 1, "name": "a"}]})");
    package.write("b.json", R"({"materials": [{"index": 1, "name": "b"}]})");
    // The model key drops the folder and the last extension only: "other/face.mask.obj" becomes
    // "face.mask". Three of the four rows therefore share one key.
    const CEkString xml = package.write("makeup.xml", R"(<makeup>
        <effect id="lip">
          <effect3D id="plain" source="s.xml"/>
          <effect3D id="table" source="s.xml"><materialTable>
            <material modelFile="face.mask.fbx" source="a.json"/>
            <material modelFile="other/face.mask.obj" source="b.json"/>
            <material modelFile="face.mask.fbx" source="b.json"/>
            <material modelFile="lips.fbx" source="missing.json"/>
          </materialTable></effect3D>
        </effect></makeup>)");
    EkLogCapture log;
    const auto description = SEkMakeupDescription::load(nullptr, xml, 0);
    ASSERT_TRUE(description);
    const SEkMakeupEffect* lip = description->findEffect(CEkString("lip"));
    ASSERT_TRUE(lip);
    ASSERT_EQ(lip->layers.size(), 2u);
    // The unchecked casts here and below hold only while both layers in the XML are effect3D
    // elements.
    const auto& plain = static_cast<const CEkMakeupEffectLayer3D&>(*lip->layers[0]);
    // A layer without a table still gets an info object, with no models in it.
    ASSERT_TRUE(plain.materialInfo);
    EXPECT_TRUE(plain.materialInfo->materials().empty());

    const auto& table = static_cast<const CEkMakeupEffectLayer3D&>(*lip->layers[1]);
    const auto& models = table.materialInfo->materials();
    ASSERT_EQ(models.size(), 2u);
    // The first row of a key wins: both later rows name b.json, yet the material is still "a".
    EXPECT_EQ(models.at(CEkString("face.mask")).at(1).name, CEkString("a"));
    EXPECT_TRUE(models.at(CEkString("lips")).empty()); // listed, its file missing
    EXPECT_TRUE(log.contains("Failed to open makeup material file ")) << log.text();
}

} // namespace
