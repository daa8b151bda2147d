// How the engine's playback reports and the browser's previews reach the
// panels of the main edit window. Engine times are microseconds; the
// timeline widget's needle works in milliseconds.
#include "app/browser/KSBrowserPanel.h"
#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/panels/KSEditPanel.h"
#include "app/player/KSPlayerPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"

#include <QTimer>

namespace {

bool showsEngineTimeline(const CKSTimeline* timeline, const CEkProjTimeline* engineTimeline)
{
    return timeline && timeline->engineTimeline() == engineTimeline;
}

int64_t previewLength(const CKSTimeline* timeline)
{
    return timeline->previewEndPosition() - timeline->previewStartPosition;
}

// The word the player's title gives to a previewed item; empty for items
// that are shown under the plain title.
QString previewWord(KSItemType type)
{
    switch (int(type)) {
    case 5:
    case 6:
    case 7:
        return CKSMainEditWindow::tr("Caption");
    case 8:
        return CKSMainEditWindow::tr("Sticker");
    case 9:
        return CKSMainEditWindow::tr("Effect");
    case 10:
        return CKSMainEditWindow::tr("Filter");
    case 11:
        return CKSMainEditWindow::tr("Transition");
    default:
        return {};
    }
}

} // namespace

void CKSMainEditWindow::onPlaybackTimelinePosition(CEkProjTimeline* timeline, int64_t position)
{
    if (!m_playerPanel)
        return;
    CKSPlayerPanel* player = activePlayer();
    CKSTimeline* shown = player->currentTimeline();
    if (showsEngineTimeline(shown, timeline))
        player->onPlaybackPosition(position);
    // The music preview plays a timeline of its own: its positions are
    // neither the needle's nor an asset preview's.
    CKSMusicPreviewPanel* music = m_browserPanel->musicPreviewPanel();
    if (music && showsEngineTimeline(music->timeline(), timeline)) {
        music->onPlaybackPosition(position);
        return;
    }

    CKSTimeline* current = m_engineManager->currentTimeline.data();
    CKSTimeline* preview = m_engineManager->previewTimeline.data();
    if (!preview || shown != preview) {
        if (current && current->previewMode()) {
            m_browserPanel->previewProgress(position, previewLength(current));
        } else {
            m_timeLineWidget->setNeedleTime(position / 1000);
            m_editPanel->onSeekTimeByOut(position);
        }
    } else {
        m_browserPanel->previewProgress(position, previewLength(preview));
    }
}

void CKSMainEditWindow::onPlaybackStopped(CEkProjTimeline*)
{
    if (!m_playerPanel)
        return;
    activePlayer()->onPlaybackStopped();
    if (CKSMusicPreviewPanel* music = m_browserPanel->musicPreviewPanel())
        music->onPlaybackStopped();
    m_timeLineWidget->followNeedle();
}

void CKSMainEditWindow::onPlaybackEOF(CEkProjTimeline*)
{
    if (!m_playerPanel)
        return;
    CKSPlayerPanel* player = activePlayer();
    CKSTimeline* current = m_engineManager->currentTimeline.data();
    const bool assetPreview = current && current->previewMode();
    // Only the end of what the player shows rests it at the start; a range
    // ending inside it (an animation played from the edit panel) leaves the
    // player where the range stopped, with the needle.
    if (assetPreview || m_engineManager->playbackEnd() >= player->duration())
        player->onPlaybackEnd();
    else
        player->onPlaybackStopped();
    if (CKSMusicPreviewPanel* music = m_browserPanel->musicPreviewPanel())
        music->onPlaybackFinished();
    if (assetPreview)
        QTimer::singleShot(0, this, &CKSMainEditWindow::seek);
}

void CKSMainEditWindow::seek()
{
    // Shows a finished asset preview again from its start.
    CKSTimeline* current = m_engineManager ? m_engineManager->currentTimeline.data() : nullptr;
    if (current && m_timeLineWidget)
        m_timeLineWidget->seekToTime(current->previewStartPosition);
}

void CKSMainEditWindow::on_assetPreview(const SKSAssetItemInfo* info)
{
    if (info)
        m_playerPanel->loadPreviewAsset(*info);
}

void CKSMainEditWindow::on_PreviewItem(SKSAssetItemInfo* info)
{
    if (!info)
        return;
    m_playerPanel->setTitle(tr("Preview") + ":" + previewWord(info->itemType));
    m_playerPanel->setCurrentTimeline(m_engineManager->currentTimeline.data(), 0);
}

void CKSMainEditWindow::on_ReloadAsset(SKSAssetItemInfo* info, QString path)
{
    m_timeLineWidget->relinkAsset(info, path);
}

void CKSMainEditWindow::on_BrowserTabChanged()
{
    m_engineManager->stop(0);
}

void CKSMainEditWindow::on_NoAssetSelected()
{
    m_playerPanel->setCurrentTimeline(m_engineManager->currentTimeline.data(),
                                      m_timeLineWidget->needleTime() * 1000);
}

void CKSMainEditWindow::onNeedleMouseisPressedbyTimeline(bool pressed)
{
    m_playerPanel->onNeedleMouseisPressedbyTimeline(pressed);
    m_playerPanel->setCurrentTimeline(m_engineManager->currentTimeline.data(),
                                      m_timeLineWidget->needleTime() * 1000);
    m_browserPanel->clearPageSelection();
}

void CKSMainEditWindow::onNoClipClickedForSeek(int64_t time)
{
    m_playerPanel->onPlaybackPosition(time * 1000);
    activePlayer()->onPlaybackEnd();
    m_timeLineWidget->setNeedleTime(time);
    m_engineManager->seekTimeline(m_engineManager->currentTimeline.data(), time * 1000, 1, 0);
}
