// Custom avatar descriptions: read as text, merged, written back and read
// again as a 3D scene.
#include "engine/storyboard3d/avatar/EkStoryboard3dAbstractorScene.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard3d/avatar/EkPackagePath.h"
#include "engine/storyboard3d/scene/EkStoryboard3DCamera.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Twelve parts make the ids run into two digits (part10, part11), so the number taken back out of
// an id has to be parsed whole, not as one character. The expected counts below are built from
// this constant.
constexpr int kParts = 12;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// can be opened straight after. An existing file is replaced. A missing folder raises no error
// here: the text is just not written.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string partPath(const std::string& folder, int i)
{
    return folder + "/parts/part" + std::to_string(i) + ".xml";
}

// An avatar package: cameras, lights and twelve part descriptions, each
// part with a camera (dropped: parts give layers only), an animation
// (dropped), an expression (kept) and a repeated parameter (first wins).
std::string writePackage()
{
    const std::string folder = EkFreshTestFolder();
    // The parts folder has to exist before the loop below writes into it, because an output stream
    // does not create folders.
    std::filesystem::create_directories(folder + "/parts");
    // The height of 1080 clashes with the 720 of the light description, so the merged value tells
    // which one won. The near plane of 5 and the fovY of 30 are looked for again in the scene read
    // back. The axis is not among the objects counted after the merge.
    writeFile(folder + "/attachment_camera.xml",
              "<storyboard3d sceneHeight='1080' zBuffer='true'><objectTable>"
              "<camera id='cam' nearPlane='5' selected='true'><paramSet>"
              "<param name='fovY' value='30'/></paramSet></camera>"
              "<axis id='rig'/></objectTable><linkTable/></storyboard3d>");
    // The second light has neither a type nor a parameter set, so a bare object goes through the
    // merge too. The duration of 3000 is checked in the final scene, and viewFrom must be gone
    // from the merged text.
    writeFile(folder + "/attachment_light.xml",
              "<?xml version='1.0'?><storyboard3d sceneHeight='720' duration='3000' "
              "viewFrom='renderCamera'><objectTable>"
              "<light id='key' type='directional'><paramSet><param name='rotY' value='20'/>"
              "</paramSet></light><light id='fill'/></objectTable></storyboard3d>");
    for (int i = 0; i < kParts; ++i) {
        const std::string n = std::to_string(i);
        // transX carries the part's own number, which ties each layer read back to its id. The
        // repeat with 999 would show if a later parameter replaced an earlier one.
        writeFile(partPath(folder, i),
                  "<storyboard3d stretch='true'><objectTable>"
                  "<camera id='partCam" +
                      n +
                      "'/>"
                      "<layer id='part" +
                      n +
                      "' geometryType='geometryLoader' source=':1' "
                      "expectedAR='1v1' textureMappingMode='crop'>"
                      "<paramSet><param name='transX' value='" +
                      n +
                      "'/>"
                      "<param name='transX' value='999'/>"
                      "<param name='opacity' value='expr:0.5*TIME'/>"
                      "<animation paramName='transY'><key time='0' value='1'/></animation>"
                      "</paramSet><geometryParamSet>"
                      "<param name='modelFile' value='mesh" +
                      n +
                      ".cge'/>"
                      "</geometryParamSet></layer></objectTable></storyboard3d>");
    }
    return folder;
}

// Reports a failed open but still returns the object, since gtest's ASSERT macros cannot be used
// in a function that returns a value. The caller therefore goes on with a description that may
// hold no objects. Pass true for layersOnly to keep a part's layers and leave out its cameras.
std::unique_ptr<CEkStoryboard3dAbstractorScene> openDescription(const std::string& path,
                                                                bool layersOnly)
{
    auto description = std::make_unique<CEkStoryboard3dAbstractorScene>();
    EXPECT_TRUE(description->open(CEkString(path.c_str()), layersOnly));
    return description;
}

std::string text(const CEkByteArray& bytes)
{
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

// Follows one avatar through the whole round: separate files, merged objects, XML text, then a
// scene parsed from that text. Values are chosen so that a lost, swapped or wrongly merged one
// changes a number.
TEST(EkStoryboard3dAbstractorScene, MergedAvatarReadsBackAsAValidScene)
{
    const std::string folder = writePackage();
    // The capture starts before the first open, so the empty log expected further down covers
    // opening, merging and writing.
    EkLogCapture log;
    auto light = openDescription(folder + "/attachment_light.xml", false);
    auto camera = openDescription(folder + "/attachment_camera.xml", false);
    // The part descriptions stay alive beside the merged one. Destroying them earlier would drop
    // their hold on the objects and change the reference count checked below.
    std::vector<std::unique_ptr<CEkStoryboard3dAbstractorScene>> parts;
    for (int i = 0; i < kParts; ++i)
        parts.push_back(openDescription(partPath(folder, i), true));

    CEkStoryboard3dAbstractorScene merged;
    // Order matters: the first description to set an attribute keeps it. The light goes first, so
    // sceneHeight stays 720 when the camera file offers 1080, while stretch, which neither of the
    // two sets, still comes in from the parts.
    merged.merge(*light);
    merged.merge(*camera);
    for (const auto& part : parts)
        merged.merge(*part);
    // Two lights, one camera and twelve layers make 15. The axis and the twelve part cameras would
    // raise the count if they were kept.
    ASSERT_EQ(merged.objects.size(), size_t(3 + kParts));
    EXPECT_EQ(*merged.attributes.find(CEkString("sceneHeight")), CEkString("720"));
    EXPECT_EQ(*merged.attributes.find(CEkString("stretch")), CEkString("true"));
    // Shared, not copied: the part description and the merged one hold it.
    EXPECT_EQ(parts[0]->objects[0]->refCount.load(), 2);

    // The checks are plain substring searches, so a name must be absent from the whole text,
    // values included, to count as dropped.
    const std::string xml = text(merged.toXml());
    EXPECT_EQ(xml.find("animation"), std::string::npos);
    EXPECT_EQ(xml.find("viewFrom"), std::string::npos);
    EXPECT_EQ(xml.find("selected"), std::string::npos);
    EXPECT_EQ(xml.find("textureMappingMode"), std::string::npos);
    EXPECT_EQ(xml.find("partCam"), std::string::npos);
    EXPECT_NE(xml.find("expr:0.5*TIME"), std::string::npos);
    EXPECT_NE(xml.find("mesh3.cge"), std::string::npos);
    // What was dropped above was dropped without a message.
    EXPECT_EQ(log.text(), "");

    CEkStoryboard3DSceneEnvironment environment;
    CEkXmlStreamReader reader(merged.toXml());
    // The duration of 5000 passed here gives way to the description's own: durationMs is expected
    // to be 3000.
    std::unique_ptr<CEkStoryboard3DScene> scene(
        EkReadStoryboard3DScene(&environment, reader, 5000.0, false));
    EXPECT_FALSE(scene->isInvalid());
    EXPECT_EQ(scene->objects.size(), size_t(3 + kParts));
    EXPECT_EQ(scene->lights.size(), 2u);
    EXPECT_EQ(scene->layers.size(), size_t(kParts));
    EXPECT_EQ(scene->sceneHeight, 720.0);
    EXPECT_EQ(scene->durationMs, 3000.0);
    // The view camera is the one from the camera description, although neither its selected mark
    // nor viewFrom was written to the text.
    EXPECT_FLOAT_EQ(scene->viewCamera->nearPlane, 5.0f);
    EXPECT_EQ(scene->viewCamera->internalEffect->getFloatParam(CEkString("fovY"), 0, nullptr),
              30.0);
    for (CEkStoryboard3DLayer* layer : scene->layers) {
        // The index comes from the id, not from the position in the list: "part11" without its
        // first four characters is "11", so 11.
        const int i = std::stoi(std::string(layer->id.toUtf8().constData()).substr(4));
        EXPECT_EQ(layer->geometryType, 5) << i;
        // The relative name was joined to the folder of the part's own file, not to the package
        // root: mesh3.cge becomes parts/mesh3.cge under the package folder.
        EXPECT_EQ(layer->geometryEffect->getStringParamAtStart(CEkString("modelFile"), nullptr),
                  CEkString((folder + "/parts/mesh" + std::to_string(i) + ".cge").c_str()));
        EXPECT_EQ(layer->internalEffect->getFloatParam(CEkString("transX"), 0, nullptr), i);
        // The part's animation had the value 1 at time 0, so reading 0 there shows that it is
        // gone.
        EXPECT_EQ(layer->internalEffect->getFloatParam(CEkString("transY"), 0, nullptr), 0.0);
        // The expression is still evaluated after the round trip: 0.5*TIME at time 1.0 gives 0.5.
        // A constant taken from the text could not be told apart at time 0.
        EXPECT_EQ(layer->internalEffect->getFloatParam(CEkString("opacity"), 1.0, nullptr), 0.5);
        EXPECT_FLOAT_EQ(layer->expectedAR, 1.0f);
        EXPECT_EQ(layer->textureMappingMode, 0);
    }
}

// The first toXml fixes the text. A merge after it no longer changes what later calls return, so
// every merge has to come before the first write.
TEST(EkStoryboard3dAbstractorScene, TextIsWrittenOnce)
{
    const std::string folder = writePackage();
    auto light = openDescription(folder + "/attachment_light.xml", false);
    auto part = openDescription(partPath(folder, 1), true);
    CEkStoryboard3dAbstractorScene merged;
    merged.merge(*light);
    const CEkByteArray first = merged.toXml();
    merged.merge(*part);
    EXPECT_EQ(text(merged.toXml()), text(first));
    // Guards the comparison above: two equal texts would prove nothing if the part were already in
    // the first one.
    EXPECT_EQ(text(first).find("part1"), std::string::npos);
}

// Covers descriptions with little or nothing in them: a root without objects, a foreign root, an
// object without an id, and a file that does not exist.
TEST(EkStoryboard3dAbstractorScene, EmptyAndObjectlessDescriptions)
{
    const std::string folder = EkFreshTestFolder();
    writeFile(folder + "/rootOnly.xml", "<storyboard3d sceneHeight='1'/>");
    writeFile(folder + "/noScene.xml", "<other/>");
    writeFile(folder + "/noId.xml",
              "<storyboard3d><objectTable><light type='point'><paramSet/></light>"
              "</objectTable></storyboard3d>");
    EkLogCapture log;
    auto rootOnly = openDescription(folder + "/rootOnly.xml", false);
    auto noScene = openDescription(folder + "/noScene.xml", false);
    EXPECT_TRUE(noScene->objects.empty());

    CEkStoryboard3dAbstractorScene merged;
    merged.merge(*rootOnly);
    // Merging a description without objects brings over nothing, not even its attributes: the
    // sceneHeight of 1 is not taken.
    EXPECT_TRUE(merged.attributes.isEmpty());
    const std::string empty = text(merged.toXml());
    EXPECT_NE(empty.find("<storyboard3d><objectTable/></storyboard3d>"), std::string::npos)
        << empty;

    auto noId = openDescription(folder + "/noId.xml", false);
    EXPECT_TRUE(log.contains("Id is empty!"));
    ASSERT_EQ(noId->objects.size(), 1u);
    EXPECT_TRUE(noId->objects[0]->isIdEmpty());
    const std::string written = text(noId->toXml());
    // An object without an id is kept and written with an empty id attribute. The light's type is
    // not part of the text expected here.
    EXPECT_NE(written.find("<light id=\"\"><paramSet/></light>"), std::string::npos) << written;

    // Clearing first makes sure the message looked for next comes from the failed open.
    log.clear();
    CEkStoryboard3dAbstractorScene missing;
    EXPECT_FALSE(missing.open(CEkString((folder + "/absent.xml").c_str()), false));
    EXPECT_TRUE(log.contains("Failed to open custom avatar description file "));
    EXPECT_TRUE(missing.objects.empty());
}

TEST(EkStoryboard3dAbstractorScene, ModelFileIsRewrittenInGeometryParamsOnly)
{
    const std::string folder = EkFreshTestFolder();
    // The same parameter name stands in both sets, so rewriting by name alone would also change
    // keep.cge.
    writeFile(folder + "/part.xml",
              "<storyboard3d><objectTable><layer id='L' geometryType='geometryLoader'>"
              "<paramSet><param name='modelFile' value='keep.cge'/></paramSet>"
              "<geometryParamSet><param name='modelFile' value='sub/./m.cge'/>"
              "<param name='modelFile' value='second.cge'/></geometryParamSet>"
              "</layer></objectTable></storyboard3d>");
    auto part = openDescription(folder + "/part.xml", true);
    ASSERT_EQ(part->objects.size(), 1u);
    // The cast is right because the file's single object is a layer. The pointer is borrowed and
    // stays valid while the description holds the object.
    auto* layer = static_cast<CEkStoryboard3dAbstractorLayer*>(part->objects[0].get());
    EXPECT_EQ(*layer->params.find(CEkString("modelFile")), CEkString("keep.cge"));
    // The joined path keeps the "./" as written, and the first of the two geometry values wins.
    EXPECT_EQ(*layer->geometryParams.find(CEkString("modelFile")),
              CEkString((folder + "/sub/./m.cge").c_str()));
}

// Fault mended: a package value must not name a file outside the package.
TEST(EkPackagePath, ValuesLeavingTheFolderAreRefused)
{
    // A value may step up as long as it stays under the folder: "a/../b.cge" goes down one and up
    // one, which is accepted, while "a/../../outside.cge" ends one level above and is refused.
    // Accepted values are joined without being shortened.
    const struct {
        const char* value;
        const char* joined; // null: refused
    } kCases[] = {
        {"mesh.cge", "/pkg/mesh.cge"}, {"a/../b.cge", "/pkg/a/../b.cge"},
        {"./x.cge", "/pkg/./x.cge"},   {"", "/pkg/"},
        {"../outside.cge", nullptr},   {"a/../../outside.cge", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const auto& c : kCases) {
        // Each case has its own capture, so a message from a refused value cannot spoil the empty
        // log expected of an accepted one.
        EkLogCapture log;
        const CEkString joined = EkJoinPackagePath(CEkString("/pkg"), CEkString(c.value));
        if (c.joined) {
            EXPECT_EQ(joined, CEkString(c.joined)) << c.value;
            EXPECT_EQ(log.text(), "") << c.value;
        }
        else {
            EXPECT_TRUE(joined.isEmpty()) << c.value;
            EXPECT_TRUE(log.contains(c.value)) << c.value;
        }
    }
}
