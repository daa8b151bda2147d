#include "engine/project/EkImageSequenceStoryboard.h"

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// Every element of a description with its attributes, in document order, as
// the engine's XML reader reads them.
using Element = std::pair<std::string, std::map<std::string, std::string>>;

std::vector<Element> parsed(const CEkString& description)
{
    std::vector<Element> elements;
    CEkXmlStreamReader reader(description);
    while (!reader.atEnd())
        if (reader.readNext() == CEkXmlStreamReader::StartElement) {
            Element element{reader.name().toString().toUtf8().constData(), {}};
            for (const CEkXmlStreamAttribute& attribute : reader.attributes())
                element.second[attribute.name().toString().toUtf8().constData()] =
                    attribute.value().toString().toUtf8().constData();
            elements.push_back(element);
        }
    EXPECT_EQ(reader.error(), CEkXmlStreamReader::ErrorNone) << description.toUtf8().constData();
    return elements;
}

class EkImageSequenceStoryboardTest : public testing::Test {
protected:
    void SetUp() override { effects.registerIn(&context); }
    void TearDown() override
    {
        for (CEkAppFxInstance* fx : built) {
            fx->releaseEngineEffects(nullptr);
            fx->release();
        }
    }

    // The overlay's instance, owned by the test; null when none was built.
    CEkAppFxInstance* build(const std::string& path, int width, int height, float opacity,
                            int corner)
    {
        CEkAppFxInstance* made = reinterpret_cast<CEkAppFxInstance*>(this);
        buildImageSequenceStoryboard(&context, 1280, 720, CEkString(path.c_str()), width, height,
                                     opacity, corner, 20, 10, &made);
        if (made)
            built.push_back(made);
        return made;
    }
    static std::vector<Element> description(CEkAppFxInstance* fx)
    {
        return parsed(fx->getStringVal("Description String"));
    }

    EkProjTestFxRegistry effects;
    EkProjTestContext context;
    std::vector<CEkAppFxInstance*> built;
    const EkProjTestMedia& files = EkProjTestMedia::instance();
};

} // namespace

TEST_F(EkImageSequenceStoryboardTest, PlacesTheImageInACornerOfTheScene)
{
    const std::string png = files.imageOf(200, 100);
    CEkAppFxInstance* fx = build(png, 0, 0, 0.5f, 0);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->getDescriptor()->getName(), CEkByteArray("Storyboard"));
    EXPECT_EQ(fx->getFloatVal("Track Opacity"), 0.5);
    EXPECT_EQ(fx->getStringVal("Resource Dir").toUtf8().constData(), png.substr(0, png.rfind('/')));
    const std::vector<Element> expected{
        {"storyboard", {{"sceneWidth", "1280"}, {"sceneHeight", "720"}}},
        {"track",
         {{"source", "still200x100.png"},
          {"width", "200"},
          {"height", "100"},
          {"clipStart", "0"},
          {"clipDuration", "1000"},
          {"repeat", "true"}}},
        {"effect", {{"name", "transform"}}},
        {"param", {{"name", "transX"}, {"value", "520"}}},
        {"param", {{"name", "transY"}, {"value", "300"}}}};
    EXPECT_EQ(description(fx), expected);

    // Corners: 1 mirrors x, 2 both, 3 y; others keep both.
    const std::map<int, std::pair<std::string, std::string>> corners{
        {1, {"-520", "300"}}, {2, {"-520", "-300"}}, {3, {"520", "-300"}}, {7, {"520", "300"}}};
    for (const auto& corner : corners) {
        const std::vector<Element> placed = description(build(png, 0, 0, 1.0f, corner.first));
        EXPECT_EQ(placed[3].second.at("value"), corner.second.first) << corner.first;
        EXPECT_EQ(placed[4].second.at("value"), corner.second.second) << corner.first;
    }
}

TEST_F(EkImageSequenceStoryboardTest, SizesOpacitiesAndAssetNames)
{
    const std::string png = files.imageOf(200, 100);
    struct Case {
        int width, height;
        std::string shownWidth, shownHeight, transX;
    };
    for (const Case& c : {Case{300, 0, "300", "150", "470"}, Case{0, 50, "100", "50", "570"},
                          Case{64, 64, "64", "64", "588"}}) {
        const std::vector<Element> read = description(build(png, c.width, c.height, 1.0f, 0));
        EXPECT_EQ(read[1].second.at("width"), c.shownWidth);
        EXPECT_EQ(read[1].second.at("height"), c.shownHeight);
        EXPECT_EQ(read[3].second.at("value"), c.transX);
    }
    EXPECT_EQ(build(png, 0, 0, 1.7f, 0)->getFloatVal("Track Opacity"), 1.0);
    EXPECT_EQ(build(png, 0, 0, -0.2f, 0)->getFloatVal("Track Opacity"), 0.0);

    // Packaged assets keep their prefix as the resource folder.
    SEkAVFileInfo image;
    image.mediaType = EkAVFileTypeImage;
    image.videoStreamInfo.width = 40;
    image.videoStreamInfo.height = 20;
    context.seedFileInfo("assets:/logo.png", image);
    CEkAppFxInstance* asset = build("assets:/logo.png", 0, 0, 1.0f, 0);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->getStringVal("Resource Dir"), CEkString("assets:"));
    EXPECT_EQ(description(asset)[1].second.at("source"), "logo.png");
}

TEST_F(EkImageSequenceStoryboardTest, RefusesWhatIsNoImage)
{
    const std::string folder = EkFreshTestFolder();
    const std::string caf = folder + "/broken.caf";
    std::ofstream(caf) << "not a caf sequence";
    for (const std::string& path : {files.video(), caf, folder + "/missing.png"})
        EXPECT_EQ(build(path, 0, 0, 1.0f, 0), nullptr) << path;
    // A storyboard effect the registry lacks.
    context.videoFx.erase("Storyboard");
    EXPECT_EQ(build(files.imageOf(200, 100), 0, 0, 1.0f, 0), nullptr);
}
