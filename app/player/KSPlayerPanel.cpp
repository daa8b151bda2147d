#include "app/player/KSPlayerPanel.h"

#include "app/panels/KSPanelPlaceholder.h"

#include <QLabel>
#include <QVBoxLayout>

CKSPlayerPanel::CKSPlayerPanel(QWidget* parent) : CKSBasePanel(parent)
{
    registerEditMetaTypes();
    KSAddPanelTitle(this, tr("Player"));
    m_title = findChild<QLabel*>("panel_title");
    auto* screen = new QWidget(this);
    screen->setObjectName("player_screen");
    screen->setAttribute(Qt::WA_StyledBackground);
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(1, screen, 1);
}

void CKSPlayerPanel::setTitleText(const QString& text)
{
    m_title->setText(text);
}

void CKSPlayerPanel::selectRatioForTimeline()
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::setCurrentTimeline(CKSTimeline* timeline, int64_t time)
{
    m_timeline = timeline;
    m_time = time;
}

void CKSPlayerPanel::onTimelineSeekChange(int64_t time)
{
    m_time = time;
}

void CKSPlayerPanel::onClipClickedbyTimeline(CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onAddClipToTimeLineFinish(CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onTimelineTrackRefresh(CKSTimeline*, CKSClipWidget*)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onCaptionBoundChangebyEditPanel(CKSTrackCaption*, EDITOPERATION)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onStickerBoundChangebyEditPanel(CKSTrackSticker*, EDITOPERATION)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onCompoundCaptionBoundChangebyEditPanel(CKSTrackCompoundCaption*,
                                                             EDITOPERATION)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onClipBoundChangebyEditPanel(CKSVideoClip*, EDITOPERATION)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}

void CKSPlayerPanel::onNeedleMouseisPressedbyTimeline(bool)
{
    KSLogPanelSlot(Q_FUNC_INFO);
}
