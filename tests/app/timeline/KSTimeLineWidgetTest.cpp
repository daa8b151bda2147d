#include "tests/app/support/KSCapturedLog.h"
#include "tests/app/timeline/KSTimeLinePanelFixture.h"

#include <QMessageBox>
#include <QNativeGestureEvent>
#include <QSignalSpy>
#include <QToolButton>
#include <QTouchDevice>

#include <climits>
#include <cmath>

namespace {

constexpr double kFrameMsec = 1000.0 / 30;

class KSTimeLineWidgetTest : public KSTimeLinePanelFixture {
protected:
    void wheel(int x, int delta, Qt::KeyboardModifiers modifiers)
    {
        const QPoint pos(x, 200);
        QWheelEvent event(pos, panel->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel.get(), &event);
    }
    void gesture(int x, double value)
    {
        const QPoint pos(x, 200);
        QNativeGestureEvent event(Qt::ZoomNativeGesture, nullptr, pos, pos,
                                  panel->mapToGlobal(pos), value, 0, 0);
        QApplication::sendEvent(panel.get(), &event);
    }
    void enableZoom()
    {
        for (QWidget* w : {static_cast<QWidget*>(panel->rulerSlider()),
                           static_cast<QWidget*>(panel->toolButton("smallSlider")),
                           static_cast<QWidget*>(panel->toolButton("bigSlider"))})
            w->setEnabled(true);
    }
};

TEST_F(KSTimeLineWidgetTest, BuildsTheToolbarRulerListAndScrollBar)
{
    EXPECT_EQ(panel->objectName(), "CKSTimeLineWidget");
    EXPECT_EQ(panel->minimumHeight(), 256);
    for (const char* name : {"btn_undo", "btn_redo", "btn_splite", "btn_del", "btn_mirror",
                             "btn_rotate", "btn_trim", "btn_freeze", "btn_upend", "bigSlider",
                             "smallSlider"}) {
        ASSERT_NE(panel->toolButton(name), nullptr) << name;
        EXPECT_FALSE(panel->toolButton(name)->isEnabled()) << name;
    }
    EXPECT_EQ(panel->findChild<QWidget*>("timeline_toolBar")->height(), 60);
    EXPECT_EQ(panel->ruler()->objectName(), "ruler");
    EXPECT_EQ(panel->ruler()->height(), 20);
    EXPECT_EQ(panel->trackListWidget()->objectName(), "listWidget");
    EXPECT_FALSE(panel->rulerSlider()->isEnabled());
    EXPECT_NE(panel->findMenuAction("Paste"), nullptr);
    // Needle and preview line take the panel's height.
    EXPECT_EQ(panel->needle()->height(), 400 - 30);
    EXPECT_EQ(panel->previewLine()->height(), 400 - 42);
}

TEST_F(KSTimeLineWidgetTest, TheFirstScaleFitsTheWholeRuler)
{
    QSignalSpy scale(panel.get(), &CKSTimeLineWidget::pixPerMsecChanged);
    panel->initParams();
    EXPECT_EQ(panel->visibleWidth(), 1000);
    EXPECT_EQ(panel->rulerSlider()->minimum(), 79);
    EXPECT_EQ(panel->rulerSlider()->maximum(), 1799999);
    EXPECT_EQ(panel->rulerSlider()->value(), 79);
    // The zoom step at 79 picks 30 minutes at 142 px: a whole number of
    // pixels per tick rather than 1000 / 12600000.
    EXPECT_EQ(panel->tickFrames(), 54000);
    EXPECT_EQ(panel->tickSpacingPx(), 142);
    EXPECT_DOUBLE_EQ(panel->pixPerMsec(), 142.0 / 54000 / kFrameMsec);
    EXPECT_EQ(panel->ruler()->tickFrames(), 54000);
    EXPECT_EQ(panel->scrollBar()->maximum(), 0);
    ASSERT_GE(scale.count(), 1);
    EXPECT_DOUBLE_EQ(scale.last().at(0).toDouble(), panel->pixPerMsec());
    EXPECT_EQ(panel->getRulerDuration(), int64_t(12600000LL * 1000 / 3.5));
}

TEST_F(KSTimeLineWidgetTest, TheZoomSliderPicksAWholePixelTick)
{
    panel->initParams();
    const struct {
        int value;
        int frames;
        int pixels;
        double pixPerMsec;
    } cases[] = {
        {900000, 30, 227, 0.227},
        {1799999, 2, 120, 1.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        zoomTo(c.value);
        EXPECT_EQ(panel->tickFrames(), c.frames);
        EXPECT_EQ(panel->tickSpacingPx(), c.pixels);
        EXPECT_NEAR(panel->pixPerMsec(), c.pixPerMsec, 1e-9);
        EXPECT_EQ(panel->scrollBar()->maximum(),
                  int(panel->rulerLength() * panel->pixPerMsec() - 1000));
        EXPECT_EQ(CKSClipWidget::pixelsPerMsec(), panel->pixPerMsec());
    }
    // Zoom in and out by a hundredth of the range, clamped at both ends.
    const int step = (1799999 - 79) / 100;
    zoomTo(900000);
    panel->on_smallSlider_clicked();
    EXPECT_EQ(panel->rulerSlider()->value(), 900000 + step);
    panel->on_bigSlider_clicked();
    panel->on_bigSlider_clicked();
    EXPECT_EQ(panel->rulerSlider()->value(), 900000 - step);
    zoomTo(100);
    panel->on_bigSlider_clicked();
    EXPECT_EQ(panel->rulerSlider()->value(), 79);
}

TEST_F(KSTimeLineWidgetTest, AValueWithoutAFittingTickLeavesTheScale)
{
    // Ten hours of ruler: the whole of it is finer than the longest tick.
    panel->setRulerDuration(int64_t(36000) * 1000000);
    panel->initParams();
    EXPECT_EQ(panel->rulerSlider()->minimum(), 7);
    const double before = panel->pixPerMsec();
    EXPECT_DOUBLE_EQ(before, 1000.0 / panel->rulerLength());
    EXPECT_EQ(panel->tickFrames(), 54000);
    EXPECT_EQ(panel->tickSpacingPx(), 142);
    zoomTo(9);
    EXPECT_EQ(panel->pixPerMsec(), before);
    EXPECT_EQ(panel->tickFrames(), 54000);
    EXPECT_EQ(panel->tickSpacingPx(), 142);
    EXPECT_EQ(panel->scrollBar()->maximum(), int(panel->rulerLength() * before - 1000));
}

TEST_F(KSTimeLineWidgetTest, WheelAndGestureZoomKeepTheTimeUnderTheMouse)
{
    panel->initParams();
    enableZoom();
    zoomTo(900000);
    panel->scrollBar()->setValue(5000);
    for (int round = 0; round < 2; ++round) {
        const int x = 600;
        const double before = (x - panel->timeZeroX()) / panel->pixPerMsec();
        const double oldScale = panel->pixPerMsec();
        if (round == 0)
            wheel(x, 120, Qt::ControlModifier);
        else
            gesture(x, -0.5);
        SCOPED_TRACE(round);
        EXPECT_NE(panel->pixPerMsec(), oldScale);
        EXPECT_NEAR(panel->timeZeroX() + before * panel->pixPerMsec(), x, 1.5);
    }

    // Shift+wheel scrolls; a plain wheel does nothing.
    const int scroll = panel->scrollBar()->value();
    wheel(600, 120, Qt::ShiftModifier);
    EXPECT_EQ(panel->scrollBar()->value(), scroll + 120);
    wheel(600, 120, Qt::NoModifier);
    EXPECT_EQ(panel->scrollBar()->value(), scroll + 120);

    // Deltas of any size keep the scale within the slider's range.
    for (int delta : {1 << 30, -(1 << 30)}) {
        for (int i = 0; i < 150; ++i)
            wheel(600, delta, Qt::ControlModifier);
        EXPECT_GE(panel->rulerSlider()->value(), panel->rulerSlider()->minimum());
        EXPECT_LE(panel->rulerSlider()->value(), panel->rulerSlider()->maximum());
        EXPECT_TRUE(std::isfinite(panel->pixPerMsec()));
    }
    gesture(600, 1e300);
    EXPECT_GT(panel->rulerSlider()->value(), panel->rulerSlider()->minimum());
    EXPECT_LE(panel->rulerSlider()->value(), panel->rulerSlider()->maximum());
}

// Zooming keeps the needle on its time, in and out, where the preview is.
TEST_F(KSTimeLineWidgetTest, ZoomingKeepsTheNeedleOnItsTime)
{
    panel->initParams();
    panel->setNeedleTime(10000);
    for (const int value : {900000, 1799999, 300000}) {
        zoomTo(value);
        SCOPED_TRACE(value);
        EXPECT_EQ(panel->needle()->x() + 5, xOf(10000));
        EXPECT_EQ(panel->getNeedleTime(), 10000 * 1000);
    }
}

TEST_F(KSTimeLineWidgetTest, ScrollingMovesTimeZeroEverywhere)
{
    panel->initParams();
    zoomTo(900000);
    panel->setNeedleTime(10000);
    panel->scrollBar()->setValue(1000);
    EXPECT_EQ(panel->timeZeroX(), 140 - 1000);
    EXPECT_EQ(CKSTrackWidget::timeZeroX(), 140 - 1000);
    EXPECT_EQ(CKSClipWidget::scrollOffset(), 1000);
    EXPECT_EQ(panel->needle()->x() + 5, xOf(10000)) << "the needle keeps its time";
    // The ruler's first major mark on screen is at a multiple of the tick.
    bool found = false;
    for (const SKSRulerTick& tick : panel->ruler()->ticks())
        found = found || (tick.major && (tick.x - panel->timeZeroX()) % 227 == 0);
    EXPECT_TRUE(found);
}

// The draft opened after one whose timeline was left scrolled (the home
// window between them) shows its clips from the start, where its own scroll
// bar stands, not off to the left by the closed timeline's scroll.
TEST_F(KSTimeLineWidgetTest, ANewPanelStartsUnscrolledAfterAScrolledOne)
{
    panel->initParams();
    zoomTo(900000);
    panel->scrollBar()->setValue(1000);
    ASSERT_EQ(CKSClipWidget::scrollOffset(), 1000);
    panel.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    showNewPanel();
    showMainTrack({4000});
    fitRulerToContent();
    EXPECT_EQ(panel->scrollBar()->value(), 0);
    EXPECT_EQ(CKSTrackWidget::timeZeroX(), 140);
    EXPECT_EQ(CKSClipWidget::scrollOffset(), 0);
    const QList<CKSClipWidget*> clips = panel->trackListWidget()->mainRow()->clipWidgets();
    ASSERT_EQ(clips.size(), 1);
    // The clip's body starts at time zero, past its 10-pixel trim handle.
    EXPECT_EQ(clips.first()->x() + 10, xOf(0));
}

TEST_F(KSTimeLineWidgetTest, TheRulerLengthFollowsTheContent)
{
    panel->initParams();
    const int64_t length = panel->rulerLength();
    const double scale = panel->pixPerMsec();
    QSignalSpy changed(panel.get(), &CKSTimeLineWidget::pixPerMsecChanged);
    panel->onChangeTotalDuration(0);
    panel->onChangeTotalDuration(-5);
    EXPECT_EQ(panel->rulerLength(), length);
    EXPECT_EQ(panel->pixPerMsec(), scale);
    EXPECT_EQ(changed.count(), 0);

    // A dropped 10 s asset: the ruler covers 35 s.
    panel->onChangeTotalDuration(10000000);
    EXPECT_EQ(panel->rulerLength(), 35000);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(panel->rulerSlider()->minimum(), int(1000.0 / 35000 * 1000000));

    // After a speed change that outgrows the ruler it fits 3.5 / 3 of the content.
    showMainTrack({10000});
    panel->setRulerDuration(1000000);
    ASSERT_EQ(panel->rulerLength(), 3500);
    panel->onSpeedChanged();
    const int64_t duration = timeline->getDuration();
    EXPECT_EQ(panel->rulerLength(), int64_t((duration / 3) * 3.5 / 1000));

    // Growth after an edit: only ever longer.
    panel->setRulerDuration(1000000);
    panel->onUpdateTotalDuration();
    EXPECT_EQ(panel->rulerLength(), int64_t(duration * 3.5 / 1000));
    panel->setRulerDuration(100000000);
    panel->onUpdateTotalDuration();
    EXPECT_EQ(panel->rulerLength(), 350000);
}

TEST_F(KSTimeLineWidgetTest, AbsurdRulerDurationsLeaveAUsablePanel)
{
    // A project without a ruler duration keeps the default ruler.
    panel->setRulerDuration(0);
    panel->setRulerDuration(-1);
    EXPECT_EQ(panel->rulerLength(), 12600000);
    panel->initParams();
    EXPECT_TRUE(std::isfinite(panel->pixPerMsec()));
    EXPECT_GT(panel->pixPerMsec(), 0);

    // So short a ruler that the whole of it is past the finest zoom: the
    // scale stays fixed and zooming is off.
    showMainTrack({2000});
    panel->setRulerDuration(100);
    panel->initParams();
    EXPECT_EQ(panel->rulerSlider()->minimum(), panel->rulerSlider()->maximum());
    panel->onRulerSliderValueChanged(panel->rulerSlider()->value());
    panel->on_smallSlider_clicked();
    EXPECT_TRUE(std::isfinite(panel->pixPerMsec()));
    panel->onSaveOpration();
    EXPECT_FALSE(panel->rulerSlider()->isEnabled());
    EXPECT_FALSE(panel->toolButton("smallSlider")->isEnabled());

    // With content and room to zoom the controls come on.
    panel->setRulerDuration(10000000);
    panel->initParams();
    panel->onSaveOpration();
    EXPECT_TRUE(panel->rulerSlider()->isEnabled());
    EXPECT_TRUE(panel->toolButton("bigSlider")->isEnabled());
}

// Ten hours played at a tenth of the speed make a ruler of 350 hours, more
// pixels at the finest zoom than an int holds: the view still scrolls, as
// far as a scroll bar reaches, and past the content's end.
TEST_F(KSTimeLineWidgetTest, AHundredHourEditScrollsAtTheFinestZoom)
{
    const std::string path = folder + "/ten_hours.mp4";
    ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc=s=32x32:r=0.1:d=36000 -c:v libx264 "
                            "-preset ultrafast -pix_fmt yuv420p '" +
                            path + "'"));
    CKSVideoTrack* main = timeline->appendVideoTrack();
    main->appendClipWithTrim(QString::fromStdString(path), 0, 36000000 * kMsec);
    main->getClipByIndex(0)->changeSpeed(0.1, false);
    panel->setTimeline(timeline);
    panel->trackListWidget()->reloadFromTimeline(timeline);
    fitRulerToContent();
    ASSERT_EQ(timeline->getDuration(), 360000000 * kMsec);
    zoomTo(panel->rulerSlider()->maximum());
    ASSERT_GT(double(panel->rulerLength()) * panel->pixPerMsec(), double(INT_MAX));
    EXPECT_EQ(panel->scrollBar()->maximum(), INT_MAX);
    const int contentEndX = int(std::lround(360000000 * panel->pixPerMsec()));
    panel->scrollBar()->setValue(contentEndX);
    EXPECT_EQ(panel->timeZeroX(), 140 - contentEndX);

    // An edit that outgrows the ruler keeps the scroll range too.
    panel->setRulerDuration(1000000);
    panel->onUpdateTotalDuration();
    EXPECT_EQ(panel->scrollBar()->maximum(), INT_MAX);
}

// A reopened draft gives the ruler the duration it saved: whatever the
// length, saving it again gives the same duration, however often it is
// reopened (a length of 69999 ms once lost a millisecond at every reopen).
TEST_F(KSTimeLineWidgetTest, TheSavedRulerDurationComesBackUnchanged)
{
    for (const int64_t content : {int64_t(19999800), int64_t(10000000), int64_t(1234567),
                                  int64_t(3600000001), int64_t(1)}) {
        SCOPED_TRACE(content);
        panel->onChangeTotalDuration(content);
        const int64_t length = panel->rulerLength();
        const int64_t saved = panel->getRulerDuration();
        for (int reopen = 0; reopen < 3; ++reopen) {
            panel->setRulerDuration(saved);
            EXPECT_EQ(panel->rulerLength(), length);
            EXPECT_EQ(panel->getRulerDuration(), saved);
        }
    }
}

TEST_F(KSTimeLineWidgetTest, TouchesAreLoggedWithoutAMessageBox)
{
    QTouchDevice device;
    device.setType(QTouchDevice::TouchScreen);
    QTouchEvent touch(QEvent::TouchBegin, &device);
    // Only a widget that takes touches sees them; the panel watches the bar.
    panel->scrollBar()->setAttribute(Qt::WA_AcceptTouchEvents);
    KSCapturedLog log;
    QApplication::sendEvent(panel->scrollBar(), &touch);
    EXPECT_TRUE(log.contains("touch event.."));
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(top), nullptr);
}

// The rows are list items under their row widgets: once a key was pressed,
// the focused list's current item, an empty row here, must look as it did.
TEST_F(KSTimeLineWidgetTest, AFocusedTrackListPaintsNoFrameAroundItsCurrentRow)
{
    showMainTrack({3000});
    CKSTrackListWidget* list = panel->trackListWidget();
    const QRect top = list->visualItemRect(list->item(0));
    const auto topRow = [&] {
        QImage image(list->viewport()->size(), QImage::Format_ARGB32);
        list->viewport()->render(&image);
        return image.copy(top);
    };
    const QImage before = topRow();
    const auto changedPixels = [&] {
        const QImage now = topRow();
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x)
                changed += now.pixel(x, y) != before.pixel(x, y);
        return changed;
    };
    panel->activateWindow();
    list->setFocus(Qt::TabFocusReason);
    panel->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    ASSERT_TRUE(list->hasFocus());
    // Current and selected (a press), or only current (focus handed back).
    for (const auto command : {QItemSelectionModel::ClearAndSelect, QItemSelectionModel::Clear}) {
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), command);
        QCoreApplication::processEvents();
        ASSERT_EQ(list->currentRow(), 0);
        EXPECT_EQ(changedPixels(), 0) << command;
    }
}

} // namespace
