/*
 * Drives playback of the current timeline and keeps the labels, slider, icons and overlay
 * rectangle in step with it. User actions end in calls to the engine manager; the engine's reports
 * come back through the onPlayback methods and onTimelineSeekChange. m_currentTime is the shared
 * position: showCurrentTime stores and displays it, and on_btnClicked plays from it. m_duration
 * has to be set before updateTimeDisplay, which reads it for the labels and the slider range. The
 * overlay is removed for playing and shown again when playback stops.
 */
#include "app/player/KSPlayerPanel.h"

#include "app/panels/KSTimeText.h"
#include "app/player/KSGraphicsScene.h"
#include "app/player/KSMaterialDrop.h"
#include "app/player/KSPlayerPanelForm.h"
#include "app/player/KSPrograssSlider.h"
#include "app/player/controls/KSCustomeComboBox.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDragEnterEvent>
#include <QGraphicsView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// The icon shows what a click will do: play while at rest, pause while playing.
const char* const kPlayIcon = ":/res/images/monitor/btn_play.png";
const char* const kPauseIcon = ":/res/images/monitor/btn_pause.png";
// An effect preview on the main timeline plays this long from its start.
constexpr int64_t kEffectPreviewLength = 3000000;
// Size mode 1: the preview size follows the live window.
constexpr int kPanelProxyModeLiveWindow = 1;
// Delays in milliseconds before the overlay is removed or rebuilt.
constexpr int kPanelRemoveOverlayDelayMs = 50;
constexpr int kRefreshOverlayDelayMs = 100;
constexpr int kAfterChangeDelayMs = 200;

} // namespace

CKSPlayerPanel::CKSPlayerPanel(QWidget* parent) : CKSBasePanel(parent), m_ui(new Form)
{
    // The build steps come before the connections, which use the widgets they create.
    registerEditMetaTypes();
    buildForm();
    buildControlBar();
    connect(m_btnPlay, &QPushButton::clicked, this, &CKSPlayerPanel::on_btnClicked);
    connect(m_fsPlayButton, &QPushButton::clicked, this, &CKSPlayerPanel::on_btnClicked);
    connect(m_btnFullScreen, &QPushButton::clicked, this, &CKSPlayerPanel::on_fullScreenClicked);
    // The combo box reports an index, while on_ratioBoxChange works from the entry's text.
    connect(m_comboBoxRatio, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_ratioBoxChange(m_comboBoxRatio->itemText(index)); });
    connect(m_prograssSlider, &CKSPrograssSlider::sliderValueChanged, this,
            &CKSPlayerPanel::on_prograssValueChanged);
    connect(m_prograssSlider, &QSlider::sliderPressed, this, &CKSPlayerPanel::on_pause);
    buildGraphicsView();
    setAcceptDrops(true);
    m_engineManager = CKSEngineManager::getInstance();
    liveWindow()->setFillMode(CEkLiveWindowWidget::FillModePreserveAspectFit);
    // A picture of a new shape arrives after the selection that drew the
    // box (a large photograph takes a while to read): the box follows it.
    connect(liveWindow(), &CEkLiveWindowWidget::pictureRectChanged, this,
            &CKSPlayerPanel::syncOverlay);
}

// Defined here because the unique_ptr members need the complete types of Form and the scene to
// delete them, and the header only declares both.
CKSPlayerPanel::~CKSPlayerPanel() = default;

CKSTimeline* CKSPlayerPanel::currentTimeline() const
{
    return m_currentTimeline;
}

CEkLiveWindowWidget* CKSPlayerPanel::liveWindow() const
{
    return m_ui->openGLWidget;
}

void CKSPlayerPanel::on_fullScreenClicked()
{
    emit signalFullscreenClicked();
}

void CKSPlayerPanel::on_btnClicked()
{
    CKSTimeline* timeline = m_currentTimeline;
    // With no timeline or an empty one a click changes nothing, not even the suspended flag.
    if (m_duration <= 0 || !timeline)
        return;
    // A press on the slider suspends position reports; the next click on play or pause, including
    // the one made in code after a slider change, lets them through again.
    m_positionUpdatesSuspended = false;
    const bool wasPlaying = m_isPlaying;
    m_isPlaying = !wasPlaying;
    if (wasPlaying) {
        m_engineManager->stop(0);
        // The stop drops the report of a frame already on the screen: the
        // picture would stand a frame past the time shown, which the needle,
        // the edits and the export go by.
        m_engineManager->seekTimeline(timeline, m_currentTime, kPanelProxyModeLiveWindow, 0);
    }
    else {
        int64_t end = m_duration;
        if (timeline->previewMode()) {
            const int64_t start = timeline->previewStartPosition;
            // With a preview start of 2000000 the part played is 2000000 up to 5000000. A position
            // outside it, its end included, goes back to the start.
            end = start + kEffectPreviewLength;
            if (m_currentTime < start || m_currentTime >= end)
                m_currentTime = start;
        }
        else if (m_currentTime >= end) {
            // A timeline shortened under the needle (a trim, a speed change,
            // a deletion) plays from the start, as after its end.
            m_currentTime = 0;
        }
        if (!m_engineManager->playbackTimeline(timeline, m_currentTime, end,
                                               kPanelProxyModeLiveWindow, true, 0)) {
            // A refused start takes the flag back before the icons are touched, so they still show
            // the resting state.
            m_isPlaying = false;
            return;
        }
    }
    showPlayIcons(m_isPlaying);
    if (m_isPlaying) {
        QTimer::singleShot(kPanelRemoveOverlayDelayMs, this, [this] { removeOverlay(); });
        emit hidePreviewLineAndSeekOldTime();
    }
    else {
        showOverlayForCurrentClip();
    }
}

void CKSPlayerPanel::on_pause()
{
    m_positionUpdatesSuspended = true;
}

void CKSPlayerPanel::on_prograssValueChanged(int64_t value)
{
    // The position is stored before the click, because on_btnClicked goes by m_currentTime both
    // when it starts playback and when it stops it and seeks.
    m_currentTime = value;
    m_engineManager->seekTimeline(m_currentTimeline, value, kPanelProxyModeLiveWindow, 0);
    m_btnPlay->click();
}

void CKSPlayerPanel::setCurrentTimeline(CKSTimeline* timeline, int64_t curTime)
{
    // Null leaves the previous timeline in place, unlike loadPreviewAsset, which stores a null
    // result.
    if (!timeline)
        return;
    m_titleLabel->setText(tr("Player"));
    m_currentTimeline = timeline;
    m_duration = timeline->getDuration();
    updateTimeDisplay(curTime);
    // The timeline is connected before the seek, so that the picture of the seek has a window to
    // go to.
    m_engineManager->connectTimelineWithLiveWindow(timeline, liveWindow());
    m_engineManager->seekTimeline(timeline, curTime, kPanelProxyModeLiveWindow, 0);
}

void CKSPlayerPanel::loadPreviewAsset(const SKSAssetItemInfo& info)
{
    CKSTimeline* timeline = m_engineManager->createPreviewTimeline(info);
    m_currentTimeline = timeline;
    if (!timeline) {
        ekDebug() << "loadPreviewAsset timeline is null!";
        return;
    }
    if (!m_engineManager->connectTimelineWithLiveWindow(timeline, liveWindow())) {
        ekDebug() << "loadPreviewAsset connect timeline failed!";
        return;
    }
    // Cleared so that the click at the end of this method starts playback instead of stopping it.
    m_isPlaying = false;
    QString kind;
    if (info.itemType == KSItemVideo)
        kind = tr("Video");
    else if (info.itemType == KSItemAudio)
        kind = tr("Audio");
    else if (info.itemType == KSItemImage)
        kind = tr("Image");
    m_titleLabel->setText(tr("Previewing") + ":" + kind);
    m_duration = info.duration;
    // Puts m_currentTime at 0, from where the click then plays. With a duration of 0 or less the
    // click does nothing.
    updateTimeDisplay(0);
    m_btnPlay->click();
}

void CKSPlayerPanel::onPlaybackPosition(int64_t time)
{
    CKSTimeline* timeline = m_currentTimeline;
    if (m_positionUpdatesSuspended || !timeline)
        return;
    // In preview mode the end is the one handed to playbackTimeline, so reaching m_duration does
    // not stop playback here.
    if (time >= m_duration && !timeline->previewMode()) {
        // The end: the panel rests at the start, not playing, until the
        // next play.
        m_engineManager->stop(0);
        onPlaybackEnd();
        return;
    }
    // A report can arrive for playback that this panel's button did not start; the flag and the
    // icons then catch up.
    if (!m_isPlaying) {
        m_isPlaying = true;
        showPlayIcons(true);
    }
    if (time == 0)
        qDebug() << "start ...";
    showCurrentTime(time);
}

// Display and position part on purpose: labels and slider stand at the full duration, while
// m_currentTime is already back at the start for the next play.
void CKSPlayerPanel::onPlaybackEnd()
{
    m_isPlaying = false;
    showPlayIcons(false);
    CKSTimeline* timeline = m_currentTimeline;
    m_currentTime = timeline && timeline->previewMode() ? timeline->previewStartPosition : 0;
    const QString durationText = formatDurationHMS(m_duration);
    m_currentTimeLabel->setText(durationText);
    m_fsCurrentTimeLabel->setText(durationText);
    m_prograssSlider->setPrograssValue(m_duration);
}

// Leaves the time untouched, so the next play goes on from where playback stopped.
void CKSPlayerPanel::onPlaybackStopped()
{
    m_isPlaying = false;
    showPlayIcons(false);
    showOverlayForCurrentClip();
}

void CKSPlayerPanel::onTimelineSeekChange(int64_t curTime)
{
    if (curTime >= m_duration) {
        m_engineManager->stop(0);
        onPlaybackEnd();
    }
    // This runs after onPlaybackEnd as well and sets m_currentTime to curTime again. Outside
    // preview mode the next play finds a position at or past the end and starts from 0.
    showCurrentTime(curTime);
}

void CKSPlayerPanel::setTitle(const QString& text)
{
    m_titleLabel->setText(text);
}

void CKSPlayerPanel::releaseLiveWindow()
{
    liveWindow()->clearVideoFrame();
    m_engineManager->disconnectLiveWindow(liveWindow());
}

void CKSPlayerPanel::updateTimeDisplay(int64_t time)
{
    const QString durationText = formatDurationHMS(m_duration);
    for (QLabel* label : {m_durationLabel, m_fsDurationLabel}) {
        label->setText(durationText);
        label->setStyleSheet("QLabel{color: white;}");
    }
    // The range is set before the position, so that the position is placed within the new
    // duration.
    m_prograssSlider->setPrograssRange(0, m_duration);
    showCurrentTime(time);
}

void CKSPlayerPanel::showCurrentTime(int64_t time)
{
    m_currentTime = time;
    const QString text = formatTimeHMS(time);
    m_currentTimeLabel->setText(text);
    m_fsCurrentTimeLabel->setText(text);
    m_prograssSlider->setPrograssValue(time);
}

void CKSPlayerPanel::showPlayIcons(bool playing)
{
    const QIcon icon(playing ? kPauseIcon : kPlayIcon);
    m_btnPlay->setIcon(icon);
    m_fsPlayButton->setIcon(icon);
}

void CKSPlayerPanel::onClipClickedbyTimeline(CKSClipWidget*)
{
    showOverlayForCurrentClip();
}

void CKSPlayerPanel::onAddClipToTimeLineFinish(CKSClipWidget*)
{
    // The panel is the timer's context object, so the call is dropped if the panel is deleted
    // during the delay.
    QTimer::singleShot(kAfterChangeDelayMs, this, [this] {
        removeOverlay();
        showOverlayForCurrentClip();
    });
}

void CKSPlayerPanel::onTimelineTrackRefresh(CKSTimeline* timeline, CKSClipWidget*)
{
    // A timeline is taken over only when the panel has none, and before the ratio is matched to
    // it.
    if (!m_currentTimeline)
        m_currentTimeline = timeline;
    syncRatioWithTimeline();
    QTimer::singleShot(kRefreshOverlayDelayMs, this, [this] {
        removeOverlay();
        showOverlayForCurrentClip();
    });
}

void CKSPlayerPanel::onNeedleMouseisPressedbyTimeline(bool flag)
{
    // While the needle is held the picture stays without a rectangle; the release, flag false,
    // brings it back for the clip at hand.
    removeOverlay();
    if (!flag)
        showOverlayForCurrentClip();
}

void CKSPlayerPanel::resizeEvent(QResizeEvent* event)
{
    CKSBasePanel::resizeEvent(event);
    if (isFullScreen())
        placeOnFullScreen();
    else
        layoutLiveWindow(m_comboBoxRatio->currentData().toInt());
    // The order matters: the layout above gives the live window its new size, this call compares
    // that size with the last one, and the overlay is then placed on the result.
    redrawForLiveWindowSize();
    syncOverlay();
}

void CKSPlayerPanel::redrawForLiveWindowSize()
{
    // The engine draws a picture for the live window's size at its seek: a
    // paused one, drawn for a smaller window (the panel before full screen,
    // or maximised), would be enlarged and blurred. Playback draws each
    // picture anew anyway; a window another player has taken is left alone.
    const QSize size = liveWindow()->size();
    if (size == m_pictureSize)
        return;
    // Recorded before the checks below, so a resize during playback counts as handled; the pause
    // that follows seeks by itself.
    m_pictureSize = size;
    if (m_isPlaying || !m_currentTimeline || !liveWindow()->ownerContext())
        return;
    m_engineManager->seekTimeline(m_currentTimeline, m_currentTime, kPanelProxyModeLiveWindow, 0);
}

void CKSPlayerPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        emit signalPlayNormal();
    // Every key is consumed here and does not go on to the parent widget.
    event->accept();
}

void CKSPlayerPanel::closeEvent(QCloseEvent* event)
{
    // The owner deletes the full-screen player; a window manager's close
    // must not take it away under the owner.
    event->ignore();
}

// The panel paints nothing itself; its child widgets get paint events of their own.
void CKSPlayerPanel::paintEvent(QPaintEvent*) {}

void CKSPlayerPanel::dragEnterEvent(QDragEnterEvent* event)
{
    KSWelcomeMaterialDrag(event);
}

void CKSPlayerPanel::dragMoveEvent(QDragMoveEvent* event)
{
    KSFollowMaterialDrag(event);
}

void CKSPlayerPanel::dropEvent(QDropEvent* event)
{
    // A null record means that the drop was already marked as ignored, so no signal goes out.
    if (const SKSAssetItemInfo* record = KSTakeMaterialDrop(event))
        emit signalAddItem(record);
}

#include "moc_KSPlayerPanel.cpp"
