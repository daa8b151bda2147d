// The transition apply-all as a user sees it, in a real window under Xvfb:
// three clips with transitions at both cuts, one set to 1.5 s, ApplyAll;
// both markers are equally wide on the screen (a marker's width does not
// follow its duration), and Ctrl+Z restores the second transition with the
// timeline's picture as it was (compared with ImageMagick).
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSTransition.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/panels/KSEditPanelFixture.h"
#include "tests/support/EkTestProcess.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace {

class KSEditPanelOnScreen : public KSEditPanelFixture {
protected:
    void SetUp() override
    {
        if (!KSInXvfbChild())
            GTEST_SKIP() << "run under Xvfb by its parent case";
        KSEditPanelFixture::SetUp();
    }
    void TearDown() override
    {
        if (KSInXvfbChild())
            KSEditPanelFixture::TearDown();
    }
    // The main row as the screen shows it, saved under the name.
    std::string shoot(const std::string& name)
    {
        // Selection marks are not what is compared.
        CKSClipWidget::clearAllSelection();
        QTest::qWait(800);
        const QRect row(mainRow()->mapToGlobal(QPoint(0, 0)), mainRow()->size());
        const std::string path = folder + "/" + name + ".png";
        const std::string crop = std::to_string(row.width()) + "x" + std::to_string(row.height()) +
                                 "+" + std::to_string(row.x()) + "+" + std::to_string(row.y());
        int status = -1;
        EkReadCommandOutput("import -window root -crop " + crop + " +repage " + path, &status);
        EXPECT_EQ(status, 0);
        return path;
    }
    // How many pixels differ between two pictures.
    long differingPixels(const std::string& a, const std::string& b)
    {
        int status = -1;
        const std::string out =
            EkReadCommandOutput("compare -metric AE " + a + " " + b + " null: 2>&1", &status);
        return std::stol(out);
    }
    int markerWidth(int index) { return mainRow()->transitionWidgets().at(index)->width(); }
};

} // namespace

TEST(KSEditPanelXvfb, RunsItsCasesUnderXvfb)
{
    KSRunXvfbChildren("KSEditPanelOnScreen.*", 1, true, "1600x900x24");
}

TEST_F(KSEditPanelOnScreen, TransitionApplyAllKeepsMarkersAlikeAndUndoRestores)
{
    CKSVideoTrack* track = mainTrackOf({40, 40, 40});
    for (int cut : {0, 1})
        ASSERT_NE(track->setBuiltinTransition(cut, "Fade"), nullptr);
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    showTimeline();
    manager->saveCurrentOperator("transitions placed");
    ASSERT_EQ(mainRow()->transitionWidgets().size(), 2);
    const int narrow = markerWidth(1);

    click(mainRow()->transitionWidgets().at(0));
    edit->transitionPanel()->durationControl()->setValue(1.5);
    emit edit->transitionPanel()->durationControl()->sliderMouseRelease();
    const std::string before = shoot("before");
    QTest::mouseClick(edit->transitionPanel()->applyAllButton(), Qt::LeftButton);
    const std::string applied = shoot("applied");
    EXPECT_EQ(markerWidth(0), markerWidth(1));
    EXPECT_EQ(differingPixels(before, applied), 0) << "the markers keep their place and width";
    auto secondDuration = [&] {
        CKSTrack* track = manager->currentTimeline->getVideoTrackByIndex(1);
        return track->getTransitionBySourceClipIndex(1)->getDuration();
    };
    EXPECT_EQ(secondDuration(), 1500000);

    window->findAction("Undo")->setEnabled(true);
    const int stepsBefore = manager->undoHistory().index();
    // The Ctrl+Z action; its key reaches it through the editor's own
    // application object, which this program does not run.
    QAction* undo = window->findAction("Undo");
    ASSERT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
    undo->trigger();
    EXPECT_EQ(manager->undoHistory().index(), stepsBefore - 1);
    const std::string undone = shoot("undone");
    EXPECT_EQ(markerWidth(1), narrow);
    EXPECT_NE(secondDuration(), 1500000);
    EXPECT_EQ(differingPixels(before, undone), 0);
}
