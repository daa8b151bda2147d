/*
 * Installs a generated video effect package through the package manager of a context and then
 * follows it to each place that reads it. The fixture gives the context a home and a temporary
 * folder of its own before creating it. The test then checks the lookups by package id, puts the
 * effect on a portrait timeline and compares the description file the effect took with the one the
 * manager returns. The installed path, built once from the manager's install root, is the expected
 * value for both.
 */
#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/io/resources/EkPackedAssetFile.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjTimelineFilter.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* kPackageId = "0badcafe-1234-4abc-8def-000000000076";

// The length is passed along, so the conversion does not depend on a terminating zero.
CEkString text(const std::string& utf8)
{
    return CEkString::fromUtf8(utf8.data(), int(utf8.size()));
}

// A context of its own over a fresh home, so that its package manager
// installs into this test's folders.
class EkStreamingContextAssetPackages : public testing::Test {
protected:
    void SetUp() override
    {
        folder = EkFreshTestFolder();
        std::filesystem::create_directories(folder + "/home");
        std::filesystem::create_directories(folder + "/tmp");
        // The environment has to be in place before init, because the folders are derived from it.
        // XDG_DATA_HOME is cleared since Qt prefers it to HOME for application data, which would
        // lead installs out of the test folder.
        setenv("HOME", (folder + "/home").c_str(), 1);
        setenv("TMPDIR", (folder + "/tmp").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        EkEnsureGuiApplication();
        // The catalogue is registered while the context is constructed and its rows need their
        // engine effects, so these come first.
        EkRegisterExistingEngineEffects();
        context = CEkStreamingContext::init({}, 0);
        // A failed assertion here skips the test body, but TearDown still runs and closes the
        // context.
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override { CEkStreamingContext::close(); }

    std::string makeVideoFxPackage() { return EkMakeVideoFxPackage(folder, kPackageId); }

    std::string folder;
    CEkStreamingContext* context = nullptr;
};

} // namespace

TEST_F(EkStreamingContextAssetPackages, InstalledVideoFxReachesTheProjectAndTheCatalogue)
{
    CEkAssetPackageManager* manager = context->getAssetPackageManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(context->getAssetPackageManager(), manager);
    EXPECT_EQ(manager->installAssetPackage(text(makeVideoFxPackage()), EkAssetPackageType::VideoFx,
                                           true),
              EkAssetPackageResult::Ok);
    // A package lies under the install root in a folder for its type and then one named by its id.
    // The std::string in the middle makes both additions string concatenations.
    const std::string installed =
        manager->installRoot().toUtf8().constData() + std::string("/videofx/") + kPackageId;

    CEkStreamingContextPrivate* project = context->getPrivate();
    EXPECT_EQ(project->packageRootDir(), manager->installRoot());
    ASSERT_NE(project->getVideoFxPackage(kPackageId), nullptr);
    // Lookups are separate for each package type: the id just found as a video effect is unknown
    // as a caption context.
    EXPECT_EQ(project->getCaptionContextPackage(kPackageId), nullptr);

    // A 9:16 timeline gets the package's 9:16 description.
    const std::string image = folder + "/red.png";
    // QImage leaves the pixels of a new picture uninitialised, so it is filled before saving.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(image)));
    CEkProjTimeline* timeline = nullptr;
    ASSERT_TRUE(context->createTimeline(SEkVideoResolution{720, 1280}, {25, 1},
                                        {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0));
    CEkProjVideoTrack* track = nullptr;
    ASSERT_EQ(timeline->appendVideoTrack(&track), 0);
    ASSERT_EQ(track->appendClip(text(image)), 0);
    // The test gives up only its own reference; the clip stays on the timeline through the track.
    track->release();
    CEkProjTimelineVideoFx* fx = nullptr;
    ASSERT_TRUE(timeline->addPackagedTimelineVideoFx(kPackageId, 0, 1000000, &fx));
    // 720x1280 reduces to 9:16, so the file chosen is fx9v16.xml.
    EXPECT_EQ(fx->getInstance()->getStringVal("Description File"),
              text(installed + "/fx9v16.xml"));

    // Effects the context makes look packages up through the same manager.
    EXPECT_EQ(fx->getInstance()->getAssetPackageManager(), manager);
    CEkString path;
    CEkString effectName;
    // Asking the manager directly with 4 must lead to the same file that the 720x1280 timeline
    // chose by itself.
    EXPECT_TRUE(fx->getInstance()->getAssetPackageManager()->getVideoFxDescription(
        kPackageId, 4, &path, &effectName));
    EXPECT_EQ(path, text(installed + "/fx9v16.xml"));
    EXPECT_EQ(effectName, CEkString("Storyboard"));
    // The effect is released after its last use, and the timeline leaves the context before the
    // test drops its own reference.
    fx->release();
    context->removeTimeline(timeline);
    timeline->release();
}
