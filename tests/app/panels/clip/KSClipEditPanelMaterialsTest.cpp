/*
 * Runs the clip panel's Animation tab against a local material server, from the listed packages to
 * the values written on a real clip. The fixture writes a catalogue, serves it, starts the engine
 * and places a generated clip before it builds the panel. The test then gives the clip an
 * animation, opens the tab to see it marked, and clicks another tile to follow its download into
 * the clip's positioner.
 */
#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include <QLabel>
#include <QPushButton>

// After the widgets its helpers use.
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

namespace {

// The Animation tab over the loopback material centre: its lists page in
// the clip animations of each kind, mark the clip's package and apply a
// chosen tile once its package is downloaded.
class KSClipEditPanelMaterialsTest : public KSOnlineMaterialTest {
protected:
    void SetUp() override
    {
        KSOnlineMaterialTest::SetUp();
        // Two in-animations of the clip-animation category.
        writeCatalogue(
            {{KSMaterialId(1), "videofx", 2, 3, 1}, {KSMaterialId(2), "videofx", 2, 3, 1}});
        startServer();
        CKSTimeline* timeline = startEngine();
        const std::string media = m_folder + "/clip.mp4";
        // Four seconds of generated picture leave room for the 1.2 second animation set in the
        // test.
        ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:r=25:d=4 -c:v libx264 -preset "
                                "ultrafast -pix_fmt yuv420p '" +
                                media + "'"));
        clip = dynamic_cast<CKSVideoClip*>(
            timeline->appendVideoTrack()->appendClip(QString::fromStdString(media)));
        ASSERT_NE(clip, nullptr);
        clip->setPositionerEnabled(true);
        panel = std::make_unique<CKSClipEditPanel>();
        panel->initPanel();
    }
    void TearDown() override
    {
        // The panel was built last, on top of the clip and the server, so it goes before the base
        // class takes its own set-up down.
        panel.reset();
        KSOnlineMaterialTest::TearDown();
    }
    void openAnimationTab()
    {
        // The tab buttons share one object name, so only their text tells them apart.
        for (QToolButton* button : panel->findChildren<QToolButton*>("btn_12px"))
            if (button->text() == "Animation")
                button->click();
    }
    CKSEffectListWidget* list(const char* page) const
    {
        return panel->findChild<QWidget*>(page)->findChild<CKSEffectListWidget*>();
    }

    CKSVideoClip* clip = nullptr;
    std::unique_ptr<CKSClipEditPanel> panel;
};

} // namespace

TEST_F(KSClipEditPanelMaterialsTest, ListsMarkAndApplyTheClipsAnimation)
{
    CKSVideoClipFilter* positioner = clip->getPositionerFx();
    // "Package Id" is left unset here, so the mark and the duration shown below come from the
    // attachment and the span alone. The span is in microseconds: 1200000 shows as 1.2 on the
    // slider.
    positioner->setAttachment("AnimationIn", KSMaterialId(2));
    positioner->setFloatVal("Package Effect In", 0);
    positioner->setFloatVal("Package Effect Out", 1200000);
    panel->setClip(clip);
    openAnimationTab();

    CKSEffectListWidget* inList = list("pageAnimation_In");
    // Nothing is awaited here, so both materials must be on the list by the time the tab's click
    // returns.
    ASSERT_EQ(inList->materialCount(), 2);
    EXPECT_EQ(inList->listWidget()->selectedTile(), inList->tileOf(KSMaterialId(2)));
    auto* bar = panel->findChild<QWidget*>("editbtn_widget_container");
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(panel->findChild<CKSDoubleSlider*>("slider_animationTime")->value(), 1.2);

    QList<ANIMATIONTYPE> applied;
    // Connected only after the clip is shown, so the list holds just what the click on the tile
    // announces.
    QObject::connect(panel.get(), &CKSClipEditPanel::signalClipAnimatioChange,
                     [&](CKSVideoClip*, ANIMATIONTYPE type) { applied << type; });
    click(inList->tileOf(KSMaterialId(1)));
    // The package has to be downloaded first, so the change arrives some time after the click.
    ASSERT_TRUE(KSWaitUntil([&] { return !applied.isEmpty(); }));
    EXPECT_EQ(applied, QList<ANIMATIONTYPE>{ClipAnimationIn});
    EXPECT_EQ(positioner->getStringVal("Package Id"), KSMaterialId(1));
    EXPECT_FLOAT_EQ(positioner->getFloatVal("Package Effect Out"), 1200000.0f)
        << "the duration set before stays";

    // The in-animation is still on the clip; the bar goes by the kind of the open page.
    panel->findChild<QPushButton*>("btnAnimation_Out")->click();
    EXPECT_TRUE(bar->isHidden()) << "no out-animation yet";
}
