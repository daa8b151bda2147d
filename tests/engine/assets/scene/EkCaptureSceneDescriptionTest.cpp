/*
 * Installs capture scene packages through the manager and checks how their JSON becomes a scene
 * description. The package reads scene.json or scene9v16.json according to the resolved ratio and
 * keeps the result, so repeated requests return the same object. The description turns file names
 * into absolute paths, drops entries it cannot use, and later creates effect instances from what
 * remains. Those instances belong to the caller and have to be released, which take() does here.
 */
#include "engine/assets/scene/EkCaptureSceneDescription.h"

#include "engine/assets/packages/EkCaptureSceneAssetPackage.h"
#include "engine/project/effects/EkAppFxDesc.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "tests/engine/assets/theme/EkThemeTestSupport.h"
#include "tests/support/EkLogCapture.h"

namespace {

// The entries are chosen to hit particular rules: an empty descFile, a clip without a file, a path
// that climbs out of the folder, an absolute path, and flags that contradict each other.
const char* const kScene = R"({
  "captureTrack": {
    "filters": [{"descFile": "cap.xml", "is3D": true, "noBackground": true},
                {"descFile": ""},
                {"descFile": "dyn.xml", "isDynamic": false, "isRetriggerable": true}],
    "ar": {"faceMask": {"leftEyeCenterX": 0.25, "noseBottomCenterZ": -1},
           "hasDistortion": true, "distortionDescFile": "",
           "hasJawWarp": true, "jawWarpRatio": 0.5, "hasChinWarp": true,
           "foregroundDescfile": "front.xml"}
  },
  "backgroundTrack": {"clips": [{"file": "bg.mp4", "alpha": "bg-alpha.mp4",
                                 "clipFilters": [{"descFile": "bgfx.xml"}]},
                                {"alpha": "orphan.mp4"}]},
  "foregroundTrack": {"clips": [{"file": "fg.mp4", "alpha": "fg-alpha.mp4",
                                 "clipFilters": [{"descFile": "fgfx.xml", "noBackground": true}]},
                                {"file": "../../outside.mp4"}],
                      "trackFilters": [{"descFile": "/etc/track.xml"}]},
  "timelineFilters": [{"descFile": "tl.xml", "isDynamic": true, "isRetriggerable": true}]
})";

class EkCaptureSceneTest : public EkThemeTestBase {
protected:
    // Writes the tree, zips it, wraps the zip as a package and installs it. The files sit in a
    // folder named after the id inside the work folder, and the zip is made from that folder. The
    // pointer comes from the manager and is not deleted by the tests.
    CEkCaptureSceneAssetPackage* installScene(int number)
    {
        const std::string id = EkTestPackageId(number);
        const std::string work = folder + "/src/" + id + "-tree";
        EkWriteWhole(work + "/" + id + "/info.json",
                     EkMetadataText(EkAssetPackageType::CaptureScene, id, 1, "16v9|9v16",
                                    "\"useKeyer\": true"));
        EkWriteWhole(work + "/" + id + "/scene.json", kScene);
        // The vertical scene is almost empty, so clips turning up in it could only have come from
        // the plain scene.
        EkWriteWhole(work + "/" + id + "/scene9v16.json", "{\"timelineFilters\": []}");
        const std::string zip = folder + "/src/" + id + ".zip";
        EkZipFolder(work, id, zip);
        const std::string package = folder + "/src/" + id + ".pkg";
        EkPackZip(zip, package, EkAssetPackageType::CaptureScene, 2);
        // A fatal assertion cannot be used in a function that returns a value, so a failed install
        // is recorded here and callers must check the returned pointer.
        EXPECT_EQ(manager()->installAssetPackage(EkStr(package), EkAssetPackageType::CaptureScene,
                                                 true),
                  EkAssetPackageResult::Ok);
        return manager()->getCaptureScenePackage(EkStr(id));
    }

    // Descriptor names and then releases the instances.
    static std::vector<std::string> take(const CEkAppFxInstanceList& instances)
    {
        std::vector<std::string> names;
        for (CEkAppFxInstance* instance : instances) {
            const CEkByteArray name = instance->getDescriptor()->getName();
            names.emplace_back(name.constData(), size_t(name.size()));
            instance->release();
        }
        return names;
    }
};

} // namespace

TEST_F(EkCaptureSceneTest, AFourByThreeRequestReadsThePlainSceneWithAbsolutePaths)
{
    EkLogCapture log;
    CEkCaptureSceneAssetPackage* package = installScene(21);
    ASSERT_NE(package, nullptr);
    // The package lists 16v9 and 9v16 only. The request 8 resolves to 16v9, which is why a later
    // request for 1 returns the very same object.
    const CEkCaptureSceneDescription* scene = package->loadCaptureScene(manager(), 8);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(package->loadCaptureScene(manager(), 8), scene);
    EXPECT_EQ(package->loadCaptureScene(manager(), 1), scene);
    EXPECT_TRUE(scene->useKeyer());
    const std::string dir = EkU8(package->directory()) + "/";

    // Three filters are written, but the one with an empty descFile is dropped, so index 1 is
    // dyn.xml.
    ASSERT_EQ(scene->captureTrackFilters().size(), 2u);
    const SEkSceneFilter& cap = scene->captureTrackFilters()[0];
    EXPECT_TRUE(cap.is3D);
    // The JSON sets noBackground, but a filter marked is3D reads it as false.
    EXPECT_FALSE(cap.noBackground);
    EXPECT_EQ(EkU8(cap.descFile), dir + "cap.xml");
    // Retriggering needs isDynamic as well: dyn.xml asks for it without being dynamic and does not
    // get it, while the timeline filter sets both.
    EXPECT_FALSE(scene->captureTrackFilters()[1].isRetriggerable);
    EXPECT_TRUE(scene->timelineFilters()[0].isRetriggerable);

    // Background clips ignore "alpha"; a clip without a file or leading out is dropped.
    ASSERT_EQ(scene->backgroundClips().size(), 1u);
    EXPECT_TRUE(scene->backgroundClips()[0].alpha.isEmpty());
    ASSERT_EQ(scene->foregroundClips().size(), 1u);
    EXPECT_EQ(EkU8(scene->foregroundClips()[0].alpha), dir + "fg-alpha.mp4");
    // An absolute name stays inside the folder.
    EXPECT_EQ(EkU8(scene->foregroundTrackFilters()[0].descFile), dir + "etc/track.xml");
    EXPECT_NE(log.text().find("../../outside.mp4"), std::string::npos);

    const SEkSceneArSettings& ar = scene->arSettings();
    // The mask points are read from the faceMask block, yet hasFaceMask stays false since the JSON
    // does not set that flag.
    EXPECT_FALSE(ar.hasFaceMask);
    EXPECT_EQ(ar.leftEyeCenter[0], 0.25f);
    EXPECT_EQ(ar.noseBottomCenter[2], -1.0f);
    // An empty description file cancels the distortion flag.
    EXPECT_FALSE(ar.hasDistortion);
    EXPECT_TRUE(ar.warps[SEkSceneArSettings::JawWarp].enabled);
    EXPECT_EQ(ar.warps[SEkSceneArSettings::JawWarp].ratio, 0.5f);
    // Chin warp is switched on without a ratio and gets 1.0, while jaw warp keeps its written 0.5.
    EXPECT_EQ(ar.warps[SEkSceneArSettings::ChinWarp].ratio, 1.0f);
    EXPECT_FALSE(ar.warps[SEkSceneArSettings::EyeEnlarge].enabled);
    EXPECT_EQ(EkU8(ar.foregroundDescFile), dir + "front.xml");

    const CEkCaptureSceneDescription* tall = package->loadCaptureScene(manager(), 4);
    ASSERT_NE(tall, nullptr);
    EXPECT_NE(tall, scene);
    EXPECT_TRUE(tall->foregroundClips().empty());
}

TEST_F(EkCaptureSceneTest, EffectsComeFromTheContextsRegistry)
{
    CEkCaptureSceneAssetPackage* package = installScene(22);
    ASSERT_NE(package, nullptr);
    const CEkCaptureSceneDescription* scene = package->loadCaptureScene(manager(), 1);
    ASSERT_NE(scene, nullptr);
    const std::string dir = EkU8(package->directory()) + "/";

    CEkAppFxInstanceList foreground;
    scene->createForegroundClipEffects(context.get(), 0, &foreground);
    // The alpha file yields an effect of its own ahead of the clip's filters, so one clip with one
    // filter gives two instances. These values must be read before take() releases them.
    ASSERT_EQ(foreground.size(), 2u);
    EXPECT_EQ(EkU8(foreground[0]->getStringVal("Alpha File")), dir + "fg-alpha.mp4");
    EXPECT_TRUE(foreground[1]->getBooleanVal("No Background"));
    EXPECT_EQ(EkU8(foreground[1]->getStringVal("Description File")), dir + "fgfx.xml");
    EXPECT_EQ(take(foreground), (std::vector<std::string>{"Set Alpha", "Storyboard"}));

    CEkAppFxInstanceList background;
    scene->createBackgroundClipEffects(context.get(), 0, &background);
    // The second background clip had no file and was dropped, so index 1 is out of range and adds
    // nothing. Both calls append to the same list, which would expose a stray instance.
    scene->createBackgroundClipEffects(context.get(), 1, &background);
    EXPECT_EQ(take(background), std::vector<std::string>{"Storyboard"});

    CEkAppFxInstanceList capture;
    scene->createCaptureTrackEffects(context.get(), &capture);
    ASSERT_EQ(capture.size(), 2u);
    // The rule that is3D overrides noBackground carries through to the created effect, and is3D
    // also selects Storyboard 3D.
    EXPECT_FALSE(capture[0]->getBooleanVal("No Background"));
    EXPECT_EQ(take(capture), (std::vector<std::string>{"Storyboard 3D", "Storyboard"}));
}

TEST_F(EkCaptureSceneTest, AMissingSceneFileIsLoggedAndNotCached)
{
    CEkCaptureSceneAssetPackage* package = installScene(23);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->loadCaptureScene(nullptr, 1), nullptr);
    // The 9v16 scene has not been loaded before this point, so no kept object can hide the missing
    // file.
    std::filesystem::remove(EkU8(package->directory()) + "/scene9v16.json");
    EkLogCapture log;
    EXPECT_EQ(package->loadCaptureScene(manager(), 4), nullptr);
    EXPECT_NE(log.text().find("Failed to open desc file "), std::string::npos);
    EXPECT_NE(log.text().find("Failed to load capture scene from "), std::string::npos);
    // Not JSON: an empty, valid scene.
    EkWriteWhole(EkU8(package->directory()) + "/scene9v16.json", "not json");
    // The same request succeeds once the file is back, which shows that the earlier failure was
    // not remembered.
    const CEkCaptureSceneDescription* empty = package->loadCaptureScene(manager(), 4);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->timelineFilters().empty());
}
