#include "app/panels/KSEditPanel.h"

#include "app/panels/KSPanelPlaceholder.h"

CKSEditPanel::CKSEditPanel(QWidget* parent) : CKSBasePanel(parent)
{
    registerEditMetaTypes();
    KSAddPanelTitle(this, tr("Properties"));
}

void CKSEditPanel::onClickItemByPanel(const SKSAssetItemInfo*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onSeekTimeByOut(int64_t)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onClipClicked(CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onAddClipToTimeLineFinish(CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onTimelineTrackRefresh(CKSTimeline*, CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onGraphisRectRotateChangebyPlayPanel(int, RECTTYPE)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onGraphisRectTranslationChangebyPlayPanel(CEkPointF, RECTTYPE)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onGraphisRectScaleChangebyPlayPanel(float, float, RECTTYPE)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSEditPanel::onCompoundCaptionTextRectClicked(int)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}
