// The sticker panel's Animation page: package choices and the time slider
// on real stickers, and the lists over the loopback material centre.
#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "tests/app/panels/sticker/KSStickerPanelFixture.h"

#include <QLabel>
#include <QPushButton>

// After the widgets its helpers use.
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

namespace {

// Drives the sticker panel's animation controls against real stickers, then compares three things:
// what the model holds, what the widgets show, and which signals and steps were recorded. The
// first fixture installs one in, one out and one loop package and binds its sticker before each
// test, so those tests start from a bound panel without an animation. The second fixture serves a
// two-item catalogue and leaves binding to its test, because binding is what makes the list load.
// Records pile up across actions, so a test clears them just before the action it wants to count.
class KSStickerEditPanelAnimationTest : public KSStickerPanelFixture {
protected:
    void SetUp() override
    {
        KSStickerPanelFixture::SetUp();
        // A fatal assertion in the base SetUp() only returns from that function, so without this
        // check the code below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        sticker = addSticker();
        ASSERT_NE(sticker, nullptr);
        in = installAnimation("5eed1711-1234-4abc-8def-000000001711", 17);
        out = installAnimation("5eed1811-1234-4abc-8def-000000001811", 18);
        loop = installAnimation("5eed1611-1234-4abc-8def-000000001611", 16);
        ASSERT_FALSE(in.isEmpty() || out.isEmpty() || loop.isEmpty());
        panel->setSticker(sticker);
    }
    CKSDoubleSlider* timeSlider() const { return widget<CKSDoubleSlider>("slider_animationTime"); }
    // isHidden() reads the row's own hidden state, so it also works while the panel itself is not
    // on screen; isVisible() would then be false in either case.
    bool timeRowShown() const { return !widget<QWidget>("widget_animationTime")->isHidden(); }
    void showSubPage(const char* button) { widget<QPushButton>(button)->click(); }

    CKSTrackSticker* sticker = nullptr;
    QString in, out, loop;
};

} // namespace

// The slider writes whole milliseconds to the shown sub-page's kind; the
// model keeps a period of at least 1 ms.
TEST_F(KSStickerEditPanelAnimationTest, TimeSliderWritesTheShownKind)
{
    ASSERT_TRUE(sticker->applyAnimatedStickerInAnimation(in));
    ASSERT_TRUE(sticker->applyAnimatedStickerAnimation(loop));
    // The rows run in order on one sticker, so each starts from what the previous ones left. The
    // two zero rows show the differing lower limits: the loop period stops at 1, the in duration
    // reaches 0. The last row needs rounding, as 2.01 * 1000 is 2009.9999999999998 in a double and
    // truncation would give 2009.
    const struct {
        const char* button;
        double seconds;
        int32_t (CKSTrackSticker::*read)() const;
        int32_t expected;
    } cases[] = {
        {"btnAnimation_In", 1.5, &CKSTrackSticker::getAnimatedStickerInAnimationDuration, 1500},
        {"btnAnimation_Loop", 0.75, &CKSTrackSticker::getAnimatedStickerAnimationPeriod, 750},
        {"btnAnimation_Loop", 0, &CKSTrackSticker::getAnimatedStickerAnimationPeriod, 1},
        {"btnAnimation_In", 0, &CKSTrackSticker::getAnimatedStickerInAnimationDuration, 0},
        {"btnAnimation_In", 2.01, &CKSTrackSticker::getAnimatedStickerInAnimationDuration, 2010},
    };
    for (const auto& c : cases) {
        showSubPage(c.button);
        // Cleared after the page switch, so that only the slider move is counted.
        clearRecords();
        timeSlider()->setValue(c.seconds);
        EXPECT_EQ((sticker->*c.read)(), c.expected) << c.button << " " << c.seconds;
        // Comparing with a one-entry list also fails when the same change is announced twice.
        EXPECT_EQ(animationChanges, QList<QObject*>{sticker}) << c.button << " " << c.seconds;
        EXPECT_TRUE(steps.isEmpty());
    }
}

// Until its list has paged in, no tile is marked and the time row stays
// hidden, but the slider shows the duration.
TEST_F(KSStickerEditPanelAnimationTest, NothingMarkedBeforeTheListLoads)
{
    ASSERT_TRUE(sticker->applyAnimatedStickerInAnimation(in));
    sticker->setAnimatedStickerInAnimationDuration(600);
    // A new panel, as the fixture's own was already bound in SetUp(). Nothing waits between
    // binding and the checks, so the list has had no time to load.
    CKSStickerEditPanel fresh;
    fresh.setSticker(sticker);
    auto* inList = fresh.findChild<QWidget*>("pageAnimation_In")->findChild<CKSEffectListWidget*>();
    ASSERT_NE(inList, nullptr);
    EXPECT_EQ(inList->listWidget()->selectedTile(), nullptr);
    EXPECT_TRUE(fresh.findChild<QWidget*>("widget_animationTime")->isHidden());
    EXPECT_DOUBLE_EQ(fresh.findChild<CKSDoubleSlider*>("slider_animationTime")->value(), 0.6);
}

// The model fits the in duration beside the out duration.
TEST_F(KSStickerEditPanelAnimationTest, InDurationLeavesRoomForTheOut)
{
    CKSTrackSticker* shortOne = addSticker(false, 2 * kSecond);
    ASSERT_NE(shortOne, nullptr);
    ASSERT_TRUE(shortOne->applyAnimatedStickerInAnimation(in));
    ASSERT_TRUE(shortOne->applyAnimatedStickerOutAnimation(out));
    shortOne->setAnimatedStickerOutAnimationDuration(800);
    panel->setSticker(shortOne);
    showSubPage("btnAnimation_In");
    timeSlider()->setValue(1.9);
    // The sticker lasts 2000 ms and the out animation holds 800, which leaves 1200; the slider
    // asked for 1900. The next check makes sure that the in duration gave way, not the out.
    EXPECT_LE(shortOne->getAnimatedStickerInAnimationDuration(), 1200);
    EXPECT_EQ(shortOne->getAnimatedStickerOutAnimationDuration(), 800);
}

// Showing a sticker never writes its durations back, however the slider
// rounds them.
TEST_F(KSStickerEditPanelAnimationTest, SelectingAStickerKeepsItsDurations)
{
    ASSERT_TRUE(sticker->applyAnimatedStickerInAnimation(in));
    // Parks the slider away from all the values below, so each binding really has to move it and a
    // write-back would have its chance to happen.
    timeSlider()->setValue(0.4);
    clearRecords();
    // 1234 does not fit in hundredths of a second: shown as 1.23 and written back, it would become
    // 1230. The 0.006 tolerance below leaves room for such rounding of the display.
    for (int32_t milliseconds : {1234, 1230, 2010}) {
        sticker->setAnimatedStickerInAnimationDuration(milliseconds);
        panel->setSticker(sticker);
        EXPECT_EQ(sticker->getAnimatedStickerInAnimationDuration(), milliseconds);
        EXPECT_NEAR(timeSlider()->value(), milliseconds / 1000.0, 0.006);
    }
    EXPECT_TRUE(animationChanges.isEmpty());
    EXPECT_TRUE(steps.isEmpty());
}

// A package that does not install keeps the current animation; only "none"
// removes it. Neither records a step.
TEST_F(KSStickerEditPanelAnimationTest, OnlyNoneRemovesAnAnimation)
{
    ASSERT_TRUE(sticker->applyAnimatedStickerOutAnimation(out));
    showSubPage("btnAnimation_Out");
    clearRecords();
    SKSAssetItemInfo broken = packageTile(folder + "/missing.animatedstickeroutanimation");
    broken.itemType = KSItemSticker;
    pick(panel.get(), "pageAnimation_Out", broken);
    EXPECT_EQ(sticker->getAnimatedStickerOutAnimationPackageId(), out);
    EXPECT_TRUE(animationChanges.isEmpty());

    pick(panel.get(), "pageAnimation_Out", noneTile());
    EXPECT_TRUE(sticker->getAnimatedStickerOutAnimationPackageId().isEmpty());
    EXPECT_FALSE(timeRowShown());
    // The records still include the failed pick above, so the single entry belongs to the removal
    // alone.
    EXPECT_EQ(animationChanges, QList<QObject*>{sticker});

    // An id that SetUp() did not install, so the pick itself has to bring the package in.
    const std::string packed =
        EkMakeStickerAnimationPackage(folder, "5eed1612-1234-4abc-8def-000000001612", 16);
    SKSAssetItemInfo tile = packageTile(packed);
    tile.itemType = KSItemSticker;
    showSubPage("btnAnimation_Loop");
    pick(panel.get(), "pageAnimation_Loop", tile);
    EXPECT_EQ(sticker->getAnimatedStickerAnimationPackageId(),
              "5eed1612-1234-4abc-8def-000000001612");
    EXPECT_TRUE(timeRowShown());
    EXPECT_TRUE(steps.isEmpty());
}

namespace {

// The in list pages in sticker in-animations from the material centre.
class KSStickerAnimationListTest : public KSOnlineMaterialTest {
protected:
    void SetUp() override
    {
        KSOnlineMaterialTest::SetUp();
        writeCatalogue({{KSMaterialId(1), "", 4, 20000, 1}, {KSMaterialId(2), "", 4, 20000, 1}});
        startServer();
        CKSTimeline* timeline = startEngine();
        const std::string id = "5eed0304-1234-4abc-8def-000000000304";
        const QString stickerId = engine->installAssetPackage(
            QString::fromStdString(EkMakeAnimatedStickerPackage(m_folder, id)), 3);
        sticker = timeline->appendVideoTrack()->addAnimatedSticker(0, 4000000, stickerId, false, "",
                                                                   false);
        ASSERT_NE(sticker, nullptr);
        // Installed under the second catalogue entry's id, which lets the panel match the
        // sticker's package to that tile.
        const QString in =
            engine->installAssetPackage(QString::fromStdString(EkMakeStickerAnimationPackage(
                                            m_folder, KSMaterialId(2).toStdString(), 17)),
                                        17);
        ASSERT_TRUE(sticker->applyAnimatedStickerInAnimation(in));
        sticker->setAnimatedStickerInAnimationDuration(600);
        panel = std::make_unique<CKSStickerEditPanel>();
    }
    void TearDown() override
    {
        // Destroys the panel before the base class tears down; left to the member's destructor, it
        // would outlive that.
        panel.reset();
        KSOnlineMaterialTest::TearDown();
    }

    CKSTrackSticker* sticker = nullptr;
    std::unique_ptr<CKSStickerEditPanel> panel;
};

} // namespace

// The list pages in as the panel is first bound; every binding then marks
// the sticker's package and shows its duration.
TEST_F(KSStickerAnimationListTest, RefreshSelectsTheAppliedTile)
{
    panel->setSticker(sticker);
    auto* inList =
        panel->findChild<QWidget*>("pageAnimation_In")->findChild<CKSEffectListWidget*>();
    ASSERT_NE(inList, nullptr);
    // The entries arrive asynchronously, and the tile lookups below need both of them.
    ASSERT_TRUE(KSWaitUntil([&] { return inList->materialCount() == 2; }));
    // Marks the wrong tile on purpose: the check below can pass only if binding again moves the
    // mark to the applied package.
    inList->listWidget()->selectItem(inList->tileOf(KSMaterialId(1)));
    panel->setSticker(sticker);
    EXPECT_EQ(inList->listWidget()->selectedTile(), inList->tileOf(KSMaterialId(2)));
    EXPECT_FALSE(panel->findChild<QWidget*>("widget_animationTime")->isHidden());
    EXPECT_DOUBLE_EQ(panel->findChild<CKSDoubleSlider*>("slider_animationTime")->value(), 0.6);
    EXPECT_EQ(sticker->getAnimatedStickerInAnimationDuration(), 600);
}
