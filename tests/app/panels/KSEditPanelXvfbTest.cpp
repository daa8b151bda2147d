// The transition apply-all as a user sees it, in a real window under Xvfb:
// three clips with transitions at both cuts, one set to 1.5 s, ApplyAll;
// both markers are equally wide on the screen (a marker's width does not
// follow its duration), and Ctrl+Z restores the second transition with the
// timeline's picture as it was (compared with ImageMagick).
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTransition.h"
#include "app/timeline/KSVideoTransition.h"
#include "tests/app/panels/KSEditPanelFixture.h"
#include "tests/support/EkTestProcess.h"

#include <QAction>
#include <QCoreApplication>
#include <QPushButton>
#include <QRect>
#include <QSplitter>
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
    // The marker's width once the window has settled: on a loaded machine the
    // window manager's maximising, and the timeline's zoom that follows the
    // new width, can arrive after the window is first exposed.
    int settledMarkerWidth(int index)
    {
        int width = markerWidth(index);
        for (int look = 0; look < 50; ++look) {
            QTest::qWait(200);
            const int now = markerWidth(index);
            if (now == width)
                break;
            width = now;
        }
        return width;
    }
};

} // namespace

TEST(KSEditPanelXvfb, RunsItsCasesUnderXvfb)
{
    KSRunXvfbChildren("KSEditPanelOnScreen.*", 2, true, "1600x900x24");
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
    const int narrow = settledMarkerWidth(1);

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

// Showing any panel leaves the timeline where it is: a panel taller than the
// edit area scrolls inside it rather than raising the window's top row (the
// clip panel, filled on its first use, is the tallest).
TEST_F(KSEditPanelOnScreen, ShowingAnyPanelLeavesTheTimelineInPlace)
{
    const EveryKind items = timelineOfEveryKind();
    ASSERT_NE(items.caption, nullptr);
    ASSERT_NE(items.tint, nullptr);
    window->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    showTimeline();
    // The user has raised the timeline: the top row is lower than the
    // tallest panel.
    auto* rows = qobject_cast<QSplitter*>(window->timeLineWidget()->parentWidget());
    ASSERT_NE(rows, nullptr);
    const int height = rows->height();
    rows->setSizes({height * 2 / 5, height - height * 2 / 5});
    // Layouts settle over a few turns of the event loop.
    const auto timelineGeometry = [this] {
        QTest::qWait(200);
        CKSTimeLineWidget* widget = window->timeLineWidget();
        return QRect(widget->mapTo(window, QPoint()), widget->size());
    };
    const QRect placed = timelineGeometry();
    ASSERT_GT(placed.height(), 0);

    const QList<CKSClipWidget*> clips = mainRow()->clipWidgets();
    ASSERT_EQ(clips.size(), 4);
    CKSTrackCompoundCaption compound(0, 0, QString());
    CKSTrackSticker sticker(0, 2 * kSecond, "sticker-id");
    CKSClipWidget* adjust = effectItem(CKSClipWidget::AdjustSubtype, nullptr);
    adjust->filters = {items.tint};
    const struct {
        const char* what;
        CKSClipWidget* item;
    } selections[] = {
        {"video clip", clips[0]},
        {"image clip", clips[3]},
        {"transition", mainRow()->transitionWidgets().value(0)},
        {"caption", effectItem(CKSClipWidget::CaptionSubtype, items.caption)},
        {"filter", effectItem(CKSClipWidget::FilterSubtype, items.tint)},
        {"compound caption", effectItem(CKSClipWidget::CompoundCaptionSubtype, &compound)},
        {"sticker", effectItem(CKSClipWidget::StickerSubtype, &sticker)},
        {"adjustment", adjust},
        {"nothing", nullptr},
    };
    for (const auto& selection : selections) {
        click(selection.item);
        EXPECT_EQ(timelineGeometry(), placed) << selection.what;
    }
    edit->on_editVideoAudioClipClicked(items.audioTrack->getClipByIndex(0));
    EXPECT_EQ(edit->currentPanel(), edit->clipPanel());
    EXPECT_EQ(timelineGeometry(), placed) << "audio clip";
}
