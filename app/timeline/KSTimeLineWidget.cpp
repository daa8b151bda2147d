#include "app/timeline/KSTimeLineWidget.h"

#include "app/panels/KSPanelPlaceholder.h"

CKSTimeLineWidget::CKSTimeLineWidget(CKSMainEditWindow* ownerWindow, QWidget* parent)
    : CKSBasePanel(parent), m_ownerWindow(ownerWindow)
{
    registerEditMetaTypes();
    KSAddPanelTitle(this, tr("Timeline"));
}

void CKSTimeLineWidget::setTimeline(CKSTimeline* timeline)
{
    m_timeline = timeline;
}

void CKSTimeLineWidget::setRulerDuration(int64_t duration)
{
    m_rulerDuration = duration;
}

void CKSTimeLineWidget::initParams()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::updateEditButtons()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::copyClip()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::cutClip()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::setPastePositionFromNeedle()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::pasteClips(int)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::addItem(const SKSAssetItemInfo*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onClipAddCancel(KSItemType)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onHidePreviewLineAndSeekOldTime()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onSeekTimeByOut(int64_t)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onCaptionBoundChangebyEditPanel(CKSTrackCaption*, EDITOPERATION)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onClickedClipByout(int, int)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onSpeedChanged()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onTransitionApplyAll()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onTransitionParamChanged()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onSignalAudioChange()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::onEditApplyAll()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::on_btn_undo_clicked()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::on_btn_redo_clicked()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::on_btn_del_clicked()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::setNeedleTime(int64_t time)
{
    m_needleTime = time;
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::seekToTime(int64_t time)
{
    m_needleTime = time / 1000;
    KSLogPanelSlot(Q_FUNC_INFO);
    emit timelineSeekChange(time);
}

void CKSTimeLineWidget::followNeedle()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::relinkAsset(SKSAssetItemInfo*, const QString&)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

QAction* CKSTimeLineWidget::findMenuAction(const QString&) const
{
    return nullptr;
}

void CKSTimeLineWidget::on_btn_splite_clicked()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::on_smallSlider_clicked()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::on_bigSlider_clicked()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::stepFrame(bool)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::jumpToEditPoint(bool)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSTimeLineWidget::trimCurrentClipToNeedle(bool)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}
