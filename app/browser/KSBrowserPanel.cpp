#include "app/browser/KSBrowserPanel.h"

#include "app/panels/KSPanelPlaceholder.h"

CKSBrowserPanel::CKSBrowserPanel(QWidget* parent) : CKSBasePanel(parent)
{
    KSAddPanelTitle(this, tr("Media"));
}

void CKSBrowserPanel::clearPageSelection()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSBrowserPanel::importMedia()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSBrowserPanel::previewProgress(int64_t, int64_t)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

QStringList CKSBrowserPanel::mediaPathList() const
{
    return {};
}

QStringList CKSBrowserPanel::audioPathList() const
{
    return {};
}

void CKSBrowserPanel::on_ClipClickedbyTimeline(CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSBrowserPanel::on_AssetRefCountChanged(const QStringList&, bool)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSBrowserPanel::on_ClearAssetRef()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}
