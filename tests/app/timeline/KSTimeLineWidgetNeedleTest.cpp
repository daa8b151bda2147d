#include "tests/app/timeline/KSTimeLinePanelFixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

class KSTimeLineWidgetNeedleTest : public KSTimeLinePanelFixture {
protected:
    void SetUp() override
    {
        KSTimeLinePanelFixture::SetUp();
        panel->initParams();
        // 2 frames a tick at 120 px: 1.8 px a millisecond, 60 px a frame.
        zoomTo(1799999);
    }
    // Puts the needle's line, which editing commands read, at the time
    // without seeking.
    void placeNeedleEdgeAt(int64_t msec)
    {
        panel->needle()->move(xOf(msec) - 5, panel->needle()->y());
        panel->updateEditButtons();
    }
    void pressRulerAt(int panelX)
    {
        CKSTimeLineRuler* ruler = panel->ruler();
        KSSendMouse(ruler, QEvent::MouseButtonPress, ruler->mapFrom(panel.get(), QPoint(panelX, 5)));
        KSSendMouse(ruler, QEvent::MouseButtonRelease, ruler->mapFrom(panel.get(), QPoint(panelX, 5)));
    }
    bool enabled(const char* button) const { return panel->toolButton(button)->isEnabled(); }
};

TEST_F(KSTimeLineWidgetNeedleTest, ARulerPressSeeksTheTimeAndShowsTheNeedleOnTheFrameGrid)
{
    QSignalSpy seeks(panel.get(), &CKSTimeLineWidget::timelineSeekChange);
    QSignalSpy pressed(panel.get(), &CKSTimeLineWidget::signalNeedleMouseisPressed);
    // Unbound: the needle moves to the grid, nothing is seeked.
    pressRulerAt(240);
    EXPECT_EQ(panel->needleTime(), 56);
    EXPECT_EQ(panel->needle()->x(), 260 - 5) << "two frames of 60 px";
    EXPECT_EQ(seeks.count(), 0);
    ASSERT_GE(pressed.count(), 1);
    EXPECT_FALSE(pressed.last().at(0).toBool());

    // Bound: the engine gets the unsnapped time and the needle shows it.
    showMainTrack({2000});
    pressRulerAt(240);
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), 56000);
    EXPECT_EQ(panel->needle()->x(), xOf(56) - 5);

    // Left of time zero: time zero.
    pressRulerAt(20);
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), 0);
    EXPECT_EQ(panel->needle()->x(), 135);
}

TEST_F(KSTimeLineWidgetNeedleTest, DraggingTheNeedleSeeksAndScrollsAtTheEdges)
{
    showMainTrack({2000});
    QSignalSpy seeks(panel.get(), &CKSTimeLineWidget::timelineSeekChange);
    panel->OnNeedlePosChanged(340);
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), 111000);

    // Held at the right edge of a 100000 px scroll range: 100 px a tick,
    // seeking the time at the right border after each.
    panel->scrollBar()->setRange(0, 100000);
    CKSTrackListWidget* list = panel->trackListWidget();
    panel->OnNeedlePosChanged(list->x() + list->width() - 1);
    QTRY_VERIFY(panel->scrollBar()->value() >= 300);
    panel->onNeedleMoveStop();
    const int stopped = panel->scrollBar()->value();
    EXPECT_EQ(stopped % 100, 0);
    const int64_t rightBorder =
        std::llround((list->x() + list->width() - panel->timeZeroX()) / panel->pixPerMsec());
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), rightBorder * 1000);
    EXPECT_EQ(panel->needleTime(), rightBorder);
    QTest::qWait(60);
    EXPECT_EQ(panel->scrollBar()->value(), stopped) << "released: no more scrolling";

    // At the left edge it scrolls back, never before the start.
    panel->OnNeedlePosChanged(1);
    QTRY_VERIFY(panel->scrollBar()->value() <= stopped - 200);
    panel->onNeedleMoveStop();
    EXPECT_GE(panel->needleTime(), 0);
}

TEST_F(KSTimeLineWidgetNeedleTest, FrameStepsAndEditPointJumps)
{
    showMainTrack({1000, 4000});
    const int64_t end = timeline->getDuration() / 1000;
    panel->seekToTime((end - 20) * 1000);
    panel->stepFrame(true);
    EXPECT_EQ(panel->needleTime(), end) << "clamped at the content end";
    panel->seekToTime(20000);
    panel->stepFrame(false);
    EXPECT_EQ(panel->needleTime(), 0);
    panel->stepFrame(true);
    EXPECT_EQ(panel->needleTime(), 33);

    placeNeedleEdgeAt(500);
    panel->jumpToEditPoint(true);
    EXPECT_EQ(panel->needleTime(), 1000);
    placeNeedleEdgeAt(3000);
    panel->jumpToEditPoint(false);
    EXPECT_EQ(panel->needleTime(), 1000);
    // At the widest zoom five pixels are over a minute: the needle still
    // reads the time at its line.
    zoomTo(panel->rulerSlider()->minimum());
    panel->seekToTime(0);
    EXPECT_EQ(panel->getNeedleTime(), 0);
    panel->jumpToEditPoint(true);
    EXPECT_EQ(panel->needleTime(), 1000);
    zoomTo(1799999);
    panel->seekToTime(1000000);
    EXPECT_EQ(panel->getNeedleTime(),
              std::llround((panel->needle()->x() + 5 - panel->timeZeroX()) / 1.8) * 1000);

    // Zoomed out, a pixel spans many frames: the needle a frame step placed
    // still stands for its own time, the frame the preview shows, not for
    // the time its pixel rounds to.
    zoomTo(panel->rulerSlider()->minimum());
    panel->seekToTime(0);
    panel->stepFrame(true);
    ASSERT_EQ(panel->needleTime(), 33);
    EXPECT_EQ(panel->needle()->x() + 5, panel->timeZeroX()) << "still on time zero's pixel";
    EXPECT_EQ(panel->getNeedleTime(), 33000);
}

// An edit that leaves the timeline shorter than the needle's time pulls the
// needle back to the new end, and the player is shown that time; a needle
// the edit leaves within the timeline stays where it was.
TEST_F(KSTimeLineWidgetNeedleTest, AnEditThatShortensTheTimelinePullsTheNeedleBackToItsEnd)
{
    struct SEditCase {
        const char* title;
        int64_t needle;
        bool cut;
        int64_t needleAfter;
    };
    const SEditCase cases[] = {
        {"deleting the clip under the needle", 2500, false, 1000},
        {"cutting the clip under the needle", 2500, true, 1000},
        {"deleting the last clip, the needle before it", 600, false, 600},
    };
    for (const SEditCase& c : cases) {
        SCOPED_TRACE(c.title);
        TearDown();
        SetUp();
        showMainTrack({1000, 2000});
        panel->seekToTime(c.needle * 1000);
        QSignalSpy shown(panel.get(), &CKSTimeLineWidget::setCurrentTimeline);
        CKSClipWidget* last = panel->trackListWidget()->mainRow()->clipWidgets().last();
        last->setSelected(true);
        CKSTrackWidget::setCurClipWidget(last);
        if (c.cut)
            panel->cutClip();
        else
            panel->on_btn_del_clicked();
        ASSERT_EQ(timeline->getDuration(), 1000 * kMsec);
        EXPECT_EQ(panel->needleTime(), c.needleAfter);
        EXPECT_EQ(panel->getNeedleTime(), c.needleAfter * 1000);
        EXPECT_EQ(panel->needle()->x(), xOf(c.needleAfter) - 5);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().at(1).value<int64_t>(), c.needleAfter * 1000);
    }
}

TEST_F(KSTimeLineWidgetNeedleTest, TheToolbarFollowsTheSelectionAndTheNeedle)
{
    showMainTrack({1000, 4000});
    CKSTrackWidget* main = panel->trackListWidget()->mainRow();
    ASSERT_EQ(main->clipWidgets().size(), 2);
    CKSClipWidget* second = main->clipWidgets().at(1);

    CKSTrackWidget::setCurClipWidget(nullptr);
    panel->onCurEditClipChanged();
    for (const char* name : {"btn_upend", "btn_del", "btn_trim", "btn_mirror", "btn_rotate",
                             "btn_freeze"})
        EXPECT_FALSE(enabled(name)) << name;

    CKSTrackWidget::setCurClipWidget(second);
    placeNeedleEdgeAt(1050);
    panel->onCurEditClipChanged();
    for (const char* name : {"btn_upend", "btn_del", "btn_trim", "btn_mirror", "btn_rotate",
                             "btn_freeze"})
        EXPECT_TRUE(enabled(name)) << name;
    // Split needs 100 ms of the clip on either side of the needle.
    EXPECT_FALSE(enabled("btn_splite"));
    placeNeedleEdgeAt(1100);
    EXPECT_TRUE(enabled("btn_splite"));
    placeNeedleEdgeAt(4950);
    EXPECT_FALSE(enabled("btn_splite"));
    // Without a current clip the main row's clip under the needle counts.
    CKSTrackWidget::setCurClipWidget(nullptr);
    placeNeedleEdgeAt(500);
    EXPECT_TRUE(enabled("btn_splite"));
    EXPECT_FALSE(enabled("btn_freeze"));
}

TEST_F(KSTimeLineWidgetNeedleTest, ThePreviewLineSeeksAndTheNeedleTimeComesBack)
{
    showMainTrack({2000});
    panel->seekToTime(500000);
    QSignalSpy preview(panel.get(), &CKSTimeLineWidget::signalPreviewLineAndSeekCurTime);
    QSignalSpy seeks(panel.get(), &CKSTimeLineWidget::timelineSeekChange);
    panel->onShowPreviewLineAndSeekCurTime(xOf(1000));
    EXPECT_TRUE(panel->previewLine()->isVisible());
    EXPECT_EQ(panel->previewLine()->x(), xOf(1000));
    ASSERT_EQ(preview.count(), 1);
    EXPECT_EQ(preview.last().at(0).value<int64_t>(), 1000000);
    EXPECT_EQ(panel->needleTime(), 500) << "the needle stays";
    // The line's left limit lies before time zero: the engine gets 0.
    panel->onShowPreviewLineAndSeekCurTime(0);
    EXPECT_EQ(panel->previewLine()->x(), panel->timeZeroX() - 5);
    EXPECT_EQ(preview.last().at(0).value<int64_t>(), 0);

    panel->onHidePreviewLineAndSeekOldTime();
    EXPECT_FALSE(panel->previewLine()->isVisible());
    ASSERT_EQ(seeks.count(), 1);
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), 500000);
}

// A hover over the rows shows the preview line under the pointer and seeks
// there: over an empty row, over a row beside its clips and over a clip.
TEST_F(KSTimeLineWidgetNeedleTest, HoveringOverTheRowsShowsThePreviewLine)
{
    // At 1.8 px a millisecond the first 550 ms are in view.
    showMainTrack({200, 300});
    CKSTrackListWidget* list = panel->trackListWidget();
    CKSTrackWidget* main = list->mainRow();
    ASSERT_NE(main, nullptr);
    CKSTrackWidget* empty = list->trackAt(0);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty, main);
    const struct {
        QWidget* widget;
        int64_t msec;
    } hovers[] = {
        {empty, 100},
        {main, 520},
        {main->clipWidgets().at(1), 350},
    };
    QSignalSpy preview(panel.get(), &CKSTimeLineWidget::signalPreviewLineAndSeekCurTime);
    for (const auto& hover : hovers) {
        SCOPED_TRACE(hover.msec);
        panel->onHidePreviewLineAndSeekOldTime();
        const int x = xOf(hover.msec);
        const QPoint at = hover.widget->mapFrom(panel.get(), QPoint(x, 0)) +
                          QPoint(0, hover.widget->height() / 2);
        QMouseEvent move(QEvent::MouseMove, at, hover.widget->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(hover.widget, &move);
        EXPECT_TRUE(panel->previewLine()->isVisible());
        EXPECT_EQ(panel->previewLine()->x(), x - 4);
        ASSERT_FALSE(preview.isEmpty());
        EXPECT_NEAR(preview.last().at(0).value<int64_t>() / 1000, hover.msec, 3);
    }
}

TEST_F(KSTimeLineWidgetNeedleTest, ThePlayerSelectsAndDeselectsClips)
{
    showMainTrack({1000, 4000});
    QSignalSpy clicked(panel.get(), &CKSTimeLineWidget::signalClipClicked);
    CKSTrackWidget* main = panel->trackListWidget()->mainRow();
    CKSClipWidget* first = main->clipWidgets().at(0);
    panel->onClickedClipByout(1, 0);
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), first);
    EXPECT_TRUE(first->isSelected());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.last().at(0).value<CKSClipWidget*>(), first);
    panel->onClickedClipByout(1, 0);
    EXPECT_EQ(clicked.count(), 1) << "already current";

    panel->onClickedClipByout(-1, 0);
    EXPECT_EQ(CKSTrackWidget::curClipWidget(), nullptr);
    EXPECT_FALSE(first->isSelected());
    EXPECT_EQ(clicked.last().at(0).value<CKSClipWidget*>(), nullptr);
    panel->onClickedClipByout(7, 0);
    EXPECT_EQ(clicked.count(), 2) << "no such track";

    QSignalSpy current(panel.get(), &CKSTimeLineWidget::setCurrentTimeline);
    panel->onClipClicked(first);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(*static_cast<CKSTimeline* const*>(current.last().at(0).constData()), timeline);
}

TEST_F(KSTimeLineWidgetNeedleTest, FollowingTheNeedleBringsItToTheMiddle)
{
    showMainTrack({2000});
    panel->scrollBar()->setRange(0, 100000);
    panel->setNeedleTime(1000);
    const int beyond = panel->needle()->x();
    ASSERT_GT(beyond, panel->width());
    panel->followNeedle();
    EXPECT_EQ(panel->scrollBar()->value(), beyond - panel->width() / 2);
    EXPECT_EQ(panel->needle()->x(), panel->width() / 2);
    panel->followNeedle();
    EXPECT_EQ(panel->scrollBar()->value(), beyond - panel->width() / 2) << "in view: stays";

    // A trim shows the frame at its edge without moving the needle.
    QSignalSpy seeks(panel.get(), &CKSTimeLineWidget::timelineSeekChange);
    panel->onSeekClipTriming(1500);
    EXPECT_EQ(seeks.last().at(0).value<int64_t>(), 1500000);
    EXPECT_EQ(panel->needleTime(), 1000);
}

} // namespace
