/*
 * Builds the property panels, wraps each one in its own scroll area and stacks those areas so that
 * one shows at a time. Because the stack holds the scroll areas and not the panels, lookups go
 * through the area's widget. Once the pages exist, the width is fixed to the widest of them and
 * the panels' signals are wired to the slots that refresh the preview, record undo steps or relay
 * the change outward. The timeline and the current clip widget are held by guarded pointers, so
 * their getters can return null.
 */
#include "app/panels/KSEditPanel.h"

#include "app/panels/KSBlankPanel.h"
#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/panels/caption/KSCaptionEditPanel.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/panels/compound/KSCompoundCaptionEditPanel.h"
#include "app/panels/filter/KSFilterEditPanel.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/panels/transition/KSTransitionEditPanel.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSFilter.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include <algorithm>

CKSEditPanel::CKSEditPanel(QWidget* parent) : QWidget(parent)
{
    registerEditMetaTypes();
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_blankPanel = new CKSBlankPanel(this);
    m_transitionPanel = new CKSTransitionEditPanel(this);
    m_filterPanel = new CKSFilterEditPanel(this);
    m_clipPanel = new CKSClipEditPanel(this);
    m_captionPanel = new CKSCaptionEditPanel(this);
    m_stickerPanel = new CKSStickerEditPanel(this);
    m_compoundCaptionPanel = new CKSCompoundCaptionEditPanel(this);
    // Every page added to the stack has to come from scrollable, since pageOf, currentPanel and
    // fitWidestPanel cast the pages to QScrollArea without a check.
    for (QWidget* panel : std::initializer_list<QWidget*>{
             m_blankPanel, m_transitionPanel, m_filterPanel, m_clipPanel, m_captionPanel,
             m_stickerPanel, m_compoundCaptionPanel})
        m_stack->addWidget(scrollable(panel));
    showPanel(m_blankPanel);
    // Has to follow the loop above: it measures the pages already in the stack, so a panel added
    // later would not count towards the width.
    fitWidestPanel();
    connectPanels();
}

// A panel taller than the edit area scrolls inside it: its minimum height must
// not reach the window's top row, or showing it would push the timeline down.
QScrollArea* CKSEditPanel::scrollable(QWidget* panel)
{
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, a panel wider than the viewport would be cut off at the right; the
    // minimum width set by fitWidestPanel prevents that.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the panel grow and shrink with the viewport; otherwise it would keep its own size and
    // leave a gap or be clipped when the edit area is resized.
    area->setWidgetResizable(true);
    // The area takes ownership of the panel here and also turns on its background filling, so the
    // filling can only be switched off after this call.
    area->setWidget(panel);
    // The panels are drawn on the edit area's dark ground, not on the
    // palette's light one the area would fill them with.
    panel->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// Only the height scrolls: the area widens to its widest panel beside a
// scroll bar, and stays that wide so that the panels beside it keep still.
void CKSEditPanel::fitWidestPanel()
{
    // Panels with minimum widths of 280 and 320 and a scroll bar 12 wide give a minimum of 332.
    // The two maxima are taken separately, so the room for the bar is kept even while no page
    // needs to scroll.
    int width = 0;
    int scrollBar = 0;
    for (int i = 0; i < m_stack->count(); ++i) {
        auto* area = static_cast<QScrollArea*>(m_stack->widget(i));
        width = std::max(width, area->widget()->minimumSizeHint().width());
        // The size hint is used because a bar that is not shown yet has no useful actual width.
        scrollBar = std::max(scrollBar, area->verticalScrollBar()->sizeHint().width());
    }
    // The minimum is only ever raised, so a larger one set earlier stays.
    setMinimumWidth(std::max(minimumWidth(), width + scrollBar));
}

// Searches the pages for the area that wraps the panel; a widget that was never put through
// scrollable gives null.
QScrollArea* CKSEditPanel::pageOf(QWidget* panel) const
{
    for (int i = 0; i < m_stack->count(); ++i) {
        auto* area = static_cast<QScrollArea*>(m_stack->widget(i));
        if (area->widget() == panel)
            return area;
    }
    return nullptr;
}

// The layout, the areas and the panels belong to the Qt object tree, which deletes them with this
// widget.
CKSEditPanel::~CKSEditPanel() = default;

// Returns the panel itself and not its scroll area, so the result can be compared with blankPanel,
// clipPanel and the others. It needs a current page, which the stack has from the constructor on.
QWidget* CKSEditPanel::currentPanel() const
{
    return static_cast<QScrollArea*>(m_stack->currentWidget())->widget();
}

// Becomes null by itself when a track rebuild deletes the widget, so callers have to check it
// after each rebuild.
CKSClipWidget* CKSEditPanel::currentClipWidget() const
{
    return m_currentClipWidget;
}

CKSTimeline* CKSEditPanel::timeline() const
{
    return m_timeline;
}

// Where one signal has two receivers, the order below is the order of
// delivery: the model change is recorded or relayed before the refresh.
void CKSEditPanel::connectPanels()
{
    CKSSpeedEditPanel* speed = m_clipPanel->speedPanel();
    // The speed change is relayed and recorded first; the seek that follows then shows the
    // timeline as the receivers of that relay left it.
    connect(speed, &CKSSpeedEditPanel::signalSpeedChange, this, &CKSEditPanel::onSpeedChange);
    connect(speed, &CKSSpeedEditPanel::signalSpeedChange, this, &CKSEditPanel::updateTimeline);
    connect(speed, &CKSSpeedEditPanel::signalTimeLineSeekChange, this,
            &CKSEditPanel::signalTimelineSeekChange);

    CKSAudioEditPanel* audio = m_clipPanel->audioPanel();
    // For audio changes the preview is refreshed first and the change is passed outward after it.
    connect(audio, &CKSAudioEditPanel::signalAudioChange, this, &CKSEditPanel::updateTimeline);
    connect(audio, &CKSAudioEditPanel::signalAudioChange, this, &CKSEditPanel::signalAudioChange);
    connect(audio, &CKSAudioEditPanel::signalSpeedChange, this, &CKSEditPanel::onSpeedChange);
    connect(audio, &CKSAudioEditPanel::signalApplyAllClip, this,
            &CKSEditPanel::onAudioApplyAllClip);
    connect(audio, &CKSAudioEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);

    CKSAdjustEditPanel* adjust = m_clipPanel->adjustPanel();
    connect(adjust, &CKSAdjustEditPanel::signalAdjustChange, this, &CKSEditPanel::updateTimeline);
    connect(adjust, &CKSAdjustEditPanel::signalAdjustApplyAll, this, &CKSEditPanel::updateTimeline);
    connect(adjust, &CKSAdjustEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);

    // This slot takes the animated object and the animation type, and plays just the range of that
    // animation instead of refreshing a single frame.
    connect(m_clipPanel, &CKSClipEditPanel::signalClipAnimatioChange, this,
            &CKSEditPanel::updateTimelineseek);
    connect(m_clipPanel, &CKSClipEditPanel::signalBaseChange, this, &CKSEditPanel::updateTimeline);
    // onClipBoundChange ends with a refresh of its own, as do the sticker, caption and compound
    // caption slots; a second connection to updateTimeline would seek twice for one edit.
    connect(m_clipPanel, &CKSClipEditPanel::signalClipBoundingChange, this,
            &CKSEditPanel::onClipBoundChange);
    connect(m_clipPanel, &CKSClipEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);
    connect(m_clipPanel, &CKSClipEditPanel::signalclipBaseApplyall, this,
            &CKSEditPanel::onClipBaseApplyall);

    connect(m_stickerPanel, &CKSStickerEditPanel::signalStickerChange, this,
            &CKSEditPanel::onStickerChange);
    connect(m_stickerPanel, &CKSStickerEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);
    connect(m_compoundCaptionPanel, &CKSCompoundCaptionEditPanel::signalCaptionChange, this,
            &CKSEditPanel::onCompoundCaptionChange);
    connect(m_compoundCaptionPanel, &CKSCompoundCaptionEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);

    connect(m_transitionPanel, &CKSTransitionEditPanel::signalTransitionApplyAll, this,
            &CKSEditPanel::onTransitionApplyAll);
    connect(m_transitionPanel, &CKSTransitionEditPanel::signalTransitionParamChange, this,
            &CKSEditPanel::updateTimeline);
    connect(m_transitionPanel, &CKSTransitionEditPanel::signalTransitionParamChange, this,
            &CKSEditPanel::signalTransitionParamChange);
    connect(m_transitionPanel, &CKSTransitionEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);

    connect(m_filterPanel, &CKSFilterEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);
    connect(m_filterPanel, &CKSFilterEditPanel::signalFilterParamChange, this,
            &CKSEditPanel::updateTimeline);

    connect(m_captionPanel, &CKSCaptionEditPanel::signalCaptionAnimatioChange, this,
            &CKSEditPanel::updateTimelineseek);
    connect(m_captionPanel, &CKSCaptionEditPanel::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);
    // The page inside the caption panel sends its own change and undo signals, so it is connected
    // directly, next to the panel that contains it.
    CKSCaptionEditPage* page = m_captionPanel->captionEditPage();
    connect(page, &CKSCaptionEditPage::signalCaptionChange, this, &CKSEditPanel::onCaptionChange);
    connect(page, &CKSCaptionEditPage::signalSaveCurrentOperator, this,
            &CKSEditPanel::onSaveCurrentOperator);
}

#include "moc_KSEditPanel.cpp"
