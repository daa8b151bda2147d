/*
 * Runs the export dialog for the current timeline and hands it the engine's compile reports.
 * exec() blocks inside on_exportClicked() while its event loop delivers those reports, so
 * m_exportDialog is set just for that time and the handlers ignore reports that come outside it.
 */
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/player/export/KSExportDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSTimeline.h"

#include <QLabel>

CKSExportDialog* CKSMainEditWindow::exportDialog() const
{
    return m_exportDialog;
}

void CKSMainEditWindow::on_exportClicked()
{
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    // The null test comes first because getDuration() needs an object; an empty timeline gets the
    // same message as a missing one.
    if (!timeline || timeline->getDuration() < 1) {
        (new CKSMsgDialog(tr("Timeline is null"), "", this, false))->exec();
        return;
    }
    const QImage cover = m_engineManager->grabImageFromTimeline(
        timeline, m_engineManager->getTimelineCurrentPosition(timeline), 1, 1, 0);
    m_exportDialog = new CKSExportDialog(cover, this, m_draftNameLabel->text());
    m_exportDialog->exec();
    m_exportDialog = nullptr;
}

void CKSMainEditWindow::onCompileProgress(CEkProjTimeline*, int32_t progress)
{
    if (m_exportDialog)
        m_exportDialog->onCompileProgress(progress);
}

void CKSMainEditWindow::onCompileCompleted(CEkProjTimeline*, bool, int32_t resultCode,
                                           const CEkString& errorText, int32_t)
{
    if (m_exportDialog)
        m_exportDialog->onCompileFinished(resultCode, errorText.toQString());
}
