// Choosing and filling the panel that fits the timeline's selection.
#include "app/panels/KSBlankPanel.h"
#include "app/panels/KSEditPanel.h"
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/panels/filter/KSFilterEditPanel.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSFilter.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTransition.h"

#include <QScrollArea>
#include <QStackedLayout>

#include <algorithm>

namespace {

// Caps the length offered for a transition, however long its neighbours are.
constexpr int kLongestTransitionSeconds = 5;

// The cast drops the fraction, so points 500 and 4499 give 3.999 and thus 3, and a clip shorter
// than 1000 gives 0.
int wholeSeconds(const CKSClipWidget* widget)
{
    return int((widget->getOutPoint() - widget->getInPoint()) / 1000.0);
}

} // namespace

void CKSEditPanel::showPanel(QWidget* panel)
{
    // The stack's pages are the scroll areas around the panels, so the panel is mapped to its page
    // before it is compared or made current.
    QScrollArea* page = pageOf(panel);
    if (m_stack->currentWidget() != page)
        m_stack->setCurrentWidget(page);
}

// Sets the clip panel up on its first showing and brings it to the front. showClip and
// showAdjustFilters call this before they hand over any data, so the panel is initialised by the
// time it is filled.
void CKSEditPanel::showClipPanel()
{
    if (!m_clipPanelInitialised) {
        m_clipPanel->initPanel();
        m_clipPanelInitialised = true;
    }
    showPanel(m_clipPanel);
}

// The clip's kind shows or hides the panel's tabs, and with them its width.
void CKSEditPanel::showClip(CKSClip* clip)
{
    showClipPanel();
    m_clipPanel->setClip(clip);
    fitWidestPanel();
}

// An empty list is passed on as well, so the clip panel still replaces the previous one. The width
// is fitted last, once the filters are in.
void CKSEditPanel::showAdjustFilters(const QVector<CKSFilter*>& filters)
{
    showClipPanel();
    m_clipPanel->setAdjustFilters(filters, true);
    fitWidestPanel();
}

// Picks the panel by the widget's kind. curClip must not be null; the callers check it. A video or
// audio widget that leads to no track or model clip leaves the visible panel as it is.
void CKSEditPanel::updateClip(CKSClipWidget* curClip)
{
    m_timeline = CKSEngineManager::getInstance()->currentTimeline.data();
    const int kind = curClip->getClipWidgetType();
    if (kind == CKSClipWidget::EffectKind) {
        updateEffectItem(curClip);
        return;
    }
    CKSTrackWidget* row = curClip->trackWidget();
    CKSTrack* track = row ? row->track() : nullptr;
    if (!track)
        return;
    if (kind == CKSClipWidget::VideoKind || kind == CKSClipWidget::AudioKind) {
        // The widget's position in its row serves as the clip's index in the track, so both lists
        // must keep the same order. indexOf gives -1 for a widget not in the row, which must not
        // reach the unsigned cast.
        const int index = row->clipWidgets().indexOf(curClip);
        CKSClip* clip = index < 0 ? nullptr : track->getClipByIndex(unsigned(index));
        if (!clip)
            return;
        showClip(clip);
    }
    else if (kind == CKSClipWidget::TransitionKind) {
        updateTransitionMarker(curClip, track);
    }
}

// The cast to the model class comes before the panel switch, so a caption, sticker or filter item
// whose object is null or of another class leaves the visible panel alone. EffectOtherCaption has
// no case and changes nothing.
void CKSEditPanel::updateEffectItem(CKSClipWidget* curClip)
{
    QObject* object = curClip->getModelObject();
    switch (curClip->getEffectType()) {
    case EffectCaption:
    case EffectRendererCaption:
        if (auto* caption = dynamic_cast<CKSTrackCaption*>(object)) {
            showPanel(m_captionPanel);
            m_captionPanel->setCaption(caption);
        }
        break;
    case EffectCompoundCaption:
        if (auto* compound = dynamic_cast<CKSTrackCompoundCaption*>(object)) {
            showPanel(m_compoundCaptionPanel);
            m_compoundCaptionPanel->setCompoundCaption(compound);
        }
        break;
    case EffectSticker:
        if (auto* sticker = dynamic_cast<CKSTrackSticker*>(object)) {
            showPanel(m_stickerPanel);
            m_stickerPanel->setSticker(sticker);
        }
        break;
    case EffectVideoFx:
    case EffectFilter:
        if (auto* filter = dynamic_cast<CKSFilter*>(object)) {
            showPanel(m_filterPanel);
            m_filterPanel->setFilter(filter, curClip->label());
        }
        break;
    case EffectAdjust: {
        // An adjust item can carry several filters, held by guarded pointers that turn null when a
        // filter is destroyed; those are dropped here.
        QVector<CKSFilter*> filters;
        for (const QPointer<CKSTimelineFilter>& filter : curClip->filters)
            if (filter)
                filters.append(filter.data());
        showAdjustFilters(filters);
        break;
    }
    default:
        break;
    }
}

void CKSEditPanel::updateTransitionMarker(CKSClipWidget* curClip, CKSTrack* track)
{
    CKSClipWidget* pre = curClip->getPreClipWidget();
    CKSClipWidget* post = curClip->getPostClipWidget();
    if (!pre || !post)
        return;
    // The transition may not outlast either neighbour: clips of 7.9 s and 3.2 s give min(7, 3, 5)
    // = 3, while 12 s and 8 s give the cap of 5.
    const int maxSeconds =
        std::min({wholeSeconds(pre), wholeSeconds(post), kLongestTransitionSeconds});
    // The lookup goes by the index of the clip before the cut.
    auto* transition = dynamic_cast<CKSVideoTransition*>(
        track->getTransitionBySourceClipIndex(pre->getIndexInTrack()));
    if (!transition) {
        // A cut without its transition must not leave a stale panel up.
        showPanel(m_blankPanel);
        return;
    }
    showPanel(m_transitionPanel);
    m_transitionPanel->setTransition(transition, transition->displayName, maxSeconds);
}

// Lets go of the timeline, clip, caption and transition; the visible page does not change here.
void CKSEditPanel::resetPanels()
{
    m_timeline.clear();
    m_clipPanel->clearClip();
    m_captionPanel->clearCaption();
    m_transitionPanel->clearTransition();
}

void CKSEditPanel::onClipClicked(CKSClipWidget* curClip)
{
    if (!curClip) {
        m_currentClipWidget.clear();
        showPanel(m_blankPanel);
        return;
    }
    // The reset has to come first: updateClip stores the timeline again and fills a panel, which a
    // later reset could empty.
    resetPanels();
    m_currentClipWidget = curClip;
    updateClip(curClip);
}

void CKSEditPanel::onAddClipToTimeLineFinish(CKSClipWidget* curClip)
{
    if (curClip)
        updateClip(curClip);
}

void CKSEditPanel::onTimelineTrackRefresh(CKSTimeline* timeline, CKSClipWidget* clipWidget)
{
    if (!m_refreshEnabled)
        return;
    if (!clipWidget) {
        showPanel(m_blankPanel);
        resetPanels();
        return;
    }
    m_timeline = timeline;
    // The rebuild deleted the widget clicked before; the one re-selected
    // stands for it now.
    m_currentClipWidget = clipWidget;
    updateClip(clipWidget);
}

void CKSEditPanel::onClickItemByPanel(const SKSAssetItemInfo*)
{
    m_currentClipWidget.clear();
    showPanel(m_blankPanel);
}

// This slot gets the model clip itself, so no widget or track lookup is needed and
// m_currentClipWidget keeps its value. A null clip leaves the visible panel in place.
void CKSEditPanel::on_editVideoAudioClipClicked(CKSClip* in_clip)
{
    if (!in_clip)
        return;
    showClip(in_clip);
}

// range takes the place of the whole seconds updateTransitionMarker computes, so it has to be in
// seconds and fit an int.
void CKSEditPanel::on_editTransition(CKSVideoTransition* pTransition, QString name, int64_t range)
{
    if (!pTransition)
        return;
    showPanel(m_transitionPanel);
    m_transitionPanel->setTransition(pTransition, name, int(range));
}

void CKSEditPanel::on_editFilter(CKSFilter* pFilter, QString name)
{
    if (!pFilter)
        return;
    showPanel(m_filterPanel);
    m_filterPanel->setFilter(pFilter, name);
}

void CKSEditPanel::on_editCaption(CKSTrackCaption* caption)
{
    if (!caption)
        return;
    showPanel(m_captionPanel);
    m_captionPanel->setCaption(caption);
}

void CKSEditPanel::on_editCompoundCaption(CKSTrackCompoundCaption* caption)
{
    if (!caption)
        return;
    showPanel(m_compoundCaptionPanel);
    m_compoundCaptionPanel->setCompoundCaption(caption);
}

void CKSEditPanel::on_editSticker(CKSTrackSticker* sticker)
{
    if (!sticker)
        return;
    showPanel(m_stickerPanel);
    m_stickerPanel->setSticker(sticker);
}

void CKSEditPanel::on_editAdjust(QVector<CKSFilter*> filterlist)
{
    showAdjustFilters(filterlist);
}
