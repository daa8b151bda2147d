// The frameless main edit window moves itself: its title bar drags it, and a
// drag released at the top, left or right edge of the screen maximises it or
// docks it to that half. Also the dimming cover over the window and the
// second player that shows the preview full screen.
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/shell/KSWindowSnap.h"
#include "app/timeline/KSTimeline.h"

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Window properties that remember a snap until the next drag undoes it.
constexpr char kAutoRect[] = "autoRect";
constexpr char kOldRect[] = "oldRect";

} // namespace

bool CKSMainEditWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            onTitleBarPress(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseMove:
            onTitleBarMove(static_cast<QMouseEvent*>(event));
            break;
        case QEvent::MouseButtonRelease:
            onTitleBarRelease(static_cast<QMouseEvent*>(event));
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CKSMainEditWindow::onTitleBarPress(QMouseEvent* event)
{
    KSUpdateWindowSnapState(event->globalPos());
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_pressPosition = m_titleBar->mapTo(this, event->pos());
    event->accept();
}

void CKSMainEditWindow::onTitleBarMove(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    showNormal();
    if (property(kAutoRect).toBool()) {
        // The first move after a snap gives the window back its old place.
        if (m_normalMinimumSize.isValid())
            setMinimumSize(m_normalMinimumSize);
        setGeometry(property(kOldRect).toRect());
        setProperty(kAutoRect, false);
    }
    else {
        move(event->globalPos() - m_pressPosition);
    }
    event->accept();
}

void CKSMainEditWindow::onTitleBarRelease(QMouseEvent* event)
{
    m_dragging = false;
    if (property(kAutoRect).toBool())
        return;
    const SKSWindowSnapState& snap = KSWindowSnapState();
    const EKSWindowSnap target = KSWindowSnapAt(snap, event->globalPos());
    if (target == EKSWindowSnap::None)
        return;
    // The place to return to keeps the title bar on the screen.
    QRect old = geometry();
    old.moveTopLeft(
        QPoint(std::max(old.x(), snap.available.x()), std::max(old.y(), snap.available.y())));
    setProperty(kAutoRect, true);
    setProperty(kOldRect, old);
    if (target == EKSWindowSnap::Maximise) {
        showMaximized();
        return;
    }
    const QRect half = target == EKSWindowSnap::LeftHalf ? snap.leftHalf : snap.rightHalf;
    // The window's usual minimum is nearly the whole screen; a half must fit.
    if (!m_normalMinimumSize.isValid())
        m_normalMinimumSize = minimumSize();
    setMinimumSize(m_normalMinimumSize.boundedTo(half.size()));
    setGeometry(half);
}

void CKSMainEditWindow::on_ShowMainWindowCover(const bool& show)
{
    if (!show) {
        if (m_cover)
            m_cover->hide();
        return;
    }
    if (!m_cover) {
        m_cover = new QWidget(this);
        m_cover->setFixedSize(size());
    }
    m_cover->show();
    m_cover->raise();
    m_cover->setStyleSheet("QWidget{background-color:rgba(0,0,0,120);border:none;}");
}

CKSPlayerPanel* CKSMainEditWindow::fullscreenPlayer() const
{
    return m_fullscreenPlayer;
}

CKSPlayerPanel* CKSMainEditWindow::activePlayer() const
{
    return m_fullscreenPlayer ? m_fullscreenPlayer.data() : m_playerPanel;
}

void CKSMainEditWindow::on_PlayerFullscreen()
{
    const bool wasPlaying = m_playerPanel->isPlaying();
    // Playback moves to the other player: the normal one rests meanwhile.
    if (wasPlaying)
        m_playerPanel->playButton()->click();
    if (!m_fullscreenPlayer) {
        m_fullscreenPlayer = new CKSPlayerPanel;
        m_fullscreenPlayer->setupAsFullscreenWindow();
        m_fullscreenPlayer->hide();
        connect(m_fullscreenPlayer->normalSizeButton(), &QPushButton::clicked, this,
                &CKSMainEditWindow::on_PlayerNormal);
        connect(m_fullscreenPlayer, &CKSPlayerPanel::signalPlayNormal, this,
                &CKSMainEditWindow::on_PlayerNormal);
        m_fullscreenPlayer->setFullscreenMode(false);
    }
    if (CKSTimeline* timeline = m_playerPanel->currentTimeline())
        m_fullscreenPlayer->setCurrentTimeline(timeline, m_playerPanel->currentTime());
    m_fullscreenPlayer->showFullscreenPlayer();
    m_fullscreenPlayer->setFullscreenMode(true);
    if (wasPlaying)
        m_fullscreenPlayer->fullscreenPlayButton()->click();
}

void CKSMainEditWindow::on_PlayerNormal()
{
    CKSPlayerPanel* fullscreen = m_fullscreenPlayer;
    if (!fullscreen)
        return;
    const bool wasPlaying = fullscreen->isPlaying();
    if (wasPlaying)
        fullscreen->fullscreenPlayButton()->click();
    if (CKSTimeline* timeline = fullscreen->currentTimeline())
        m_playerPanel->setCurrentTimeline(timeline, fullscreen->currentTime());
    fullscreen->releaseLiveWindow();
    m_fullscreenPlayer = nullptr;
    // The call may come from the player's own button: it goes once that
    // click is over.
    fullscreen->hide();
    fullscreen->deleteLater();
    if (wasPlaying)
        m_playerPanel->playButton()->click();
}
