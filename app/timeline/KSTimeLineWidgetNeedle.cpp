// The panel's needle and preview line: seeking from the needle and the ruler,
// scrolling at the edges, frame steps and edit-point jumps, the toolbar's
// enable state and the selection relays.
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

#include <QComboBox>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>
#include <QTimerEvent>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The needle widget's left edge lies this far left of its line.
constexpr int kNeedleLineX = 5;
// One frame at 30 frames per second, about 33.3 ms. autoScrollAt turns it into the width of the
// scrolling edge.
constexpr double kNeedleFrameMsec = 1000.0 / 30;
// How often the view scrolls while the needle is held at an edge.
constexpr int kAutoScrollMsec = 20;
// A split leaves at least this much of the clip on either side.
constexpr int64_t kSplitMargin = 100;

} // namespace

int CKSTimeLineWidget::toolbarHeight() const
{
    return m_toolBar->height();
}

// Turns a panel x into milliseconds. With time zero at x 100 and 0.05 pixels per millisecond, x
// 150 gives 1000. A point left of time zero gives a negative time, which callers have to clamp,
// and an unset scale gives 0 instead of a division by zero.
int64_t CKSTimeLineWidget::timeAtX(int x) const
{
    return m_pixPerMsec > 0 ? int64_t(std::llround((x - m_timeZeroX) / m_pixPerMsec)) : 0;
}

// The reverse of timeAtX, held at time zero or to its right, so a line scrolled out on the left is
// drawn at the start.
int CKSTimeLineWidget::needleLineXFor(int64_t time) const
{
    return std::max(int(std::lround(time * m_pixPerMsec + m_timeZeroX)), m_timeZeroX);
}

int64_t CKSTimeLineWidget::needleEdgeTime() const
{
    // Commands act where the user sees the needle. A needle drawn for its
    // time stands for that time exactly: read back from the pixel it would
    // be up to half a pixel off (tens of milliseconds when zoomed out), so
    // that an item added at the needle could start after the frame the
    // preview shows and be missed there. Elsewhere the time is read at the
    // line, not at the widget's left edge (five pixels are a minute or more
    // at the widest zoom).
    const int line = m_needle->x() + kNeedleLineX;
    // With time zero at x 100 and 0.05 pixels per millisecond, a needle time of 1009 is drawn at x
    // 150, which reads back as 1000. As the line is where 1009 belongs, 1009 is returned.
    return line == needleLineXFor(m_needleTime) ? m_needleTime : timeAtX(line);
}

// Takes the x of the line, not of the widget, which is placed five pixels further left.
void CKSTimeLineWidget::moveNeedleTo(int x)
{
    m_needle->move(x - kNeedleLineX, toolbarHeight());
}

// Moves the needle without seeking the engine. The time is stored before the move and the buttons
// come last, because they read needleEdgeTime, which compares the two.
void CKSTimeLineWidget::setNeedleTime(int64_t time)
{
    m_needleTime = time;
    moveNeedleTo(needleLineXFor(time));
    updateEditButtons();
}

void CKSTimeLineWidget::keepNeedleWithinTimeline()
{
    if (!m_timeline)
        return;
    // The engine's duration is in microseconds. After a deletion leaves 4000000, a needle at 6000
    // ms is moved to 4000.
    const int64_t end = m_timeline->getDuration() / 1000;
    if (needleEdgeTime() > end)
        setNeedleTime(end);
}

// Takes microseconds, and the needle keeps whole milliseconds. Only the start is clamped here, so
// callers that must not pass the end limit the time themselves, as stepFrame does.
void CKSTimeLineWidget::seekToTime(int64_t time)
{
    if (!m_timeline)
        return;
    // The engine is never asked for a time before the start.
    time = std::max<int64_t>(time, 0);
    m_engineManager->seekTimeline(m_timeline.data(), time, 1, 0);
    m_needleTime = time / 1000;
    setNeedleTime(m_needleTime);
    emit timelineSeekChange(time);
}

// The position is a screen x, unlike the panel x that OnNeedlePosChanged gets. Clamping it to time
// zero keeps the time from going negative.
void CKSTimeLineWidget::onChangeNeedlePos(int pos)
{
    const int x = std::max(mapFromGlobal(QPoint(pos, 0)).x(), m_timeZeroX);
    m_needleTime = timeAtX(x);
    // The needle widget sits on the frame grid.
    const float pixelsPerFrame =
        float(std::max(m_tickFrames > 0 ? double(m_tickSpacingPx) / m_tickFrames : 1.0, 1.0));
    // With ticks 100 pixels apart and 10 frames per tick, a frame is 10 pixels, so a point 27
    // pixels after time zero snaps to 30. The seek below uses the unsnapped time.
    const int snappedX = int(m_timeZeroX + std::round((x - m_timeZeroX) / pixelsPerFrame) *
                                               pixelsPerFrame);
    moveNeedleTo(snappedX);
    m_needle->show();
    seekToTime(m_needleTime * 1000);
    autoScrollAt(snappedX);
    updateEditButtons();
    emit signalNeedleMouseisPressed(false);
}

void CKSTimeLineWidget::OnNeedlePosChanged(int pos)
{
    // This may be negative when the needle is dragged left of time zero; seekToTime then stores 0
    // instead.
    m_needleTime = timeAtX(pos);
    seekToTime(m_needleTime * 1000);
    autoScrollAt(pos);
}

void CKSTimeLineWidget::autoScrollAt(int x)
{
    // The edge is one frame wide but at least two pixels. At 0.05 pixels per millisecond a frame
    // is 1.7 pixels, so 2 is used; at 0.3 it is 10.
    const int edge = int(std::max(m_pixPerMsec * kNeedleFrameMsec, 2.0));
    const int minimum = m_scrollBar->minimum();
    const int maximum = m_scrollBar->maximum();
    const int value = m_scrollBar->value();
    // Each tick moves a thousandth of the scroll range, so crossing a range of 50000 takes 1000
    // steps of 50, about 20 seconds at 20 ms each.
    if (value >= minimum && x <= edge)
        m_autoScrollStep = int((minimum - maximum) / 1000.0);
    else if (value <= maximum && x >= m_trackList->x() + m_trackList->width() - edge)
        m_autoScrollStep = int((maximum - minimum) / 1000.0);
    else {
        stopAutoScroll();
        return;
    }
    // Drag events keep arriving at the edge, so the timer is started only if none runs. A second
    // one would overwrite the id, and the first could no longer be stopped.
    if (m_autoScrollTimerId < 0)
        m_autoScrollTimerId = startTimer(kAutoScrollMsec, Qt::PreciseTimer);
}

// May be called when nothing is scrolling. An id of -1 means no timer, which both autoScrollAt and
// timerEvent rely on.
void CKSTimeLineWidget::stopAutoScroll()
{
    if (m_autoScrollTimerId >= 0)
        killTimer(m_autoScrollTimerId);
    m_autoScrollTimerId = -1;
    m_autoScrollStep = 0;
}

// The timer keeps the view scrolling while the mouse is held still at the edge. Other timers
// belong to the base class.
void CKSTimeLineWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_autoScrollTimerId) {
        QFrame::timerEvent(event);
        return;
    }
    setScrollValue(m_scrollBar->value() + m_autoScrollStep);
}

void CKSTimeLineWidget::onNeedleMoveStop()
{
    stopAutoScroll();
    updateEditButtons();
}

// Seeks the preview without changing m_needleTime, so that onHidePreviewLineAndSeekOldTime can
// return to the needle. During playback it does nothing, as a seek would disturb the playing
// position.
void CKSTimeLineWidget::onShowPreviewLineAndSeekCurTime(int posX)
{
    if (m_mainWindow && m_mainWindow->isPlayerPlaying())
        return;
    const int x = std::max(posX, m_timeZeroX - kNeedleLineX);
    m_previewLine->move(x, toolbarHeight());
    m_previewLine->show();
    m_previewLine->raise();
    // The line's left limit lies a little before time zero.
    const int64_t time = std::max<int64_t>(timeAtX(x), 0) * 1000;
    if (!m_timeline)
        return;
    m_engineManager->seekTimeline(m_timeline.data(), time, 1, 0);
    emit signalPreviewLineAndSeekCurTime(time);
}

void CKSTimeLineWidget::onHidePreviewLineAndSeekOldTime()
{
    m_previewLine->hide();
    if (!(m_mainWindow && m_mainWindow->isPlayerPlaying()))
        seekToTime(m_needleTime * 1000);
}

void CKSTimeLineWidget::followNeedle()
{
    // Brings a needle beyond the right edge back to the middle. With a width of 1000, a scroll
    // value of 200 and the needle at 1100, the new value is 800.
    if (m_needle->x() > width())
        setScrollValue(m_scrollValue + m_needle->x() - width() / 2);
}

void CKSTimeLineWidget::stepFrame(bool forward)
{
    int64_t time = 0;
    if (forward) {
        const CKSTimeline* timeline = currentTimeline();
        const int64_t end = timeline ? timeline->getDuration() / 1000 : 0;
        // A step is one frame at 30 frames per second in whole milliseconds, held to the timeline:
        // from 4990 with an end at 5000 it goes to 5000, and back from 20 it goes to 0.
        time = std::min<int64_t>(m_needleTime + 33, end);
    }
    else {
        time = std::max<int64_t>(m_needleTime - 33, 0);
    }
    seekToTime(time * 1000);
}

void CKSTimeLineWidget::jumpToEditPoint(bool forward)
{
    seekToTime(m_trackList->findEditPoint(needleEdgeTime(), forward) * 1000);
}

// Sets the buttons that depend on the kind of clip. The values for upend and freeze are
// provisional, since updateEditButtons at the end sets both again with the freeze-frame test
// added.
void CKSTimeLineWidget::onCurEditClipChanged()
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    const char* videoOnly[] = {"btn_upend", "btn_trim", "btn_mirror", "btn_rotate", "btn_freeze"};
    const bool video = current && current->getClipWidgetType() == CKSClipWidget::VideoKind;
    for (const char* name : videoOnly)
        toolButton(name)->setEnabled(video);
    toolButton("btn_del")->setEnabled(current != nullptr);
    if (video) {
        toolButton("btn_upend")->setEnabled(!current->isImage());
        const int64_t time = needleEdgeTime();
        toolButton("btn_freeze")
            ->setEnabled(current->getInPoint() <= time && time < current->getOutPoint());
    }
    updateEditButtons();
}

void CKSTimeLineWidget::updateEditButtons()
{
    const int64_t time = needleEdgeTime();
    // Both margins have to fit, so a clip shorter than 200 ms can't be split. One from 1000 to
    // 1150 would need a time of at least 1100 and at most 1050.
    auto splittable = [time](const CKSClipWidget* clip) {
        return clip && clip->getInPoint() + kSplitMargin <= time &&
               time <= clip->getOutPoint() - kSplitMargin;
    };
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    bool split = current && current->isMediaClip() && splittable(current);
    // Falls back to the main row's clip under the needle, as splitTargetRow does for the command
    // itself.
    if (!split) {
        const CKSTrackWidget* main = m_trackList->mainRow();
        split = main && splittable(main->clipWidgetAtTime(time));
    }
    toolButton("btn_splite")->setEnabled(split);

    bool reversible = false;
    if (current && current->getClipWidgetType() == CKSClipWidget::VideoKind && !current->isImage()) {
        const auto* clip = dynamic_cast<const CKSVideoClip*>(current->getModelClip());
        // Still images and freeze frames can be neither reversed nor frozen.
        reversible = !(clip && clip->isClipFreezeFrameEnabled());
    }
    toolButton("btn_upend")->setEnabled(reversible);
    toolButton("btn_freeze")
        ->setEnabled(reversible && current->getInPoint() <= time && time < current->getOutPoint());
}

void CKSTimeLineWidget::onSaveOpration()
{
    toolButton("btn_undo")->setEnabled(m_engineManager->canUndo());
    toolButton("btn_redo")->setEnabled(m_engineManager->canRedo());
    const CKSTimeline* timeline = currentTimeline();
    // A ruler too short to zoom keeps its zoom controls off.
    const bool zoomable = timeline && timeline->getDuration() > 0 &&
                          m_rulerSlider->maximum() > m_rulerSlider->minimum();
    m_smallSlider->setEnabled(zoomable);
    m_bigSlider->setEnabled(zoomable);
    if (m_rulerSlider->isEnabled() != zoomable)
        m_rulerSlider->setEnabled(zoomable);
}

// The timeline and time go out before the clip, so listeners have the right timeline when the clip
// arrives.
void CKSTimeLineWidget::onClipClicked(CKSClipWidget* clipWidget)
{
    emit setCurrentTimeline(m_timeline.data(), needleEdgeTime() * 1000);
    emit signalClipClicked(clipWidget);
}

void CKSTimeLineWidget::onClickedClipByout(int trackid, int clipid)
{
    if (!m_timeline)
        return;
    // A track id of -1 clears the selection; other negative ids are ignored, which also keeps them
    // out of the unsigned conversion below.
    if (trackid == -1) {
        if (CKSClipWidget* current = CKSTrackWidget::curClipWidget()) {
            current->setSelected(false);
            current->update();
            CKSTrackWidget::setCurClipWidget(nullptr);
        }
        emit signalClipClicked(nullptr);
        onCurEditClipChanged();
        return;
    }
    if (trackid < 0)
        return;
    CKSVideoTrack* track = m_timeline->getVideoTrackByIndex(unsigned(trackid));
    if (!track)
        return;
    // The id counts engine tracks, while rows are found by the uiIndex stored on the track, so the
    // id can't be used as a row number.
    CKSTrackWidget* row = m_trackList->trackAt(track->uiIndex);
    if (!row)
        return;
    CKSClipWidget* clip = row->clipWidgetAt(clipid);
    // A clip that is already current ends the call, so no selection signals are repeated for it.
    if (clip && clip == CKSTrackWidget::curClipWidget())
        return;
    if (clip) {
        clip->setSelected(true);
        CKSTrackWidget::setCurClipWidget(clip);
        clip->update();
    }
    emit signalClipClicked(clip);
    emit row->selectTrack();
    onCurEditClipChanged();
}

void CKSTimeLineWidget::onUpdateTrack()
{
    if (m_identifying)
        return;
    keepNeedleWithinTimeline();
    emit setCurrentTimeline(m_timeline.data(), needleEdgeTime() * 1000);
    emit signalTimelineUpdate(m_timeline.data(), CKSTrackWidget::curClipWidget());
}

// Takes milliseconds. A negative time stands for the needle's position, and only then does a
// current transition trigger a full update.
void CKSTimeLineWidget::onSeekClipTriming(int64_t curTime)
{
    const bool atNeedle = curTime < 0;
    if (atNeedle)
        curTime = needleEdgeTime();
    if (m_timeline)
        m_engineManager->seekTimeline(m_timeline.data(), curTime * 1000, 1, 0);
    emit timelineSeekChange(curTime * 1000);
    const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    if (atNeedle && current && current->getClipWidgetType() == CKSClipWidget::TransitionKind)
        onUpdateTrack();
}

// Takes microseconds and moves both needle and engine, but does not emit timelineSeekChange as
// seekToTime does.
void CKSTimeLineWidget::onSeekTimeByOut(int64_t time)
{
    m_needleTime = time / 1000;
    setNeedleTime(m_needleTime);
    m_engineManager->seekTimeline(m_timeline.data(), time, 1, 0);
}

void CKSTimeLineWidget::onSpeedChanged()
{
    if (CKSClipWidget* current = CKSTrackWidget::curClipWidget())
        current->refreshTrack();
    const CKSTimeline* timeline = currentTimeline();
    if (!timeline)
        return;
    const int64_t duration = timeline->getDuration();
    // The ruler is changed only when the timeline has outgrown it, for example after a clip was
    // slowed down. Its length is in milliseconds, the duration in microseconds.
    if (duration / 1000 > m_rulerLength)
        onChangeTotalDuration(duration / 3);
}

void CKSTimeLineWidget::onSignalAudioChange()
{
    if (CKSClipWidget* current = CKSTrackWidget::curClipWidget()) {
        current->refreshVolume();
        current->update();
    }
}

void CKSTimeLineWidget::onTransitionParamChanged()
{
    const CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    if (CKSTrackWidget* row = current ? current->trackWidget() : nullptr)
        row->relayoutTransitionWidgets();
}

void CKSTimeLineWidget::onTransitionApplyAll()
{
    // The rows are rebuilt first and the main row is fetched afterwards, so the transitions are
    // laid out on the current widgets.
    m_trackList->reloadFromTimeline(currentTimeline());
    if (CKSTrackWidget* main = m_trackList->mainRow())
        main->relayoutTransitionWidgets();
}

void CKSTimeLineWidget::onEditApplyAll()
{
    m_trackList->reloadFromTimeline(currentTimeline());
}

void CKSTimeLineWidget::onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption,
                                                        EDITOPERATION operation)
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    // Only operation 10 copies the caption's text to the current item's label, and only when the
    // caption has an engine object to read it from.
    if (int(operation) != 10 || !current || !caption || !caption->engineCaption())
        return;
    current->setLabel(caption->engineCaption()->getText().toQString());
    current->update();
}

void CKSTimeLineWidget::on_comboBox_cursor_currentIndexChanged(int index)
{
    if (index == 0) {
        setCursor(Qt::ArrowCursor);
    }
    else if (index == 1) {
        const QPixmap icon =
            QPixmap(":/res/images/timeline/cursor_icon.png")
                .scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The hot spot is the middle of the scaled picture. Its real size is used because keeping
        // the aspect ratio can leave one side shorter than 24.
        setCursor(QCursor(icon, icon.width() / 2, icon.height() / 2));
    }
}
