/*
 * Checks what a video clip works out for itself: the pan regions of still images, its packaged and
 * raw effects, the positioner and the raw filter switch. Image regions depend on the file's size
 * and the timeline's video size, so changing either one recomputes them. Packaged effects take a
 * description file per aspect ratio, chosen either when the engine sets up an effect or when the
 * timeline changes size. Refused packages must leave the clip and the engine timeline untouched.
 */
#include "engine/project/EkProjVideoClip.h"

#include "engine/project/EkImageMotion.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkProjClipFilter.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/EkProjTestPackages.h"
#include "tests/engine/project/EkProjTestState.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

namespace {

// The tolerance also absorbs the five-decimal rounding of the expected values, such as 0.93333 for
// 14/15.
void expectRect(const SEkRect& actual, const SEkRect& expected)
{
    EXPECT_NEAR(actual.left, expected.left, 1e-4);
    EXPECT_NEAR(actual.top, expected.top, 1e-4);
    EXPECT_NEAR(actual.right, expected.right, 1e-4);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-4);
}

class EkProjVideoClipTest : public EkProjTimelineFixture {
protected:
    // Returns a pointer borrowed from the track. The drop count is zeroed after the append, so a
    // test that appends again also restarts the count.
    CEkProjVideoClip* append(const std::string& file)
    {
        const int index = videoTrack->appendClip(CEkString(file.c_str()));
        EXPECT_GE(index, 0);
        context.engineTimelineDrops = 0;
        return static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(index));
    }
    // A storyboard package with variants for 1:1 and 9:16.
    EkTestVideoFxPackage* fxPackage(const std::string& id, int32_t status, const char* innerFx,
                                    bool noBackground = false)
    {
        // The fixture owns the package and the context is given only the pointer, registered under
        // its id.
        packages.push_back(
            std::make_unique<EkTestVideoFxPackage>(root / id, status, innerFx, noBackground));
        EkTestVideoFxPackage* package = packages.back().get();
        for (const char* token : {"", "1v1", "9v16"})
            package->files.write("fx", token, "<storyboard/>");
        context.videoFxPackages[id] = package;
        return package;
    }
    std::string fxFile(const std::string& id, const std::string& token) const
    {
        return (root / id / ("fx" + token + ".xml")).string();
    }
    static std::string descriptionOf(CEkProjVideoFx* fx)
    {
        return fx->getInstance()->getStringVal("Description File").toUtf8().constData();
    }

    const EkProjTestMedia& files = EkProjTestMedia::instance();
    std::filesystem::path root = EkFreshTestFolder();
    std::vector<std::unique_ptr<EkTestVideoFxPackage>> packages;
};

} // namespace

TEST_F(EkProjVideoClipTest, DefaultImageMotionRegions)
{
    SEkVideoResolution hd;
    hd.imageWidth = 1920;
    hd.imageHeight = 1080;
    struct Case {
        int32_t width, height, rotation;
        SEkRect start, end;
    };
    // Coordinates run from -1 to 1 across the image. A 4:3 image in a 16:9 frame keeps its full
    // width and shows (4/3)/(16/9) = 0.75 of its height. The end region is 0.8 of that size, 0.6
    // to each side of a centre at 1/3, which gives 0.93333 and -0.26667. A rotation of 1 swaps
    // width and height first, so 3000x4000 gives the same result.
    const Case cases[] = {
        {4000, 3000, 0, {-1, 0.75f, 1, -0.75f}, {-0.8f, 0.93333f, 0.8f, -0.26667f}},
        {3000, 4000, 1, {-1, 0.75f, 1, -0.75f}, {-0.8f, 0.93333f, 0.8f, -0.26667f}},
        {1000, 1000, 0, {-1, 0.5625f, 1, -0.5625f}, {-0.8f, 0.78333f, 0.8f, -0.11667f}},
        {1000, 4000, 0, {-1, 0.140625f, 1, -0.140625f}, {-0.8f, 0.44583f, 0.8f, 0.22083f}},
        // Half turns keep width and height.
        {1000, 1000, 2, {-1, 0.5625f, 1, -0.5625f}, {-0.8f, 0.78333f, 0.8f, -0.11667f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " turned " << c.rotation);
        SEkRect start, end;
        ASSERT_TRUE(EkDefaultImageMotionRegions(c.width, c.height, c.rotation, hd, &start, &end));
        expectRect(start, c.start);
        expectRect(end, c.end);
    }
    SEkVideoResolution portrait;
    portrait.imageWidth = 1080;
    portrait.imageHeight = 1920;
    SEkRect start, end;
    // Here the height is the full side and the width shrinks to 0.5625. The end region is 0.8 high
    // each way, and centred at 1/3 it would reach 1.13333, so it is shifted down to fit, giving 1
    // and -0.6.
    ASSERT_TRUE(EkDefaultImageMotionRegions(1000, 1000, 0, portrait, &start, &end));
    expectRect(start, {-0.5625f, 1, 0.5625f, -1});
    expectRect(end, {-0.45f, 1, 0.45f, -0.6f});
    SEkRect untouched{9, 9, 9, 9};
    // A zero image side or a video size without dimensions returns false, and the caller's
    // rectangles keep what they held.
    EXPECT_FALSE(EkDefaultImageMotionRegions(0, 100, 0, hd, &untouched, &untouched));
    EXPECT_FALSE(
        EkDefaultImageMotionRegions(100, 100, 0, SEkVideoResolution(), &untouched, &untouched));
    EXPECT_EQ(untouched.left, 9.0f);
}

TEST_F(EkProjVideoClipTest, ImageClipsTakeTheirRegionsFromTheirFileAndTheTimeline)
{
    // Set before the append, so the clip's first regions are already worked out for 16:9.
    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, false));
    CEkProjVideoClip* clip = append(files.imageOf(4000, 3000));
    ASSERT_TRUE(clip->isImage());
    SEkRect start, end;
    clip->getImageMotionROI(&start, &end);
    expectRect(start, {-1, 0.75f, 1, -0.75f});
    expectRect(end, {-0.8f, 0.93333f, 0.8f, -0.26667f});

    ASSERT_TRUE(clip->changeFilePath(CEkString(files.imageOf(1000, 1000).c_str())));
    // Either out pointer may be null when only one region is wanted.
    clip->getImageMotionROI(&start, nullptr);
    expectRect(start, {-1, 0.5625f, 1, -0.5625f});
    // The size change itself re-fits the regions.
    ASSERT_TRUE(timeline->changeVideoSize(1080, 1920, false));
    clip->getImageMotionROI(nullptr, &end);
    expectRect(end, {-0.45f, 1, 0.45f, -0.6f});

    // An image of no size keeps the regions it had, with a critical line.
    const std::string empty = (root / "empty.png").string();
    // The file is never written to disk; its info is seeded as an image whose width and height are
    // left at their defaults.
    SEkAVFileInfo info;
    info.mediaType = EkAVFileTypeImage;
    context.seedFileInfo(empty, info);
    EkLogCapture log;
    // The path change still succeeds, since only the new regions could not be worked out.
    EXPECT_TRUE(clip->changeFilePath(CEkString(empty.c_str())));
    EXPECT_EQ(log.messages(), EkLogLines("Image " + empty + " has no size for image motion!"));
    clip->getImageMotionROI(nullptr, &end);
    expectRect(end, {-0.45f, 1, 0.45f, -0.6f});
}

TEST_F(EkProjVideoClipTest, PackagedEffectCachesOneFilePerAspectIndex)
{
    fxPackage("com.fx.glow", 2, "Storyboard");
    CEkProjVideoClip* clip = append(files.video());
    CEkProjVideoFx* fx = nullptr;
    ASSERT_TRUE(clip->appendPackagedFx(CEkString("com.fx.glow"), &fx));
    EXPECT_EQ(fx->getSourceKind(), EkPackagedFxSource);
    EXPECT_EQ(fx->getPackageId(), CEkString("com.fx.glow"));
    EXPECT_EQ(descriptionOf(fx), fxFile("com.fx.glow", ""));
    EXPECT_FALSE(fx->getInstance()->getBooleanVal("No Background"));
    const int64_t id = fx->getInstance()->getFilterId();

    // Indexed by the engine's aspect index: 1 has the 1v1 file and 2 the 9v16 one, while the rest
    // fall back to the file without a suffix.
    const std::string expected[] = {"", "1v1", "9v16", "", "", "", "", "", "", "", ""};
    // Each index differs from the one before, so the first setup of each round has to write the
    // file again. Going from 0 to 3 shows that the check is on the index and not on the file: both
    // use the plain file, yet "mine.xml" is replaced.
    for (int index : {2, 1, 0, 3, 10, 1}) {
        SCOPED_TRACE(index);
        EkFxRecordingSettings* settings = new EkFxRecordingSettings(0, 0, index);
        ASSERT_TRUE(clip->setupFxSettings(id, settings, true));
        EXPECT_EQ(descriptionOf(fx), fxFile("com.fx.glow", expected[index]));
        // The same index again leaves the file alone.
        fx->getInstance()->setStringVal("Description File", CEkString("mine.xml"));
        ASSERT_TRUE(clip->setupFxSettings(id, settings, true));
        EXPECT_EQ(descriptionOf(fx), "mine.xml");
        settings->Release();
    }
    // The timeline's aspect ratio goes through the package.
    fx->onTimelineAspectRatioChanged(4);
    // The timeline numbers its ratios differently from the engine: 4 means 9v16 here, whereas
    // engine index 4 gave the plain file.
    EXPECT_EQ(descriptionOf(fx), fxFile("com.fx.glow", "9v16"));
    context.videoFxPackages.clear();
    // The value 2 would select the 1v1 file, but with the package unregistered the last file
    // stays.
    fx->onTimelineAspectRatioChanged(2);
    EXPECT_EQ(descriptionOf(fx), fxFile("com.fx.glow", "9v16"));
    fx->release();
    EXPECT_EQ(context.engineTimelineDrops, 0);
}

// A new video size gives the ordinary packaged effects the variant of the
// new aspect ratio; raw effects, which see the source, keep theirs.
TEST_F(EkProjVideoClipTest, VideoSizeChangeRefitsThePackagedEffects)
{
    fxPackage("com.fx.glow", 2, "Storyboard");
    CEkProjVideoClip* clip = append(files.video());
    CEkProjVideoFx* ordinary = nullptr;
    CEkProjVideoFx* raw = nullptr;
    ASSERT_TRUE(clip->appendPackagedFx(CEkString("com.fx.glow"), &ordinary));
    // Both effects come from the same package and start with the same file, so any later
    // difference is due to the raw one being left out of the refit.
    ASSERT_TRUE(clip->appendRawPackagedFx(CEkString("com.fx.glow"), &raw));
    ASSERT_EQ(descriptionOf(raw), fxFile("com.fx.glow", ""));

    ASSERT_TRUE(timeline->changeVideoSize(720, 1280, false));
    EXPECT_EQ(descriptionOf(ordinary), fxFile("com.fx.glow", "9v16"));
    EXPECT_EQ(descriptionOf(raw), fxFile("com.fx.glow", ""));
    ASSERT_TRUE(timeline->changeVideoSize(720, 720, false));
    EXPECT_EQ(descriptionOf(ordinary), fxFile("com.fx.glow", "1v1"));
    ordinary->release();
    raw->release();
}

TEST_F(EkProjVideoClipTest, PackagedStoryboard3DGetsItsBackground)
{
    for (bool noBackground : {false, true}) {
        const std::string id = noBackground ? "com.fx.clear" : "com.fx.solid";
        // Status 3 is accepted here just as 2 is elsewhere, while a package with status 1 is
        // refused.
        fxPackage(id, 3, "Storyboard 3D", noBackground);
        CEkProjVideoClip* clip = append(files.video());
        CEkProjVideoFx* fx = nullptr;
        ASSERT_TRUE(clip->appendRawPackagedFx(CEkString(id.c_str()), &fx));
        EXPECT_EQ(clip->getRawVideoFxByIndex(0), fx);
        EXPECT_EQ(fx->getInstance()->getBooleanVal("No Background"), noBackground);
        const SEkColor color = fx->getInstance()->getColorVal("Background Color");
        // The colour is black either way and only its alpha follows the package: opaque by
        // default, clear when the package asks for no background.
        EXPECT_EQ(color.alpha, noBackground ? 0.0f : 1.0f);
        EXPECT_EQ(color.red + color.green + color.blue, 0.0f);
        fx->release();
    }
}

TEST_F(EkProjVideoClipTest, UnusablePackagesAreRefusedWithTheirMessage)
{
    // One package has a status that is refused, the other a good status but no inner effect name,
    // so each fails at a different check with its own message.
    fxPackage("com.fx.pending", 1, "Storyboard");
    fxPackage("com.fx.hollow", 2, "");
    CEkProjVideoClip* clip = append(files.video());
    const std::pair<const char*, std::string> cases[] = {
        {"com.fx.absent", "Invalid asset package id com.fx.absent"},
        {"com.fx.pending", "Packaged Video FX com.fx.pending was not in an usable status!"},
        {"com.fx.hollow", "Packaged Video FX com.fx.hollow was not in an valid fx!"},
        {"", ""},
    };
    for (const auto& c : cases) {
        for (bool raw : {false, true}) {
            EkLogCapture log;
            CEkProjVideoFx* fx = nullptr;
            EXPECT_FALSE(clip->insertPackagedFx(CEkString(c.first), 0, raw, &fx)) << c.first;
            EXPECT_EQ(log.messages(), EkLogLines(c.second));
            EXPECT_EQ(fx, nullptr);
        }
    }
    EXPECT_EQ(clip->getVideoFxCount() + clip->getRawVideoFxCount(), 0);
    EXPECT_EQ(context.engineTimelineDrops, 0);
    EXPECT_FALSE(clip->appendBuiltinFx(CEkString()));
}

TEST_F(EkProjVideoClipTest, PositionerOnDemandAndTheRawFilterSwitch)
{
    CEkProjVideoClip* video = append(files.video());
    CEkProjVideoClip* image = append(files.image());
    CEkProjVideoFx* positioner = video->getPositionerFx();
    ASSERT_NE(positioner, nullptr);
    // The first request creates the positioner and later ones return that same object. It is kept
    // apart from the ordinary effects, so the effect count below stays 0.
    EXPECT_EQ(video->getPositionerFx(), positioner);
    EXPECT_EQ(positioner->getBuiltinFxName(), CEkByteArray("Positioner"));
    // Switching it off before anyone has asked for it must be remembered: the positioner exists
    // afterwards but reports itself disabled.
    image->enablePositionerFx(false);
    EXPECT_NE(image->getPositionerFx(), nullptr);
    EXPECT_FALSE(image->isPositionerFxEnabled());
    EXPECT_EQ(video->getVideoFxCount(), 0);

    struct Case {
        CEkProjVideoClip* clip;
        bool on;
        int32_t mode;
        bool enabled;
    };
    // For a video the switch alone decides. For an image, motion mode 2 turns the raw filter off
    // even with the switch on, while modes 0 and 1 follow the switch.
    const Case cases[] = {
        {video, false, 2, false}, {video, true, 2, true}, {image, true, 2, false},
        {image, true, 0, true},   {image, true, 1, true}, {image, false, 0, false},
    };
    for (const Case& c : cases) {
        c.clip->setRawFilterEnabled(c.on);
        c.clip->setImageMotionMode(c.mode);
        EXPECT_EQ(c.clip->isRawFilterEnabled(), c.enabled)
            << (c.clip == image) << " " << c.on << " " << c.mode;
    }
    // Only the freeze-frame setters rebuild the engine timeline.
    video->setBlendingMode(3);
    video->setImageMotionAnimationEnabled(false);
    video->setExtraVideoRotation(1);
    // The count has run since the last append, so this also covers the positioner, raw filter and
    // motion mode calls above.
    EXPECT_EQ(context.engineTimelineDrops, 0);
    video->setEnableClipFreezeFrame(true);
    video->setClipFreezeFrameTrimPosition(5);
    EXPECT_EQ(context.engineTimelineDrops, 2);
    EXPECT_EQ(video->getClipFreezeFrameTrimPosition(), 5);
    EXPECT_FALSE(video->getImageMotionAnimationEnabled());

    // A split keeps the image flag and the extra rotation.
    image->setExtraVideoRotation(3);
    // The image is the second clip appended, at index 1, so the right half of the split lands at
    // index 2.
    ASSERT_TRUE(videoTrack->splitClip(1, image->getInPoint() + 1000000));
    auto* right = static_cast<CEkProjVideoClip*>(videoTrack->getClipByIndex(2));
    EXPECT_TRUE(right->isImage());
    EXPECT_EQ(right->getExtraRotation(), 3);
}
