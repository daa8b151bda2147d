// The main edit window keeps its draft: saved every 15 seconds while the
// engine rests, and once more when the window closes.
#include "app/browser/KSBrowserPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTrackWidget.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTime>

namespace {
constexpr int kEnginePlaying = 3;
} // namespace

bool CKSMainEditWindow::saveCurrentDraft()
{
    if (!m_engineManager || !m_browserPanel)
        return false;
    return m_engineManager->saveDraft(m_draftNameLabel->text(),
                                      m_engineManager->currentTimeline.data(),
                                      m_timeLineWidget->getRulerDuration(),
                                      m_browserPanel->mediaPathList(),
                                      m_browserPanel->audioPathList());
}

void CKSMainEditWindow::autoSaveDraft()
{
    // Refused while the engine plays or exports: the label keeps the time of
    // the last save. A save that fails says so, lest the user count on it.
    if (m_engineManager && !m_engineManager->canSaveDraft())
        return;
    const bool saved = saveCurrentDraft();
    m_autoSaveLabel->setText(QTime::currentTime().toString("hh:mm:ss") + " " +
                             (saved ? tr("auto saved") : tr("auto save failed")));
}

bool CKSMainEditWindow::closeWithoutSaving()
{
    return (new CKSMsgDialog(tr("The draft could not be saved"),
                             tr("The disk may be full or the drafts folder cannot be written. "
                                "Close anyway and lose the changes since the last save?"),
                             this, true))
               ->exec() == 1;
}

void CKSMainEditWindow::closeEvent(QCloseEvent* event)
{
    // The manager refuses to save while the engine plays; closing must not
    // lose the edits since the last auto-save, so playback ends first.
    if (m_engineManager && m_engineManager->getStreamingEngineState() == kEnginePlaying)
        m_engineManager->stop(0);
    // A save that fails (a full disk, a folder that cannot be written) would
    // take the edits since the last save with the window: the user decides.
    if (!saveCurrentDraft() && !closeWithoutSaving()) {
        m_exitRequested = false;
        event->ignore();
        return;
    }
    m_playerPanel->releaseLiveWindow();
    if (!m_exitRequested) {
        // The next window starts with fresh rows; the clip widgets leave
        // their shared list themselves when the window is deleted.
        CKSTrackWidget::s_trackWidgets.clear();
        CKSTrackWidget::setTimelineEmpty(true);
        CKSTrackWidget::s_videoTrackCount = 0;
        CKSTrackWidget::setCurClipWidget(nullptr);
        emit backHomeWindow();
    }
    QMainWindow::closeEvent(event);
}
