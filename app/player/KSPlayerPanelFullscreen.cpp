/*
 * Turns the panel into a borderless full-screen player: setupAsFullscreenWindow swaps the normal
 * rows for the floating control bar, then showFullscreenPlayer shows the window and fits picture
 * and bar to it.
 */
#include "app/player/KSPlayerPanelForm.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QGraphicsView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The control bar floats this far above the screen's bottom row.
constexpr int kControlBarLift = 50;
// Milliseconds between showing the window and clearing the overlay.
constexpr int kFullscreenRemoveOverlayDelayMs = 50;
} // namespace

// setWindowFlags hides the widget, so the panel stays invisible until showFullscreenPlayer shows
// it again.
void CKSPlayerPanel::setupAsFullscreenWindow()
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_ui->widgetTitlePlayer->hide();
    m_ui->widget_btns->hide();
    m_controlBar->show();
    m_ui->player_VLayout->setContentsMargins(0, 0, 0, 0);
}

void CKSPlayerPanel::showFullscreenPlayer()
{
    showFullScreen();
    placeOnFullScreen();
    QTimer::singleShot(kFullscreenRemoveOverlayDelayMs, this, [this] { removeOverlay(); });
}

void CKSPlayerPanel::placeOnFullScreen()
{
    // Read after showFullScreen. For 1920x1080 at the origin the 520x32 bar lands at x = 700, y =
    // 1079 - 32 - 50 = 997.
    const QRect screen = geometry();
    liveWindow()->setGeometry(QRect(QPoint(0, 0), screen.size()));
    m_graphicsView->setGeometry(QRect(QPoint(0, 0), screen.size()));
    m_controlBar->move((screen.width() - m_controlBar->width()) / 2,
                       screen.bottom() - m_controlBar->height() - kControlBarLift);
}

// Only stores the flag, which showOverlayForClipWidget reads; the window itself does not change.
void CKSPlayerPanel::setFullscreenMode(bool on)
{
    m_fullscreenMode = on;
}
