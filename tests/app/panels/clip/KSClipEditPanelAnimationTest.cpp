#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "tests/app/panels/clip/KSClipPanelFixture.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QDoubleSpinBox>
#include <QListWidgetItem>
#include <QPushButton>
#include <QToolButton>

namespace {

class KSClipEditPanelAnimationTest : public KSClipPanelFixture {
protected:
    // A clip-animation package's list item, as its list hands it over.
    SKSAssetItemInfo package(const std::string& id)
    {
        SKSAssetItemInfo info;
        info.itemType = KSItemEffect;
        info.name = QString::fromStdString(id);
        info.filePath = QString::fromStdString(EkMakeVideoFxPackage(folder, id));
        return info;
    }
    static SKSAssetItemInfo noneItem()
    {
        SKSAssetItemInfo info;
        info.itemType = KSItemNone;
        info.name = "none";
        return info;
    }
    // The material list of the kind ("In", "Out" or "Compound").
    CKSEffectListWidget* list(const char* kind) const
    {
        const QByteArray page = QByteArray("pageAnimation_") + kind;
        return child<QWidget>(page.constData())->findChild<CKSEffectListWidget*>();
    }
    // Hands the item over as the kind's list does when a tile is chosen.
    void choose(const char* kind, const SKSAssetItemInfo& info)
    {
        CKSEffectListWidget* chooser = list(kind);
        ASSERT_NE(chooser, nullptr);
        emit chooser->signalAddCancelEffect(info);
    }
    void openTab()
    {
        for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
            if (button->text() == "Animation")
                button->click();
    }
    void openPage(const char* button) { child<QPushButton>(button)->click(); }
    CKSDoubleSlider* slider() const { return child<CKSDoubleSlider>("slider_animationTime"); }
    double sliderMaximum() const { return slider()->findChild<QDoubleSpinBox*>()->maximum(); }
    double sliderMinimum() const { return slider()->findChild<QDoubleSpinBox*>()->minimum(); }
    QWidget* durationBar() const { return child<QWidget>("editbtn_widget_container"); }
    ANIMATIONTYPE lastType() const { return animations.back().second; }

    const std::string inId = "5eed0096-0000-4abc-8def-000000000001";
    const std::string outId = "5eed0096-0000-4abc-8def-000000000002";
    const std::string loopId = "5eed0096-0000-4abc-8def-000000000003";
};

} // namespace

// A first in-animation lasts half a second; a duration set before survives
// a change of package; "none" clears the package and the mark.
TEST_F(KSClipEditPanelAnimationTest, InAnimationGetsADefaultSpan)
{
    CKSVideoClip* clip = addVideoClip(4);
    panel->setClip(clip);
    openTab();
    CKSVideoClipFilter* positioner = clip->getPositionerFx();

    choose("In", package(inId));
    EXPECT_EQ(positioner->getStringVal("Package Id"), QString::fromStdString(inId));
    EXPECT_EQ(positioner->getAttachment("AnimationIn"), QString::fromStdString(inId));
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package Effect In"), 0.0f);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package Effect Out"), 500000.0f);
    EXPECT_DOUBLE_EQ(slider()->value(), 0.5);
    EXPECT_FALSE(durationBar()->isHidden());
    EXPECT_EQ(lastType(), ClipAnimationIn);
    EXPECT_EQ(animations.back().first, clip);

    slider()->setValue(1.2);
    QMetaObject::invokeMethod(panel.get(), "onSliderAnimationTime", Q_ARG(double, 1.2));
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package Effect Out"), 1200000.0f);
    choose("In", package(loopId));
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package Effect Out"), 1200000.0f);

    choose("In", noneItem());
    EXPECT_TRUE(positioner->getStringVal("Package Id").isEmpty());
    EXPECT_TRUE(positioner->getAttachment("AnimationIn").isEmpty());
    EXPECT_TRUE(durationBar()->isHidden());
    EXPECT_EQ(lastType(), ClipAnimationNone);
    EXPECT_EQ(steps, QStringList({"clip animationin change", "clip animationin change",
                                  "clip animationin change", "clip animationin change"}));
}

// The duration's range on each page: the in-animation leaves half a second
// (halved below a second), the out-animation what the in-animation leaves.
TEST_F(KSClipEditPanelAnimationTest, DurationRangesFollowTheClip)
{
    CKSVideoClip* clip = addVideoClip(10);
    panel->setClip(clip);
    openTab();
    EXPECT_DOUBLE_EQ(sliderMinimum(), 0.1);
    EXPECT_DOUBLE_EQ(sliderMaximum(), 9.5);
    EXPECT_TRUE(durationBar()->isHidden()) << "no in-animation yet";
    CKSListWidget* tiles = list("In")->listWidget();
    EXPECT_EQ(tiles->selectedTile(), tiles->itemWidget(tiles->item(0))) << "the none tile";

    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    positioner->setFloatVal("Package Effect In", 0);
    positioner->setFloatVal("Package Effect Out", 2 * kSecond);
    openPage("btnAnimation_Out");
    EXPECT_DOUBLE_EQ(sliderMaximum(), 8.0);
    openPage("btnAnimation_Compound");
    EXPECT_DOUBLE_EQ(sliderMaximum(), 10.0);
    EXPECT_DOUBLE_EQ(slider()->value(), 2.0);

    CKSVideoClip* shortClip = addVideoClip(1);
    shortClip->changeTrimOutPoint(800000, true);
    ASSERT_EQ(shortClip->getOutPoint() - shortClip->getInPoint(), 800000);
    panel->setClip(shortClip);
    openPage("btnAnimation_In");
    EXPECT_NEAR(sliderMaximum(), 0.15, 1e-6);
}

// An out-animation ends at the clip's end; a loop animation takes the
// in-animation's place and clears the out-animation.
TEST_F(KSClipEditPanelAnimationTest, OutAndLoopAnimations)
{
    CKSVideoClip* clip = addVideoClip(4);
    panel->setClip(clip);
    openTab();
    openPage("btnAnimation_Out");
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    slider()->setValue(1);
    choose("Out", package(outId));
    EXPECT_EQ(positioner->getStringVal("Package2 Id"), QString::fromStdString(outId));
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package2 Effect In"), 3000000.0f);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package2 Effect Out"), 4000000.0f);
    EXPECT_EQ(lastType(), ClipAnimationOut);

    choose("In", package(inId));
    openPage("btnAnimation_Compound");
    choose("Compound", package(loopId));
    EXPECT_TRUE(positioner->getStringVal("Package2 Id").isEmpty());
    EXPECT_EQ(positioner->getStringVal("Package Id"), QString::fromStdString(loopId));
    EXPECT_EQ(positioner->getAttachment("Animationloop"), QString::fromStdString(loopId));
    EXPECT_TRUE(positioner->getAttachment("AnimationIn").isEmpty());
    EXPECT_TRUE(positioner->getAttachment("AnimationOut").isEmpty());
    EXPECT_EQ(lastType(), ClipAnimationLoop);
    EXPECT_EQ(steps.last(), "clip animationloop change");
}

// A first out-animation chosen on its page lasts half a second, as a first
// in-animation does; chosen after a compound animation it replaces that one,
// which stops playing.
TEST_F(KSClipEditPanelAnimationTest, AnOutAnimationStartsAtHalfASecondAndEndsTheCompoundOne)
{
    CKSVideoClip* clip = addVideoClip(4);
    panel->setClip(clip);
    openTab();
    openPage("btnAnimation_Compound");
    choose("Compound", package(loopId));
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    ASSERT_EQ(positioner->getStringVal("Package Id"), QString::fromStdString(loopId));

    openPage("btnAnimation_Out");
    choose("Out", package(outId));
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package2 Effect In"), 3500000.0f);
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package2 Effect Out"), 4000000.0f);
    EXPECT_DOUBLE_EQ(slider()->value(), 0.5);
    EXPECT_TRUE(positioner->getStringVal("Package Id").isEmpty());
    EXPECT_TRUE(positioner->getAttachment("Animationloop").isEmpty());
    EXPECT_EQ(positioner->getStringVal("Package2 Id"), QString::fromStdString(outId));
}

// A package that fails to install keeps the clip's animation: nothing is
// written, announced or recorded.
TEST_F(KSClipEditPanelAnimationTest, FailedInstallationKeepsTheAnimation)
{
    CKSVideoClip* clip = addVideoClip(4);
    panel->setClip(clip);
    openTab();
    choose("In", package(inId));
    const size_t announced = animations.size();
    const QStringList recorded = steps;

    SKSAssetItemInfo broken = package(outId);
    broken.filePath = QString::fromStdString(folder + "/missing.videofx");
    choose("In", broken);
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    EXPECT_EQ(positioner->getStringVal("Package Id"), QString::fromStdString(inId));
    EXPECT_EQ(positioner->getAttachment("AnimationIn"), QString::fromStdString(inId));
    EXPECT_EQ(animations.size(), announced);
    EXPECT_EQ(steps, recorded);
}

// The tile of a package that fails to install gives its mark back: to the
// clip's own animation, or to none where that has no tile on the list.
TEST_F(KSClipEditPanelAnimationTest, FailedInstallationMovesTheMarkBack)
{
    CKSVideoClip* clip = addVideoClip(4);
    panel->setClip(clip);
    openTab();
    CKSListWidget* tiles = list("In")->listWidget();
    QWidget* noneTile = tiles->itemWidget(tiles->item(0));
    SKSAssetItemInfo broken = package(outId);
    broken.filePath = QString::fromStdString(folder + "/missing.videofx");
    auto* host = new QListWidgetItem(tiles);
    auto* brokenTile = new CKSIconItem(host, broken);
    tiles->setItemWidget(host, brokenTile);

    // A click marks the tile before its package is handed over.
    tiles->selectItem(brokenTile);
    choose("In", broken);
    EXPECT_EQ(tiles->selectedTile(), noneTile) << "the clip has no animation";

    choose("In", package(inId));
    tiles->selectItem(brokenTile);
    choose("In", broken);
    EXPECT_EQ(tiles->selectedTile(), nullptr) << "the clip's animation has no tile here";
    EXPECT_EQ(clip->getPositionerFx()->getAttachment("AnimationIn"), QString::fromStdString(inId));
}

// Without a video clip the tab writes nothing.
TEST_F(KSClipEditPanelAnimationTest, AudioClipsHaveNoAnimation)
{
    panel->setClip(addAudioClip());
    choose("In", noneItem());
    QMetaObject::invokeMethod(panel.get(), "onSliderAnimationTime", Q_ARG(double, 1.0));
    EXPECT_TRUE(animations.empty());
    EXPECT_TRUE(steps.isEmpty());
}
