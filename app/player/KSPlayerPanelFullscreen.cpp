#include "app/player/KSPlayerPanelForm.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {
// The control bar floats this far above the screen's bottom row.
constexpr int kControlBarLift = 50;
constexpr int kRemoveOverlayDelayMs = 50;
} // namespace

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
    const QRect screen = geometry();
    liveWindow()->resize(screen.size());
    m_controlBar->move((screen.width() - m_controlBar->width()) / 2,
                       screen.bottom() - m_controlBar->height() - kControlBarLift);
    QTimer::singleShot(kRemoveOverlayDelayMs, this, [this] { removeOverlay(); });
}

void CKSPlayerPanel::setFullscreenMode(bool on)
{
    m_fullscreenMode = on;
}
