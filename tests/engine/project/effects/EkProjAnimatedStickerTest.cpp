/*
 * Tests animated stickers from adding a package to the track up to the description and values that
 * reach the effect instance. The fixture installs sticker and animation packages. Applying an
 * animation merges its tracks, with scaled key times, into the sticker's scene description, which
 * is compared with golden XML. Other tests cover geometry, refused packages, and the sticker list
 * including removed entries. Refusals are checked twice, by the logged message and by the state
 * that must not have changed.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "tests/engine/project/EkProjTestMedia.h"
#include "tests/engine/project/captions/EkCaptionTestSupport.h"
#include "tests/engine/project/effects/EkStickerTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The 200 x 100 box centred in the scene is the base of the numbers below: it gives the golden in
// animation its width and height, and the bounding rectangle its left of -100 and top of 50.
constexpr const char* kScene = "sceneWidth=\"1280\" sceneHeight=\"720\" stickerWidth=\"200\" "
                               "stickerHeight=\"100\" stickerCenterX=\"0\" stickerCenterY=\"0\"";
constexpr const char* kStar = "<track source=\"star.png\"/>";

class EkAnimatedStickerTest : public EkStickerFixture {
protected:
    // The base fixture is set up first, before any package is added through it.
    void SetUp() override
    {
        EkStickerFixture::SetUp();
        addStickerPackage("star", EkStickerDescription(kScene, kStar));
        // The tests apply packages of kind 16 as period animations, 17 as in and 18 as out
        // animations. The last number is the length the package was authored for, against which
        // its key times are scaled.
        addAnimationPackage("spin", 16, "<track source=\"spin.png\"><key time=\"500\"/></track>",
                            1000);
        addAnimationPackage("rise", 17,
                            "<track source=\"rise.png\" stickerConstraint=\"sl:sr:sb:st\">"
                            "<param name=\"source\" value=\"r.png\"/>"
                            "<key time=\"0\"/><key time=\"1000\"/></track>",
                            1000);
        addAnimationPackage("fade", 18,
                            "<track source=\"fade.png\"><key time=\"0\"/><key time=\"1000\"/>"
                            "</track>",
                            1000);
    }

    // Builds the expected tree: the sticker's own track comes first in a track group and the
    // animation tracks follow it. Both sides of a comparison go through EkXmlTree.
    static std::string golden(const std::string& animations)
    {
        return EkXmlTree(EkStickerDescription(kScene, std::string("<trackGroup>") + kStar +
                                                          animations + "</trackGroup>"));
    }
};

// The in animation is fitted to the sticker's 200 x 100 box.
const char* const kRiseGolden = "<track source=\"../../rise/rise.png\" "
                                "stickerConstraint=\"sl:sr:sb:st\" centerX=\"0\" "
                                "centerY=\"0\" width=\"200\" height=\"100\">"
                                "<param name=\"source\" value=\"../../rise/r.png\"/>"
                                "<key time=\"0\"/><key time=\"250\"/></track>";
// Key 0 becomes 0 x 0.5 + 2500 and key 1000 becomes 1000 x 0.5 + 2500. The source track has no
// stickerConstraint, so unlike the in animation it gets no box.
const char* const kFadeGolden = "<track source=\"../../fade/fade.png\">"
                                "<key time=\"2500\"/><key time=\"3000\"/></track>";

} // namespace

TEST_F(EkAnimatedStickerTest, AnimationLengthsShrinkToTheDuration)
{
    // In 2000 ms, 1500 + 1500 does not fit and each side is cut to 1000, while 500 + 700 fits and
    // stays. In the shortest case there is room for a single unit, which goes to the out
    // animation, so the two together do not outlast the sticker.
    const struct {
        int64_t duration;
        int32_t in, out, expectedIn, expectedOut;
    } cases[] = {{2 * S, 1500, 1500, 1000, 1000}, {1000, 1, 1, 0, 1}, {2 * S, 500, 700, 500, 700}};
    for (const auto& c : cases) {
        CEkProjTrackAnimatedSticker* sticker = addSticker("star", 0, c.duration);
        ASSERT_NE(sticker, nullptr);
        // The lengths are written straight into the instance, past the sticker's own setters, so
        // that updateAnimation meets a pair that is too long.
        sticker->getInstance()->setIntVal("Sticker In Duration", c.in);
        sticker->getInstance()->setIntVal("Sticker Out Duration", c.out);
        EXPECT_TRUE(sticker->updateAnimation());
        EXPECT_EQ(sticker->getInAnimationDuration(), c.expectedIn) << c.duration;
        EXPECT_EQ(sticker->getOutAnimationDuration(), c.expectedOut) << c.duration;
    }
}

TEST_F(EkAnimatedStickerTest, MergedAnimationsEqualTheGoldenDescriptions)
{
    CEkProjTrackAnimatedSticker* sticker = addSticker("star", 0, 3 * S);
    ASSERT_NE(sticker, nullptr);
    // The out animation is set up before the in animation, yet the golden text has the in track
    // first: the merged order must not depend on the order of these calls.
    EXPECT_TRUE(sticker->setOutAnimationDuration(500));
    EXPECT_TRUE(sticker->setInAnimationDuration(250));
    EXPECT_TRUE(sticker->applyOutAnimation(CEkString("fade")));
    EXPECT_TRUE(sticker->applyInAnimation(CEkString("rise")));
    // The out animation ends with the sticker: scaled by 500 / 1000 and
    // shifted by 3000 - 500.
    EXPECT_EQ(EkXmlTree(EkStickerDescriptionOf(sticker)),
              golden(std::string(kRiseGolden) + kFadeGolden));

    // A period animation stands alone while it is set.
    EXPECT_TRUE(sticker->setAnimationPeriod(2000));
    // The key at 500 is scaled by 2000 / 1000 and lands at 1000. The in and out animations stay
    // applied but are left out of the description.
    EXPECT_TRUE(sticker->applyPeriodAnimation(CEkString("spin")));
    EXPECT_EQ(EkXmlTree(EkStickerDescriptionOf(sticker)),
              golden("<track source=\"../../spin/spin.png\"><key time=\"1000\"/></track>"));
    // An empty id takes an animation away. The in animation goes while the period animation still
    // hides it. Once that goes too, only the out animation comes back, which shows that it had
    // been kept all along.
    EXPECT_TRUE(sticker->applyInAnimation(CEkString()));
    EXPECT_TRUE(sticker->applyPeriodAnimation(CEkString()));
    EXPECT_EQ(EkXmlTree(EkStickerDescriptionOf(sticker)), golden(kFadeGolden));

    // A new time range re-times the out animation to the new end.
    sticker->changeOutPoint(4 * S);
    // The first key of the out animation is now at 4000 - 500 = 3500, although nothing was applied
    // again.
    EXPECT_EQ(EkXmlAttribute(EkStickerDescriptionOf(sticker), "key", "time"), "3500");
}

// A package authored for no duration gives no ratio: its key times stay as
// they are instead of dividing by zero.
TEST_F(EkAnimatedStickerTest, AnimationOfDurationZeroKeepsItsKeyTimes)
{
    addAnimationPackage("still", 17, "<track source=\"s.png\"><key time=\"700\"/></track>", 0);
    addAnimationPackage("gone", 18, "<track source=\"g.png\"><key time=\"700\"/></track>", 0);
    CEkProjTrackAnimatedSticker* sticker = addSticker("star", 0, 3 * S);
    ASSERT_NE(sticker, nullptr);
    EXPECT_TRUE(sticker->setInAnimationDuration(400));
    EXPECT_TRUE(sticker->applyInAnimation(CEkString("still")));
    EXPECT_EQ(EkXmlAttribute(EkStickerDescriptionOf(sticker), "key", "time"), "700");
    // Removed before the out animation is tried, so that the key read below can only come from
    // that one.
    EXPECT_TRUE(sticker->applyInAnimation(CEkString()));
    EXPECT_TRUE(sticker->setOutAnimationDuration(400));
    EXPECT_TRUE(sticker->applyOutAnimation(CEkString("gone")));
    // The shift is skipped as well as the scaling: the out animation would start at 3000 - 400 =
    // 2600, but the key stays at 700.
    EXPECT_EQ(EkXmlAttribute(EkStickerDescriptionOf(sticker), "key", "time"), "700");
}

TEST_F(EkAnimatedStickerTest, UnusableAnimationPackagesChangeNothing)
{
    // The trailing 1 gives the package a status in which it cannot be used, though it is
    // installed.
    addAnimationPackage("broken", 17, "<track/>", 1000, 1);
    CEkProjTrackAnimatedSticker* sticker = addSticker("star", 0, 3 * S);
    ASSERT_NE(sticker, nullptr);
    // With an out animation already merged, a failed apply that rebuilt the description or dropped
    // a track would change the text saved next.
    ASSERT_TRUE(sticker->applyOutAnimation(CEkString("fade")));
    const CEkString before = EkStickerDescriptionOf(sticker);
    const struct {
        const char* id;
        const char* message;
    } cases[] = {{"broken", "Sticker in animation package has an unable error."},
                 {"nope", "Invalid sticker in animation package id. nope"}};
    for (const auto& c : cases) {
        // A fresh capture for each case, so that a message from the first cannot satisfy the
        // second. Each failure has to log its particular cause and the general line with the id.
        EkLogCapture log;
        EXPECT_FALSE(sticker->applyInAnimation(CEkString(c.id)));
        EXPECT_TRUE(log.contains(c.message)) << log.text();
        EXPECT_TRUE(log.contains(std::string("Invalid sticker in animation package id ") + c.id));
        EXPECT_EQ(EkStd(EkStickerDescriptionOf(sticker)), EkStd(before));
        EXPECT_TRUE(sticker->getInAnimationId().isEmpty());
    }
}

namespace {

// A sticker part of its own, as the capture scene embeds one, over an
// instance whose description the test chooses.
class EkStandaloneSticker : public CEkProjAnimatedSticker {
public:
    EkStandaloneSticker(CEkAppFxInstance* instance, const SEkAnimatedStickerInfo& info)
        : CEkProjAnimatedSticker(instance, info, false)
    {
    }
    int32_t getDurationMs() const override { return 3000; }
    CEkString getResourceRootDir() const override { return CEkString("/root"); }
    // Accepts any id and any kind, so a failed apply in the test below cannot be the fault of the
    // package.
    bool loadAnimationPackage(const CEkString&, int32_t, CEkString* description,
                              CEkString* resourceDir, int32_t* duration) override
    {
        *description = CEkString("<track source=\"a.png\"/>");
        *resourceDir = CEkString("/root/a");
        *duration = 1000;
        return true;
    }
};

} // namespace

TEST_F(EkAnimatedStickerTest, DescriptionWithoutStoryboardKeepsThePreviousOne)
{
    CEkAppFxInstance* instance = storyboard.createInstance();
    instance->setStringVal("Description String", CEkString("<scene><track/></scene>"));
    {
        EkStandaloneSticker sticker(instance, SEkAnimatedStickerInfo());
        // The instance now holds another text than the one the sticker was built over. The failed
        // apply must leave it, so writing the earlier text back would be noticed too.
        instance->setStringVal("Description String", CEkString("shown"));
        EkLogCapture log;
        EXPECT_FALSE(sticker.applyInAnimation(CEkString("a")));
        EXPECT_TRUE(log.contains("Failed to find '<storyboard>' symbol for insertion point!"));
        EXPECT_EQ(EkStd(instance->getStringVal("Description String")), "shown");
        EXPECT_TRUE(sticker.getInAnimationId().isEmpty());
    }
    // The inner block has already destroyed the sticker, which was built over this instance. The
    // engine effects are given up for their context before the last use of the instance.
    instance->releaseEngineEffects(&context);
    instance->release();
}

TEST_F(EkAnimatedStickerTest, TranslationIsStoredInSceneUnits)
{
    // A 640 x 360 scene fills the 1280 x 720 timeline at content scale 2.
    addStickerPackage("half", EkStickerDescription("sceneWidth=\"640\" sceneHeight=\"360\"", ""));
    CEkProjTrackAnimatedSticker* sticker = addSticker("half", 0, 2 * S);
    ASSERT_NE(sticker, nullptr);
    EXPECT_FLOAT_EQ(sticker->getContentScale(), 2.0f);
    // Callers work in timeline units. The instance stores 10 / 2 = 5 and 20 / 2 = 10, and the
    // getter multiplies by the content scale again.
    sticker->setTranslation(10, 20);
    EXPECT_FLOAT_EQ(float(sticker->getInstance()->getFloatVal("Sticker TransX")), 5.0f);
    EXPECT_FLOAT_EQ(float(sticker->getInstance()->getFloatVal("Sticker TransY")), 10.0f);
    EXPECT_FLOAT_EQ(sticker->getTranslation().x, 10.0f);
    EXPECT_FLOAT_EQ(sticker->getTranslation().y, 20.0f);
    // A relative move is in timeline units as well: 10 - 4 = 6 and 20 + 2 = 22. Adding the offset
    // to the stored values without dividing it would give 2 and 24.
    sticker->translateAnimatedSticker(-4, 2);
    EXPECT_FLOAT_EQ(sticker->getTranslation().x, 6.0f);
    EXPECT_FLOAT_EQ(sticker->getTranslation().y, 22.0f);
}

TEST_F(EkAnimatedStickerTest, ContentScaleFollowsFillModeAndVideoSize)
{
    addStickerPackage("square",
                      EkStickerDescription("sceneWidth=\"1280\" sceneHeight=\"1280\"", ""));
    addStickerPackage("flat", EkStickerDescription("sceneWidth=\"0\" sceneHeight=\"720\"", ""));
    // The star scene gives 1920 / 1280 = 1.5 in both directions. The square one gives 1.5 across
    // and 1080 / 1280 = 0.84375 down: Letter Box and Stretch take the smaller ratio, Pan And Scan
    // the larger. A scene width of 0 has no ratio and falls back to 1.
    const struct {
        const char* package;
        const char* mode;
        float scale;
    } cases[] = {{"star", "Letter Box", 1.5f},       {"star", "Pan And Scan", 1.5f},
                 {"square", "Letter Box", 0.84375f}, {"square", "Pan And Scan", 1.5f},
                 {"square", "Stretch", 0.84375f},    {"flat", "Letter Box", 1.0f}};
    std::vector<CEkProjTrackAnimatedSticker*> stickers;
    for (const auto& c : cases) {
        stickers.push_back(addSticker(c.package, 0, 2 * S));
        ASSERT_NE(stickers.back(), nullptr);
        stickers.back()->getInstance()->setMenuValByName("Fill Mode", CEkString(c.mode));
    }
    // The size changes after the stickers were added, so a scale remembered from that moment would
    // fail here.
    ASSERT_TRUE(timeline->changeVideoSize(1920, 1080, false));
    for (size_t i = 0; i < stickers.size(); ++i) {
        EXPECT_FLOAT_EQ(stickers[i]->getContentScale(), cases[i].scale)
            << cases[i].package << " " << cases[i].mode;
        EXPECT_EQ(stickers[i]->getTimelineVideoResolution().imageWidth, 1920u);
    }
}

TEST_F(EkAnimatedStickerTest, BoundingVerticesFollowFlipScaleRotationAndTranslation)
{
    CEkProjTrackAnimatedSticker* sticker = addSticker("star", 0, 2 * S);
    ASSERT_NE(sticker, nullptr);
    // Y grows upwards in this system, so a box 100 high and centred on the origin has its top at
    // +50.
    const SEkRect box = sticker->getOriginalBoundingRect();
    EXPECT_FLOAT_EQ(box.left, -100.0f);
    EXPECT_FLOAT_EQ(box.top, 50.0f);
    sticker->setScale(2.0f);
    sticker->setHorizontalFlip(true);
    sticker->setRotationZ(90.0f);
    sticker->setTranslation(10.0f, 0.0f);
    std::vector<CEkPointF> vertices;
    sticker->getBoundingVertices(&vertices);
    // (left, top) = (-100, 50) -> flipped and scaled (200, 100) -> turned
    // a quarter (-100, 200) -> moved (-90, 200).
    ASSERT_EQ(vertices.size(), 4u);
    EXPECT_NEAR(vertices[0].x, -90.0f, 1e-3);
    EXPECT_NEAR(vertices[0].y, 200.0f, 1e-3);
    // The opposite corner takes the same path: (100, -50) is flipped and scaled to (-200, -100),
    // turned to (100, -200) and moved to (110, -200). The tolerance absorbs the rounding of the
    // rotation.
    EXPECT_NEAR(vertices[2].x, 110.0f, 1e-3);
    EXPECT_NEAR(vertices[2].y, -200.0f, 1e-3);
}

TEST_F(EkAnimatedStickerTest, PanoramicStickersIgnoreTranslation)
{
    CEkProjTrackAnimatedSticker* sticker = addSticker("star", 0, 2 * S, true);
    ASSERT_NE(sticker, nullptr);
    CEkAppFxInstance* instance = sticker->getInstance();
    EXPECT_TRUE(instance->getBooleanVal("Is Panoramic Animated Sticker"));
    EXPECT_FLOAT_EQ(float(instance->getFloatVal("Sticker Original Content Width")), 400.0f);
    sticker->setTranslation(10, 20);
    sticker->translateAnimatedSticker(5, 5);
    EXPECT_FLOAT_EQ(float(instance->getFloatVal("Sticker TransX")), 0.0f);
    EXPECT_FLOAT_EQ(sticker->getTranslation().x, 0.0f);
    // A panoramic sticker keeps its scale in a parameter of its own, and the ordinary one must
    // stay at 1.
    sticker->setScale(3.0f);
    EXPECT_FLOAT_EQ(float(instance->getFloatVal("Panoramic Sticker Scale")), 3.0f);
    EXPECT_FLOAT_EQ(float(instance->getFloatVal("Sticker Scale")), 1.0f);
    std::vector<CEkPointF> vertices;
    sticker->getBoundingVertices(&vertices);
    // Four points are still delivered, all at the origin, so code that indexes the corners keeps
    // working.
    ASSERT_EQ(vertices.size(), 4u);
    for (const CEkPointF& point : vertices)
        EXPECT_TRUE(point.x == 0.0f && point.y == 0.0f);
}

TEST_F(EkAnimatedStickerTest, CustomImageSetsTheStickerHeight)
{
    addStickerPackage("frame", EkStickerDescription("sceneWidth=\"1280\"", ""));
    const std::string image = EkProjTestMedia::instance().imageOf(400, 200);
    CEkProjTrackAnimatedSticker* sticker = addSticker("frame", 0, 2 * S, false, true, image);
    ASSERT_NE(sticker, nullptr);
    EXPECT_FLOAT_EQ(sticker->getStickerInfo().stickerWidth, 100.0f);
    // The height follows the shape of the image: 100 x 200 / 400 = 50. The package itself states
    // no sticker size.
    EXPECT_FLOAT_EQ(sticker->getStickerInfo().stickerHeight, 50.0f);
    EXPECT_EQ(EkStd(sticker->getInstance()->getStringVal("Ext Image1")), image);
    EXPECT_TRUE(sticker->getInstance()->getBooleanVal("Is Animated Sticker"));
    EXPECT_EQ(EkStd(sticker->getPackageId()), "frame");
}

TEST_F(EkAnimatedStickerTest, UnusablePackagesAreRefused)
{
    addStickerPackage("sleeping", EkStickerDescription(kScene, kStar), 1);
    addStickerPackage("plain", "<scene/>");
    // Each row is refused for a different reason. The messages have to match the logged text
    // letter for letter, odd spellings included. An empty id is refused without logging anything,
    // which is why its message is empty.
    const struct {
        const char* id;
        int64_t in;
        const char* message;
    } cases[] = {{"nope", 0, "Invalid animated sticer package id nope"},
                 {"sleeping", 0, "Animated sticker package sleeping was not in an usable status!"},
                 {"plain", 0, "Failed to read animated sticker information!"},
                 {"star", 10 * S, "Animated sticker go beyond timeline duration!"},
                 {"", 0, ""}};
    for (const auto& c : cases) {
        EkLogCapture log;
        EXPECT_EQ(addSticker(c.id, c.in, S), nullptr) << c.id;
        if (*c.message)
            EXPECT_TRUE(log.contains(c.message)) << log.text();
        else
            EXPECT_EQ(log.text(), "");
    }
    // A refused sticker must not stay behind in the track's list.
    EXPECT_EQ(videoTrack->getFirstAnimatedSticker(), nullptr);
}

TEST_F(EkAnimatedStickerTest, ListsFindRemoveAndDetach)
{
    // The later sticker is added first, so the order checked below can only come from the in
    // points.
    CEkProjTrackAnimatedSticker* late = addSticker("star", 3 * S, 2 * S);
    CEkProjTrackAnimatedSticker* early = addSticker("star", 0, 4 * S);
    ASSERT_TRUE(late && early);
    EXPECT_EQ(videoTrack->getFirstAnimatedSticker(), early);
    EXPECT_EQ(videoTrack->getNextAnimatedSticker(early), late);
    std::vector<CEkProjTrackAnimatedSticker*> found;
    // Just past 3 s both match, as the early sticker runs from 0 to 4 s and the late one from 3 s
    // to 5 s. The result is in list order.
    videoTrack->getAnimatedStickersByTimelinePosition(3 * S + 1, &found);
    EXPECT_EQ(found, (std::vector<CEkProjTrackAnimatedSticker*>{early, late}));
    // Removal answers with the entry that followed the removed one, so a loop can remove and go
    // on.
    EXPECT_EQ(videoTrack->removeAnimatedSticker(early), late);
    EXPECT_EQ(early->getInstance(), nullptr);
    // Detached: neutral answers, setters do nothing.
    early->setScale(4.0f);
    EXPECT_FLOAT_EQ(early->getScale(), 1.0f);
    EXPECT_FALSE(early->getHorizontalFlip());
    EXPECT_FALSE(early->applyInAnimation(CEkString("rise")));
    EXPECT_EQ(videoTrack->getNextAnimatedSticker(early), nullptr);
}
